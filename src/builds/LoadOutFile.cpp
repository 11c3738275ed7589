#include "builds/LoadOutFile.h"

#include "config/uBigIni.h"

#include <cstdio>

namespace orbitra {

namespace {

std::string twoDigits(size_t n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02zu", n);
  return buffer;
}

}  // namespace

std::string LoadOutCreator(std::string_view userName) {
  // Characters, not bytes: every byte but a UTF-8 continuation byte starts one.
  int characters = 0;
  for (const char c : userName)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
  return characters > LoadOutCreatorMaxLength ? std::string() : std::string(userName);
}

void SaveLoadOut(const std::string& fileName, const rShipBuild& build, const std::string& creator,
                 const std::string& createdOn) {
  TBigIniFile ini(fileName);
  ini.WriteString("Header", "Creator", creator);
  ini.WriteString("Header", "CreatedOn", createdOn);
  ini.WriteInteger("LoadOut", "Hull", HullImageIndex(build.Hull));
  ini.WriteInteger("Class", "ShieldClass", build.ShieldClass);
  ini.WriteInteger("Class", "EngineClass", build.EngineClass);
  ini.WriteInteger("Class", "WingThrustClass", build.WingThrustClass);
  ini.WriteInteger("Build", "CargoBayLimit", build.CargoBayLimit);
  ini.WriteInteger("Build", "CrewLimit", build.CrewLimit);
  ini.WriteInteger("Build", "EquipmentLimit", build.EquipmentLimit);
  ini.WriteInteger("Build", "CMLimit", build.CMLimit);
  ini.WriteInteger("Build", "ArmorLimit", build.ArmorLimit);
  ini.WriteInteger("Build", "FuelLimit", build.FuelLimit);
  ini.WriteString("Weapons", "BeamWeapon", build.BeamWeapon);
  ini.WriteString("Weapons", "ParticleWeapon", build.ParticleWeapon);
  for (size_t i = 0; i < build.Equip.size(); ++i)
    ini.WriteString("Equipment", "Equip" + twoDigits(i + 1), build.Equip[i]);
  for (size_t i = 0; i < build.SecWep.size(); ++i)
    ini.WriteString("SecondaryWeapons", "SecWep" + twoDigits(i + 1), build.SecWep[i]);
  // Close, not the destructor: a file that cannot be written must reach the caller.
  ini.Close();
}

}  // namespace orbitra
