#pragma once
// Whole-file reads and crash-safe whole-file writes. Everything we write that a player would miss
// (the configuration, archives, restored profile files) goes to a temporary name in the target's
// own folder and is renamed over the target only once it is complete and on disk, so a crash or a
// full disk leaves either the old file or the new one, never a mix or a truncated file.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orbitra {

// An input/output failure; the message names the file and what went wrong.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole content of path; std::nullopt when nothing exists at path. Throws FileError when
// something exists there but cannot be read (a folder, no permission, an I/O error).
std::optional<std::string> ReadFileIfExists(const std::string& path);

// Marks target as a file that may hold a secret (the configuration holds the second screen's
// token). Written through SafeFileWriter, a new one is readable by its owner only; an existing one
// keeps the permissions the player gave it, unless others may read it and what is written has a
// line "secretKey=" with a value: then it is made owner-only, and the standard error says so once.
void KeepPrivate(const std::string& target, const std::string& secretKey);

// Writes a new file at target through a temporary file in the same folder.
class SafeFileWriter {
 public:
  // Creates the temporary file; throws FileError when the folder does not take it.
  explicit SafeFileWriter(std::string target);
  ~SafeFileWriter();  // removes the temporary file unless committed
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  void write(std::string_view bytes);  // throws FileError
  // The modification time the file gets when committed (default: the time of writing).
  void setModificationTime(std::filesystem::file_time_type time) { fTime = time; }
  // Flushes to disk and renames over the target; throws FileError (the target is then untouched).
  void commit();
  const std::string& tempName() const { return fTempName; }

 private:
  void fail(const std::string& what);
  std::string fTarget;
  std::string fTempName;
  std::FILE* fFile = nullptr;
  bool fCommitted = false;
  std::optional<std::filesystem::file_time_type> fTime;
  std::optional<std::string> fSecretKey;  // set: the target is kept private
  std::string fWritten;                   // what was written, kept only for a private target
};

// Writes bytes to target through SafeFileWriter.
void WriteFileSafely(const std::string& target, std::string_view bytes);

// A name for a temporary file beside target that does not exist yet (target's folder + "." + its
// name + a unique suffix + ".tmp").
std::string TemporaryNameBeside(const std::string& target);

// Forces the content of an already written file to the disk (best effort where unsupported).
void SyncFileToDisk(const std::string& path);

}  // namespace orbitra
