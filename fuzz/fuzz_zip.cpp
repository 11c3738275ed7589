// libFuzzer target for ExtractZipArchive: arbitrary bytes as a backup archive, extracted into a
// folder deep inside the scratch folder, beside a sentinel folder. An input that does not start
// like a zip file ("PK") describes one instead: entries with names built from dangerous pieces
// ("../", "/", "\\", "C:", ...), contents, folder, link or device attributes and a compression,
// written with libzip, so the name and entry checks are reached far more often than random bytes
// (libzip itself is not instrumented) would reach them. After every input nothing may
// have appeared, changed or gone anywhere in the scratch folder outside the target folder; the
// target folder holds no symbolic links; ZipExtractionTargets names only paths below the target;
// and after a successful extraction the target folder holds exactly the files it named.

#include "FuzzTemp.h"
#include "archive/ZipArchive.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <set>
#include <string>

using namespace orbitra;
namespace fs = std::filesystem;

namespace {

std::set<std::string> treeOutside(const fs::path& top, const fs::path& skip) {
  std::set<std::string> entries;
  for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    if (p == skip) {
      it.disable_recursion_pending();
      continue;
    }
    std::string entry = p.lexically_relative(top).string();
    if (it->is_symlink())
      entry += " -> link";
    else if (it->is_regular_file())
      entry += " " + std::to_string(it->file_size());
    entries.insert(entry);
  }
  return entries;
}

constexpr const char* NamePieces[] = {
    "../", "..",           "/", "\\", "..\\", "C:",       "c:\\",    "./", "a/", "sub/",
    "//",  "savedata.txt", ".", "~",  "\0",   "\xC0\xAE", "%2e%2e/", ""};
// Unix mode bits in the upper half of the external attributes, as zip tools on Unix write them.
constexpr zip_uint32_t Modes[] = {0100644, 040755, 0120777, 020644, 060644, 010644, 0140777, 0};

void writeDescribedArchive(const fs::path& archive, const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) std::abort();
  const int entries = in.ConsumeIntegralInRange(0, 6);
  std::deque<std::string> contents;  // libzip reads them when the archive is closed
  for (int i = 0; i < entries; ++i) {
    std::string name;
    const int pieces = in.ConsumeIntegralInRange(1, 4);
    for (int p = 0; p < pieces; ++p) {
      if (in.ConsumeBool())
        name += in.PickValueInArray(NamePieces);
      else
        name += in.ConsumeRandomLengthString(12);
    }
    const std::string& content = contents.emplace_back(in.ConsumeRandomLengthString(200));
    zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
    if (!source) std::abort();
    const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_RAW);
    if (index < 0) {
      zip_source_free(source);
      continue;
    }
    const zip_uint32_t mode = in.PickValueInArray(Modes);
    zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0,
                                     in.ConsumeBool() ? ZIP_OPSYS_UNIX : ZIP_OPSYS_DOS, mode << 16);
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), in.ConsumeBool() ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                             0);
  }
  if (zip_close(zip) != 0) {
    zip_discard(zip);
    fs::remove(archive);
  }
}

bool below(const fs::path& path, const fs::path& folder) {
  const fs::path rel = path.lexically_normal().lexically_relative(folder);
  return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& top = fuzzsupport::Scratch();
  static const fs::path out = [&] {
    fs::create_directories(top / "root" / "sentinel");
    fuzzsupport::WriteBytes(top / "root" / "sentinel" / "keep.txt", "keep");
    fs::create_directories(top / "root" / "a" / "b" / "out");
    return top / "root" / "a" / "b" / "out";
  }();
  static const std::set<std::string> before = treeOutside(top, out);  // archive.zip not yet there

  const fs::path archive = top / "archive.zip";
  if (size >= 2 && data[0] == 'P' && data[1] == 'K')
    fuzzsupport::WriteBytes(archive, std::string_view(reinterpret_cast<const char*>(data), size));
  else
    writeDescribedArchive(archive, data, size);

  StringList targets;
  bool planned = false;
  try {
    targets = ZipExtractionTargets(archive.string(), out.string());
    planned = true;
  } catch (const ArchiveError&) {
  }
  for (const std::string& t : targets)
    if (!below(t, out)) std::abort();

  bool extracted = false;
  try {
    ExtractZipArchive(archive.string(), out.string());
    extracted = true;
  } catch (const ArchiveError&) {
  }  // any other exception ends the run as a crash
  // Both make the same checks before anything is written.
  if (extracted != planned) std::abort();

  std::error_code gone;
  fs::remove(archive, gone);
  if (treeOutside(top, out) != before) std::abort();

  std::set<std::string> written;
  for (auto it = fs::recursive_directory_iterator(out); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_symlink()) std::abort();
    if (it->is_regular_file()) written.insert(it->path().lexically_normal().string());
  }
  std::set<std::string> named;
  for (const std::string& t : targets) named.insert(fs::path(t).lexically_normal().string());
  if (extracted && written != named) std::abort();

  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(out)) fs::remove_all(entry.path(), ec);
  return 0;
}
