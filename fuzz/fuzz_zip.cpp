// libFuzzer target for ExtractZipArchive: arbitrary bytes as a backup archive, extracted into a
// folder deep inside the scratch folder, beside a sentinel folder. After every input nothing may
// have appeared, changed or gone anywhere in the scratch folder outside the target folder; the
// target folder holds no symbolic links; ZipExtractionTargets names only paths below the target;
// and after a successful extraction the target folder holds exactly the files it named.

#include "FuzzTemp.h"
#include "backup/uFileUtils.h"

#include <cstdint>
#include <cstdlib>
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
    if (it->is_symlink()) entry += " -> link";
    else if (it->is_regular_file()) entry += " " + std::to_string(it->file_size());
    entries.insert(entry);
  }
  return entries;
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
  fuzzsupport::WriteBytes(archive, std::string_view(reinterpret_cast<const char*>(data), size));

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

  fs::remove(archive);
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
