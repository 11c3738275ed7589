/*
 * Writes and reads zip archives through libzip. CreateZipArchive maps each listed file to a name
 * relative to the base folder and builds the archive under a temporary name beside the target. It
 * then flushes that file and renames it over the target; when no file qualifies it writes a fixed
 * empty archive directly instead. Reading goes through planExtraction, which checks every entry's
 * name, type, encryption, compression and full data before anything is written.
 * ZipExtractionTargets returns only the file paths of that plan, while ExtractZipArchive carries
 * the plan out and writes each file through SafeFileWriter. The handle types free libzip objects
 * on every exit path, including a throw part-way.
 */
#include "archive/ZipArchive.h"

#include "files/NativeFile.h"
#include "files/SafeFile.h"
#include "files/uFileUtils.h"

#include <zip.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace orbitra {

namespace {

struct ZipCloser {
  void operator()(zip_t* z) const {
    // zip_discard frees the archive without writing it, so an archive abandoned after an error
    // leaves no output behind.
    if (z) zip_discard(z);
  }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
  void operator()(zip_file_t* f) const {
    if (f) zip_fclose(f);
  }
};
using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileCloser>;

// Turns the error code that zip_open reports through its out parameter into text.
std::string zipOpenError(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// An archive without entries: just the end-of-central-directory record.
const std::string kEmptyArchive("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);

fs::path absoluteNormal(const std::string& path) {
  std::error_code ec;
  // When the absolute path cannot be made, the path is used as given.
  fs::path p = fs::absolute(PathFromUtf8(path), ec);
  if (ec) p = PathFromUtf8(path);
  // Removing "." and ".." parts here lets lexically_relative compare the list's paths and the base
  // like for like.
  return p.lexically_normal();
}

// Adds source under name; the archive owns the source from then on, or it is freed here.
zip_int64_t addSource(zip_t* zip, zip_source_t* source, const std::string& name, std::string& why) {
  const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_GUESS);
  if (index < 0) {
    // libzip takes ownership of the source only when the add succeeds, so on failure it is freed
    // here.
    zip_source_free(source);
    why = zip_strerror(zip);
  }
  return index;
}

#ifdef _WIN32
// libzip's own file source opens its files without delete sharing and holds them until the archive
// is written, which would stand in the game's way while a backup runs: on Windows each file is read
// whole through the shared open that every game-file read uses, and held only while it is read.
// The entry keeps the file's own time, as libzip's file source would give it.
zip_int64_t addFileEntry(zip_t* zip, const std::string& path, const std::string& name, std::string& why) {
  std::FILE* file = OpenForReading(path);
  if (!file) {
    why = std::strerror(errno);
    return -1;
  }
  struct _stat64 info {};
  // When the file's time cannot be read, the entry keeps libzip's default time.
  const bool dated = _fstat64(_fileno(file), &info) == 0;
  std::string data;
  char chunk[1 << 16];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) data.append(chunk, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    why = "cannot be read";
    return -1;
  }
  // At least one byte is allocated so an empty file still gets a buffer. The last argument of
  // zip_source_buffer, 1, hands freeing that buffer to libzip.
  void* bytes = std::malloc(data.empty() ? 1 : data.size());
  if (!bytes) {
    why = "out of memory";
    return -1;
  }
  std::memcpy(bytes, data.data(), data.size());
  zip_source_t* source = zip_source_buffer(zip, bytes, data.size(), 1);
  if (!source) {
    // The source was not created, so the buffer still belongs to this function.
    std::free(bytes);
    why = zip_strerror(zip);
    return -1;
  }
  const zip_int64_t index = addSource(zip, source, name, why);
  if (index >= 0 && dated)
    zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), static_cast<time_t>(info.st_mtime), 0);
  return index;
}
#else
zip_int64_t addFileEntry(zip_t* zip, const std::string& path, const std::string& name, std::string& why) {
  // Start 0 and length -1 take the whole file; libzip opens it only when the archive is written.
  zip_source_t* source = zip_source_file_create(path.c_str(), 0, -1, nullptr);
  if (!source) {
    why = zip_strerror(zip);
    return -1;
  }
  return addSource(zip, source, name, why);
}
#endif

}  // namespace

void CreateZipArchive(const std::string& archiveName, const std::string& baseFolder, const StringList& list) {
  const fs::path base = absoluteNormal(AddTrailingPathDelimiter(baseFolder));
  struct Entry {
    std::string path, name;
  };
  std::vector<Entry> entries;
  std::set<std::string> names;
  for (const std::string& path : list) {
    // Missing files are skipped without an error, which is why MakeBackup may list pilot files
    // that do not exist.
    if (!FileExists(path)) continue;
    const fs::path relative = absoluteNormal(path).lexically_relative(base);
    const std::string name = relative.generic_string();
    // With base "/p/", the path "/p/x/y.sw" becomes "x/y.sw", while "/q/z.sw" becomes "../q/z.sw"
    // and is refused, as is the base itself ("."). generic_string uses "/" on every platform.
    if (relative.empty() || name == "." || name.rfind("..", 0) == 0)
      throw ArchiveError("Cannot write archive \"" + archiveName + "\": \"" + path + "\" is not inside \"" +
                         baseFolder + "\"");
    // A name already taken, such as the same file listed twice, keeps only its first entry.
    if (names.insert(name).second) entries.push_back({path, name});
  }

  if (entries.empty()) {
    // libzip writes no file at all for an archive without entries.
    try {
      WriteFileSafely(archiveName, kEmptyArchive);
    } catch (const FileError& e) {
      throw ArchiveError(e.what());
    }
    return;
  }

  const std::string temp = TemporaryNameBeside(archiveName);
  // Removes the temporary file and returns the error rather than throwing it, so each call site
  // writes "throw failure(...)".
  auto failure = [&](const std::string& why) {
    std::error_code ec;
    fs::remove(PathFromUtf8(temp), ec);
    return ArchiveError("Cannot write archive \"" + archiveName + "\": " + why);
  };
  int code = 0;
  // ZIP_EXCL makes the open fail when a file of the temporary name already exists, instead of
  // writing into it.
  ZipHandle zip(zip_open(temp.c_str(), ZIP_CREATE | ZIP_EXCL, &code));
  if (!zip) throw failure(zipOpenError(code));
  for (const Entry& e : entries) {
    std::string why;
    const zip_int64_t index = addFileEntry(zip.get(), e.path, e.name, why);
    if (index < 0) throw failure("\"" + e.path + "\": " + why);
    // Deflate at level 6 for every entry.
    if (zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6) < 0)
      throw failure(zip_strerror(zip.get()));
  }
  // When zip_close fails, libzip leaves the archive open, so the handle still discards it while
  // the throw unwinds.
  if (zip_close(zip.get()) < 0) throw failure(zip_strerror(zip.get()));
  zip.release();  // zip_close freed it
  // The temporary file is flushed to disk before it replaces the old archive, so the rename never
  // puts an incomplete file in its place.
  SyncFileToDisk(temp);
  // RenameOver returns an empty text on success and the reason otherwise.
  const std::string reason = RenameOver(temp, archiveName);
  if (!reason.empty()) throw failure(reason);
}

namespace {

// index is the entry's position in the archive, target its absolute output path, name the raw name
// used in messages, and mtime the entry's time when libzip reports one.
struct PlannedEntry {
  zip_uint64_t index;
  fs::path target;
  bool folder;
  std::string name;
  std::optional<time_t> mtime;
};

// The Unix file type bits of a mode, which Unix-made archives keep in the upper 16 bits of the
// external attributes.
constexpr zip_uint32_t kTypeMask = 0170000, kRegular = 0100000, kFolder = 0040000, kSymlink = 0120000;

// Checks an entry name and turns it into a path below target; throws when it would escape.
fs::path plannedPath(const std::string& archiveName, const std::string& raw, const fs::path& target, bool& folder) {
  auto refuse = [&](const std::string& why) {
    return ArchiveError("Refused archive \"" + archiveName + "\": entry \"" + raw + "\" " + why);
  };
  std::string name = raw;
  for (char& c : name)
    if (c == '\\') c = '/';  // archives made on Windows may use backslashes; they separate there
  if (name.empty()) throw refuse("has an empty name");
  if (name.front() == '/') throw refuse("has an absolute path");
  // Refuses names such as "C:x" whatever the platform, since such a name would leave the target
  // folder on Windows.
  if (name.size() >= 2 && name[1] == ':' && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    throw refuse("starts with a drive letter");
#ifdef _WIN32
  // A colon names an alternate data stream there ("file:stream").
  if (name.find(':') != std::string::npos) throw refuse("contains a colon");
#endif
  // A trailing "/" marks a folder entry.
  folder = name.back() == '/';
  fs::path out = target;
  size_t start = 0;
  bool any = false;
  // The <= visits the segment after a final "/", which is empty and skipped. "a//./b" becomes
  // target/a/b, while any ".." is refused outright even when the path would stay inside.
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    const std::string segment = name.substr(start, slash - start);
    start = slash + 1;
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") throw refuse("leads out of the target folder (\"..\")");
    out /= PathFromUtf8(segment);
    any = true;
  }
  // "./" passes as a folder entry for the target itself, but "." alone is refused.
  if (!any && !folder) throw refuse("has no file name");
  return out;
}

}  // namespace

namespace {

// Opens an archive for reading; throws ArchiveError.
ZipHandle openForReading(const std::string& archiveName) {
  int code = 0;
  ZipHandle zip(zip_open(archiveName.c_str(), ZIP_RDONLY, &code));
  if (!zip) throw ArchiveError("Cannot open archive \"" + archiveName + "\": " + zipOpenError(code));
  return zip;
}

// Checks every entry of an open archive for an extraction below target and returns what would be
// written: every name is checked, then every file is read to its end (libzip verifies the CRC only
// there), then the paths are checked against each other and against what is on disk. Nothing is
// written, so a hostile or damaged archive is refused before it can leave a trace.
std::vector<PlannedEntry> planExtraction(zip_t* zip, const std::string& archiveName, const fs::path& target,
                                         std::vector<char>& buffer) {
  std::error_code ec;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  std::vector<PlannedEntry> plan;
  for (zip_int64_t i = 0; i < count; ++i) {
    const zip_uint64_t index = static_cast<zip_uint64_t>(i);
    const char* rawName = zip_get_name(zip, index, ZIP_FL_ENC_GUESS);
    if (!rawName) throw ArchiveError("Cannot read archive \"" + archiveName + "\": " + zip_strerror(zip));
    const std::string name = rawName;
    auto refuse = [&](const std::string& why) {
      return ArchiveError("Refused archive \"" + archiveName + "\": entry \"" + name + "\" " + why);
    };
    PlannedEntry entry{index, {}, false, name, std::nullopt};
    entry.target = plannedPath(archiveName, name, target, entry.folder);

    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // Types are checked only for Unix-made entries; entries from other systems are judged by their
    // names alone.
    if (zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
      // Type 0 means no type was recorded, and the entry is then taken as a file.
      const zip_uint32_t type = (attributes >> 16) & kTypeMask;
      if (type == kSymlink) throw refuse("is a symbolic link");
      if (type == kFolder)
        entry.folder = true;
      else if (type != 0 && type != kRegular)
        throw refuse("is not a regular file");
    }

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, index, 0, &st) < 0) throw refuse(std::string("cannot be read: ") + zip_strerror(zip));
    // Kept so the extracted file gets the entry's time back.
    if ((st.valid & ZIP_STAT_MTIME) != 0) entry.mtime = st.mtime;
    if (entry.folder) {
      plan.push_back(entry);
      continue;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && st.encryption_method != ZIP_EM_NONE)
      throw refuse("is encrypted");
    if ((st.valid & ZIP_STAT_COMP_METHOD) != 0 && !zip_compression_method_supported(st.comp_method, 0))
      throw refuse("uses an unsupported compression method");

    ZipFileHandle file(zip_fopen_index(zip, index, 0));
    if (!file) throw refuse(std::string("cannot be read: ") + zip_strerror(zip));
    zip_uint64_t total = 0;
    for (;;) {
      const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
      if (got < 0) throw refuse(std::string("is damaged: ") + zip_file_strerror(file.get()));
      if (got == 0) break;
      total += static_cast<zip_uint64_t>(got);
    }
    // A total that differs from the recorded size is refused even when libzip reports no read
    // error.
    if ((st.valid & ZIP_STAT_SIZE) != 0 && total != st.size) throw refuse("is damaged: its size does not match");
    plan.push_back(entry);
  }

  // Paths the archive needs as folders must not be files (on disk or in the archive) and the other
  // way round.
  std::set<fs::path> files, folders;
  for (const PlannedEntry& entry : plan) {
    (entry.folder ? folders : files).insert(entry.target);
    // Every parent folder up to the target counts as needed: for target T, the entry T/a/b/c.sw
    // adds T/a/b and T/a.
    for (fs::path p = entry.target.parent_path(); p != target && p.has_relative_path(); p = p.parent_path())
      folders.insert(p);
  }
  for (const PlannedEntry& entry : plan) {
    const fs::file_status st = fs::status(entry.target, ec);
    // A folder entry clashes with a file entry of the same path or with an existing non-folder; a
    // file entry clashes with a needed folder or with an existing folder.
    const bool clash = entry.folder ? (files.count(entry.target) || (fs::exists(st) && !fs::is_directory(st)))
                                    : (folders.count(entry.target) || fs::is_directory(st));
    if (clash)
      throw ArchiveError("Refused archive \"" + archiveName + "\": entry \"" + entry.name +
                         "\" clashes with a file or folder of the same name");
  }
  for (const fs::path& folder : folders) {
    const fs::file_status st = fs::status(folder, ec);
    // Catches a needed parent folder, not itself an entry, that exists on disk as a file.
    if (fs::exists(st) && !fs::is_directory(st))
      throw ArchiveError("Refused archive \"" + archiveName + "\": \"" + Utf8FromPath(folder) +
                         "\" is a file, not a folder");
  }
  return plan;
}

}  // namespace

StringList ZipExtractionTargets(const std::string& archiveName, const std::string& targetFolder) {
  std::error_code ec;
  // A missing archive gives an empty list rather than an error; a status error also counts as
  // missing.
  if (!fs::exists(fs::status(PathFromUtf8(archiveName), ec))) return {};
  ZipHandle zip = openForReading(archiveName);
  std::vector<char> buffer(256 * 1024);
  StringList out;
  // Folder entries are left out, so the list holds only the files the extraction would write.
  for (const PlannedEntry& entry : planExtraction(zip.get(), archiveName, absoluteNormal(targetFolder), buffer))
    if (!entry.folder) out.push_back(Utf8FromPath(entry.target));
  return out;
}

void ExtractZipArchive(const std::string& archiveName, const std::string& targetFolder) {
  std::error_code ec;
  if (!fs::exists(fs::status(PathFromUtf8(archiveName), ec))) return;
  ZipHandle zip = openForReading(archiveName);
  const fs::path target = absoluteNormal(targetFolder);
  std::vector<char> buffer(256 * 1024);
  // The archive is checked again here, so this extraction does not rely on an earlier
  // ZipExtractionTargets call.
  const std::vector<PlannedEntry> plan = planExtraction(zip.get(), archiveName, target, buffer);

  // The target folder is created only after the whole plan has passed.
  if (!ForceDirectories(Utf8FromPath(target)))
    throw ArchiveError("Cannot extract \"" + archiveName + "\": cannot create the folder \"" + targetFolder + "\"");
  for (const PlannedEntry& entry : plan) {
    auto failure = [&](const std::string& why) {
      return ArchiveError("Cannot extract \"" + entry.name + "\" from \"" + archiveName + "\": " + why);
    };
    if (entry.folder) {
      // create_directories reports no error for a folder that already exists.
      fs::create_directories(entry.target, ec);
      if (ec) throw failure(ec.message());
      continue;
    }
    fs::create_directories(entry.target.parent_path(), ec);
    if (ec) throw failure(ec.message());
    ZipFileHandle file(zip_fopen_index(zip.get(), entry.index, 0));
    if (!file) throw failure(zip_strerror(zip.get()));
    try {
      // Each file is written through SafeFileWriter and committed only after all of its data has
      // been read.
      SafeFileWriter writer(Utf8FromPath(entry.target));
      for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
        if (got < 0) throw failure(zip_file_strerror(file.get()));
        if (got == 0) break;
        writer.write(std::string_view(buffer.data(), static_cast<size_t>(got)));
      }
      if (entry.mtime)
        writer.setModificationTime(
            std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(*entry.mtime)));
      writer.commit();
    } catch (const FileError& e) {
      // The writer's FileError is wrapped into an ArchiveError that names the entry. Files written
      // before this one stay written.
      throw failure(e.what());
    }
  }
}

}  // namespace orbitra
