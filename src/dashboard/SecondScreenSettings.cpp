/*
 * Reads and writes the second screen's four keys in a settings section, and makes and checks its
 * access token. The overloads that take the whole file open the section named kSecondScreenSection
 * and hand it to the section versions.
 */
#include "dashboard/SecondScreenSettings.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cctype>

namespace orbitra {

namespace {

// The token must be exactly 32 characters, each a hex digit of either case. The cast keeps
// isxdigit defined for bytes above 127.
bool isToken(const std::string& token) {
  return token.size() == 32 &&
         std::all_of(token.begin(), token.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

SecondScreenSettings ReadSecondScreenSettings(TBigIniFile& ini) {
  FeatureSettings section(ini, kSecondScreenSection);
  return ReadSecondScreenSettings(section);
}

void WriteSecondScreenSettings(TBigIniFile& ini, const SecondScreenSettings& settings) {
  FeatureSettings section(ini, kSecondScreenSection);
  WriteSecondScreenSettings(section, settings);
}

SecondScreenSettings ReadSecondScreenSettings(FeatureSettings& section) {
  SecondScreenSettings s;
  s.enabled = section.readBool("Enabled", false);
  s.port = section.readInteger("Port", SecondScreenSettings::kDefaultPort);
  // An out-of-range port, such as 70000 or 0, falls back to the default rather than being clamped.
  if (s.port < 1 || s.port > 65535) s.port = SecondScreenSettings::kDefaultPort;
  s.allowNetwork = section.readBool("AllowNetwork", false);
  s.token = section.readString("Token", std::string());
  return s;
}

void WriteSecondScreenSettings(FeatureSettings& section, const SecondScreenSettings& settings) {
  section.writeBool("Enabled", settings.enabled);
  section.writeInteger("Port", settings.port);
  section.writeBool("AllowNetwork", settings.allowNetwork);
  section.writeString("Token", settings.token);
}

std::string NewSecondScreenToken() {
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words);
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  for (quint32 w : words)
    for (int shift = 28; shift >= 0; shift -= 4) token += kHex[(w >> shift) & 0xF];
  return token;
}

bool EnsureSecondScreenToken(SecondScreenSettings& settings) {
  if (isToken(settings.token)) return false;
  settings.token = NewSecondScreenToken();
  return true;
}

}  // namespace orbitra
