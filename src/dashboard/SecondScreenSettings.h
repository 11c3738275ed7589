#pragma once
// The second screen's keys, section [SecondScreen] of Orbitra.cfg, and its access token.

#include "config/uBigIni.h"
#include "host/FeatureSettings.h"

#include <string>

namespace orbitra {

struct SecondScreenSettings {
  static constexpr int kDefaultPort = 8127;

  bool enabled = false;
  int port = kDefaultPort;
  bool allowNetwork = false;  // listen on every interface (then the token is asked for)
  std::string token;          // 32 hex digits; empty until first needed

  bool operator==(const SecondScreenSettings&) const = default;
};

inline constexpr char kSecondScreenSection[] = "SecondScreen";

// A port outside 1..65535 reads as the default.
SecondScreenSettings ReadSecondScreenSettings(TBigIniFile& ini);
void WriteSecondScreenSettings(TBigIniFile& ini, const SecondScreenSettings& settings);
// The same, in the section the host gives (kSecondScreenSection).
SecondScreenSettings ReadSecondScreenSettings(FeatureSettings& section);
void WriteSecondScreenSettings(FeatureSettings& section, const SecondScreenSettings& settings);

// 128 bits from the system's random source, as 32 lower-case hex digits.
std::string NewSecondScreenToken();
// A token that is not 32 hex digits (none yet, or edited by hand) is replaced by a new one;
// true when it was.
bool EnsureSecondScreenToken(SecondScreenSettings& settings);

}  // namespace orbitra
