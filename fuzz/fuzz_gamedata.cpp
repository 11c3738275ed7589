// libFuzzer target for the game's export file: arbitrary bytes as savedata.txt, read raw and then
// through one polling cycle's read. Nothing but ConversionError may leave ProcessGameData (the
// derivation's documented failure); a failed read must leave the caller's record untouched, and
// the raw read and the polling cycle must agree on whether the file was taken.

#include "FuzzTemp.h"
#include "gamedata/uGameData.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace orbitra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = (fuzzsupport::Scratch() / "savedata.txt").string();
  fuzzsupport::WriteBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));

  rGameDataRaw raw;
  bool readOk = false;
  bool badNumber = false;
  try {
    readOk = ReadGameDataRaw(path, raw);
  } catch (const ConversionError& e) {
    badNumber = true;
    if (e.line() < 0 || e.line() >= GameDataLineCount) std::abort();
  }

  rGameDataRaw rawOut;
  rawOut.PilotName = "\x01untouched";
  rData state;
  bool derivationFailed = false;
  try {
    ProcessGameData(rawOut, path, state);
  } catch (const ConversionError& e) {
    derivationFailed = true;
    if (e.line() < 0 || e.line() >= GameDataLineCount) std::abort();
  }  // anything else leaving it ends the run as a crash

  if (raw.PilotName == "\x01untouched") return 0;  // the file names the marker itself
  const bool taken = rawOut.PilotName != "\x01untouched";
  // A file the raw read refuses is never taken; one it accepts is taken unless derivation failed.
  if ((!readOk || badNumber) && (taken || derivationFailed)) std::abort();
  if (readOk && !derivationFailed && !taken) std::abort();
  if (derivationFailed && taken) std::abort();
  return 0;
}
