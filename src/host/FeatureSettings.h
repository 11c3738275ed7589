#pragma once
// A feature's own section of Orbitra.cfg, read and written through the store the program has open:
// the feature names its keys, never the file, and cannot touch a section that is not its own.

#include "config/uBigIni.h"

#include <cstdint>
#include <string>
#include <utility>

namespace orbitra {

class FeatureSettings {
 public:
  FeatureSettings(TBigIniFile& ini, std::string section) : fIni(ini), fSection(std::move(section)) {}

  const std::string& section() const { return fSection; }

  std::string readString(const std::string& key, const std::string& def) { return fIni.ReadString(fSection, key, def); }
  int32_t readInteger(const std::string& key, int32_t def) { return fIni.ReadInteger(fSection, key, def); }
  bool readBool(const std::string& key, bool def) { return fIni.ReadBool(fSection, key, def); }
  void writeString(const std::string& key, const std::string& value) { fIni.WriteString(fSection, key, value); }
  void writeInteger(const std::string& key, int32_t value) { fIni.WriteInteger(fSection, key, value); }
  void writeBool(const std::string& key, bool value) { fIni.WriteBool(fSection, key, value); }

 private:
  TBigIniFile& fIni;
  std::string fSection;
};

}  // namespace orbitra
