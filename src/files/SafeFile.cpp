/*
 * Reads whole files and replaces files in one step. SafeFileWriter creates a fresh temporary file
 * beside the target and collects writes; on commit it flushes, syncs to disk, copies the target's
 * permissions, optionally narrows them, sets a time and renames over the target, and without
 * commit its destructor deletes the temporary file. KeepPrivate registers a target and a key in a
 * process-wide, mutex-guarded table. When the written text holds that key with a value, commit
 * restricts a file others could read and reports it on stderr once per target.
 */
#include "files/SafeFile.h"

#include "files/NativeFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace orbitra {

namespace {

std::string describe(int err) { return std::error_code(err, std::generic_category()).message(); }

int syncHandle(std::FILE* f) {
#ifdef _WIN32
  return _commit(_fileno(f));
#else
  return ::fsync(fileno(f));
#endif
}

struct PrivateFiles {
  std::mutex lock;
  // Keyed by normalised path so that different spellings of one path find the same entry; told
  // holds the targets already reported on stderr.
  std::map<std::string, std::string> secretKeys;  // by normalised target
  std::set<std::string> told;
};

PrivateFiles& privateFiles() {
  static PrivateFiles files;
  return files;
}

// lexically_normal makes "cfg/./a.ini" and "cfg/a.ini" the same key without touching the disk, so
// links are not resolved.
std::string normalised(const std::string& path) { return Utf8FromPath(PathFromUtf8(path).lexically_normal()); }

std::optional<std::string> secretKeyOf(const std::string& target) {
  PrivateFiles& files = privateFiles();
  const std::lock_guard<std::mutex> hold(files.lock);
  const auto it = files.secretKeys.find(normalised(target));
  if (it == files.secretKeys.end()) return std::nullopt;
  return it->second;
}

// Whether an INI text has a line "key=value" with a value (the key without regard to ASCII case).
bool holdsSecret(const std::string& text, const std::string& key) {
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + from, end - from);
    from = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    // The key must open the line and be followed directly by '=' and at least one character: for
    // key Password, "password=x" matches, but "Password=" and "Password = x" do not.
    if (line.size() <= key.size() + 1 || line[key.size()] != '=') continue;  // a value too
    const bool same = std::equal(key.begin(), key.end(), line.begin(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    if (same) return true;
  }
  return false;
}

}  // namespace

void KeepPrivate(const std::string& target, const std::string& secretKey) {
  PrivateFiles& files = privateFiles();
  const std::lock_guard<std::mutex> hold(files.lock);
  files.secretKeys[normalised(target)] = secretKey;
}

std::optional<std::string> ReadFileIfExists(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(PathFromUtf8(path), ec);
  // Not-found is no error here: it falls through to the exists check, which returns nullopt.
  if (ec && ec != std::errc::no_such_file_or_directory)
    throw FileError("Cannot read \"" + path + "\": " + ec.message());
  if (!fs::exists(st)) return std::nullopt;
  if (fs::is_directory(st)) throw FileError("Cannot read \"" + path + "\": it is a folder, not a file");
  std::FILE* f = OpenForReading(path);
  if (!f) {
    const int err = errno;
    if (err == ENOENT) return std::nullopt;  // vanished between the two looks
    throw FileError("Cannot open \"" + path + "\": " + describe(err));
  }
  std::string content;
  char buffer[64 * 1024];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, got);
  const bool bad = std::ferror(f);
  // errno is read before fclose, which may change it.
  const int err = errno;
  std::fclose(f);
  if (bad) throw FileError("Cannot read \"" + path + "\": " + describe(err));
  return content;
}

std::string TemporaryNameBeside(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  static const unsigned long long seed = [] {
    std::random_device rd;
    return (static_cast<unsigned long long>(rd()) << 32) ^ rd();
  }();
  const fs::path p = PathFromUtf8(target);
  const std::string folder = Utf8FromPath(p.parent_path());
  const std::string name = Utf8FromPath(p.filename());
  for (;;) {
    char suffix[40];
    // Example: for /cfg/a.ini the name is /cfg/.a.ini. followed by the hex of a masked seed, the
    // hex of the counter and .tmp; the atomic counter keeps threads apart and the seed keeps
    // processes apart.
    std::snprintf(suffix, sizeof suffix, ".%llx%x.tmp", seed & 0xFFFFFFFFFFull, counter.fetch_add(1));
    const std::string candidate = (folder.empty() ? std::string() : folder + "/") + "." + name + suffix;
    std::error_code ec;
    // A free name here can still be taken before the writer creates it; the constructor's
    // exclusive create and its retries cover that.
    if (!fs::exists(fs::symlink_status(PathFromUtf8(candidate), ec))) return candidate;
  }
}

void SyncFileToDisk(const std::string& path) {
  std::FILE* f = OpenForUpdate(path);
  if (!f) return;
  syncHandle(f);
  std::fclose(f);
}

SafeFileWriter::SafeFileWriter(std::string target) : fTarget(std::move(target)), fSecretKey(secretKeyOf(fTarget)) {
  // The exclusive mode makes sure we never write into a file that another writer just created.
  for (int attempt = 0; attempt < 16 && !fFile; ++attempt) {
    fTempName = TemporaryNameBeside(fTarget);
    fFile = CreateNewForWriting(fTempName, fSecretKey.has_value());
    // Only EEXIST retries with a new name, up to 16 times; any other error ends the loop and is
    // thrown below.
    if (!fFile && errno != EEXIST) break;
  }
  if (!fFile) {
    const int err = errno;
    throw FileError("Cannot write \"" + fTarget + "\": " + describe(err));
  }
}

SafeFileWriter::~SafeFileWriter() {
  if (fFile) std::fclose(fFile);
  if (!fCommitted) {
    std::error_code ec;
    fs::remove(PathFromUtf8(fTempName), ec);
  }
}

void SafeFileWriter::fail(const std::string& what) {
  // errno is read first because fclose and remove may change it; callers set errno to 0
  // beforehand, so a failure without an errno gets no reason text.
  const int err = errno;
  if (fFile) std::fclose(fFile);
  fFile = nullptr;
  std::error_code ec;
  fs::remove(PathFromUtf8(fTempName), ec);
  throw FileError("Cannot write \"" + fTarget + "\": " + what + (err ? ": " + describe(err) : std::string()));
}

void SafeFileWriter::write(std::string_view bytes) {
  if (!fFile) throw FileError("Cannot write \"" + fTarget + "\": the file is already closed");
  errno = 0;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), fFile) != bytes.size()) fail("write failed");
  // The text is kept only for targets registered by KeepPrivate, for the secret check in commit.
  if (fSecretKey) fWritten.append(bytes);
}

void SafeFileWriter::commit() {
  if (!fFile) throw FileError("Cannot write \"" + fTarget + "\": the file is already closed");
  errno = 0;
  if (std::fflush(fFile) != 0) fail("write failed");
  if (syncHandle(fFile) != 0) fail("flush to disk failed");
  std::FILE* f = fFile;
  // fFile is cleared before fclose so that neither fail nor the destructor closes it a second
  // time.
  fFile = nullptr;
  if (std::fclose(f) != 0) fail("write failed");
  std::error_code ec;
  // The new file keeps the permissions the player gave the old one.
  KeepPermissions(fTarget, fTempName);
  // Permissions were copied from the old target just before, so this narrowing applies on top of
  // them; a file that others cannot read is left as it is.
  if (fSecretKey && OthersMayRead(fTempName) && holdsSecret(fWritten, *fSecretKey)) {
    if (!RestrictToOwner(fTempName)) fail("cannot make it readable by its owner only");
    PrivateFiles& files = privateFiles();
    const std::lock_guard<std::mutex> hold(files.lock);
    // insert reports a new element only the first time, so each target is reported once per
    // process.
    if (files.told.insert(normalised(fTarget)).second)
      std::cerr << "Orbitra: \"" << fTarget << "\" holds a secret and other users could read it; it is now readable by"
                << " its owner only.\n";
  }
  if (fTime) {
    fs::last_write_time(PathFromUtf8(fTempName), *fTime, ec);
    if (ec) {
      errno = ec.value();
      fail("cannot set the modification time");
    }
  }
  const std::string reason = RenameOver(fTempName, fTarget);
  if (!reason.empty()) {
    // fCommitted stays false, so the destructor's remove of the temporary finds nothing left to
    // do.
    fs::remove(PathFromUtf8(fTempName), ec);
    throw FileError("Cannot write \"" + fTarget + "\": " + reason);
  }
  fCommitted = true;
}

void WriteFileSafely(const std::string& target, std::string_view bytes) {
  SafeFileWriter writer(target);
  writer.write(bytes);
  writer.commit();
}

}  // namespace orbitra
