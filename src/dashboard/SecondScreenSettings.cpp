#include "dashboard/SecondScreenSettings.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cctype>

namespace orbitra {

namespace {

const std::string kSection = "SecondScreen";

bool isToken(const std::string& token) {
  return token.size() == 32 &&
         std::all_of(token.begin(), token.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

SecondScreenSettings ReadSecondScreenSettings(TBigIniFile& ini) {
  SecondScreenSettings s;
  s.enabled = ini.ReadBool(kSection, "Enabled", false);
  s.port = ini.ReadInteger(kSection, "Port", SecondScreenSettings::kDefaultPort);
  if (s.port < 1 || s.port > 65535) s.port = SecondScreenSettings::kDefaultPort;
  s.allowNetwork = ini.ReadBool(kSection, "AllowNetwork", false);
  s.token = ini.ReadString(kSection, "Token", std::string());
  return s;
}

void WriteSecondScreenSettings(TBigIniFile& ini, const SecondScreenSettings& settings) {
  ini.WriteBool(kSection, "Enabled", settings.enabled);
  ini.WriteInteger(kSection, "Port", settings.port);
  ini.WriteBool(kSection, "AllowNetwork", settings.allowNetwork);
  ini.WriteString(kSection, "Token", settings.token);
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
