// windows-files FOLDER: checks, in an empty FOLDER, what the Windows forms of the file calls must
// do: save the configuration over an existing file and refuse a read-only one without harm, read
// a file while the game replaces it, and take a file the game holds exclusively as not read.
// Prints one PASS or FAIL line per check; the exit code is the number of failures.

#include "config/uBigIni.h"
#include "files/NativeFile.h"
#include "files/SafeFile.h"
#include "gamedata/uGameData.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

using namespace orbitra;
namespace fs = std::filesystem;

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
  std::cout << (ok ? "PASS " : "FAIL ") << what << "\n";
  if (!ok) ++failures;
}

void put(const std::string& path, const std::string& bytes) {
  std::ofstream(PathFromUtf8(path), std::ios::binary | std::ios::trunc) << bytes;
}

std::string get(const std::string& path) { return ReadFileIfExists(path).value_or("<missing>"); }

bool onlyFiles(const std::string& folder, int count) {
  int found = 0;
  for (const auto& entry : fs::directory_iterator(PathFromUtf8(folder))) found += entry.is_regular_file() ? 1 : 100;
  return found == count;
}

void configuration(const std::string& folder) {
  const std::string cfg = folder + "/Orbitra.cfg";
  put(cfg, "[Window]\r\nLeft=10\r\n");
  {
    TBigIniFile ini(cfg);
    ini.WriteString("Window", "Left", "20");
    ini.UpdateFile();
  }
  TBigIniFile again(cfg);
  check(again.ReadString("Window", "Left", "") == "20" && onlyFiles(folder, 1),
        "the configuration saves over an existing Orbitra.cfg");

  const std::string before = get(cfg);
  SetFileAttributesW(PathFromUtf8(cfg).c_str(), FILE_ATTRIBUTE_READONLY);
  std::string error;
  try {
    TBigIniFile ini(cfg);
    ini.WriteString("Window", "Left", "30");
    ini.UpdateFile();
  } catch (const FileError& e) {
    error = e.what();
  }
  check(!error.empty() && get(cfg) == before && onlyFiles(folder, 1),
        "a read-only Orbitra.cfg: \"" + error + "\", the old file intact, no temporary file left");
  SetFileAttributesW(PathFromUtf8(cfg).c_str(), FILE_ATTRIBUTE_NORMAL);

  std::FILE* exclusive = CreateNewForWriting(cfg);
  const int err = errno;
  if (exclusive) std::fclose(exclusive);
  check(!exclusive && err == EEXIST && get(cfg) == before,
        "a temporary name already taken is neither opened nor emptied");
}

// Replaces path the way the game does: a new file renamed over the old one.
bool gameReplaces(const std::string& path, const std::string& bytes) {
  put(path + ".new", bytes);
  return MoveFileExW(PathFromUtf8(path + ".new").c_str(), PathFromUtf8(path).c_str(), MOVEFILE_REPLACE_EXISTING);
}

void gameFiles(const std::string& folder, const std::string& exportFile) {
  const std::string save = folder + "/savedata.txt";
  put(save, get(exportFile));

  // The game may also delete the file and write it anew; a plain fopen (no delete sharing) stands
  // in its way, our reader must not.
  std::FILE* plain = _wfopen(PathFromUtf8(save).c_str(), L"rb");
  const bool plainBlocks = plain && !DeleteFileW(PathFromUtf8(save).c_str());
  if (plain) std::fclose(plain);
  std::cout << "     (a plain fopen " << (plainBlocks ? "blocks" : "does not block") << " the game's delete here)\n";

  put(save, get(exportFile));
  std::FILE* reading = OpenForReading(save);
  const bool deleted = reading && DeleteFileW(PathFromUtf8(save).c_str());
  char first = 0;
  const bool readOn = reading && std::fread(&first, 1, 1, reading) == 1;
  if (reading) std::fclose(reading);
  check(deleted && readOn && get(save) == "<missing>",
        "the game deletes savedata.txt while we read it, and our read goes on");

  put(save, get(exportFile));
  reading = OpenForReading(save);
  const bool replaced = reading && gameReplaces(save, "second");
  const DWORD why = GetLastError();
  if (reading) std::fclose(reading);
  std::cout << "     (the game's rename over savedata.txt while we read it: "
            << (replaced ? "done" : "refused, error " + std::to_string(why)) << ")\n";

  put(save, get(exportFile));
  HANDLE held = CreateFileW(PathFromUtf8(save).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  rGameDataRaw raw;
  GameDataReadResult result = GameDataReadResult::Ok;
  bool threw = false;
  try {
    result = TryReadGameDataRaw(save, raw);
  } catch (const std::exception&) {
    threw = true;
  }
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  check(held != INVALID_HANDLE_VALUE && !threw && result == GameDataReadResult::Unreadable,
        "savedata.txt held exclusively by the game is \"not read this time\"");
  check(TryReadGameDataRaw(save, raw) == GameDataReadResult::Ok, "and is read once the game lets go");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = Utf8Arguments(argc, argv);
  if (args.size() != 2) {
    std::cerr << "usage: windows-files EMPTY_FOLDER EXPORT_FILE\n";
    return 100;
  }
  try {
    fs::create_directories(PathFromUtf8(args[0] + "/config"));
    fs::create_directories(PathFromUtf8(args[0] + "/game"));
    configuration(args[0] + "/config");
    gameFiles(args[0] + "/game", args[1]);
  } catch (const std::exception& e) {
    check(false, std::string("unexpected error: ") + e.what());
  }
  return failures;
}
