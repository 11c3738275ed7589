#pragma once
// File helpers: listing a folder, writing and extracting ZIP archives (libzip), the plain file
// system operations the program relies on, and UrlEncode.

#include "gamedata/uStringUtils.h"

#include <stdexcept>
#include <string>

namespace orbitra {

// Raised by CreateZipArchive and ExtractZipArchive; the message names the archive and, for a
// refused archive, the entry and the reason.
class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Appends the full path of every file in folder (a native delimiter is added when missing) to
// list, in the order the file system gives them. mask "*.*" takes every file; any other mask is a
// list of extensions with their dots (" .zip .txt") matched without regard to case, and a file
// without an extension is never taken. With recursive, a sub-folder's files are appended where the
// sub-folder is met. A folder that does not exist or cannot be read adds nothing. Always true.
bool ListFilesInFolder(const std::string& folder, StringList& list, const std::string& mask, bool recursive);

// Writes the archive archiveName from every file in list that exists now, each stored (deflated)
// under its path relative to baseFolder with "/" separators, in list order; no folder entries.
// An empty list yields a valid archive without entries. The archive is written to a temporary name
// beside it and renamed over archiveName, so a failure never harms an earlier archive of that
// name. Throws ArchiveError (also for a listed file outside baseFolder).
void CreateZipArchive(const std::string& archiveName, const std::string& baseFolder, const StringList& list);

// Extracts every entry of archiveName below targetFolder (created with its parents), replacing
// files that exist; nothing when archiveName does not exist. Before the first file is written,
// every entry name is checked (no absolute path, drive letter or ".." segment; a backslash counts
// as a separator) and every entry is read in full to verify its CRC; symbolic links and other
// special entries are refused. Each file is written through a temporary name. Throws ArchiveError.
void ExtractZipArchive(const std::string& archiveName, const std::string& targetFolder);

// The full paths of the files ExtractZipArchive would write below targetFolder, in entry order,
// after every check it makes (names, CRCs, clashes with what is on disk); nothing when archiveName
// does not exist. Writes nothing. Throws ArchiveError for an archive ExtractZipArchive refuses.
StringList ZipExtractionTargets(const std::string& archiveName, const std::string& targetFolder);

// Percent-encoding byte by byte: A-Z, a-z and 0-9 are kept, a space becomes "+" (spaceAsPlus) or
// "%20", every other byte "%" + two upper-case hexadecimal digits.
std::string UrlEncode(const std::string& text, bool spaceAsPlus);

// --- file system operations -------------------------------------------------------------------------
bool FileExists(const std::string& path);        // a file (not a folder) is there
bool DirectoryExists(const std::string& path);   // a folder is there
bool ForceDirectories(const std::string& path);  // creates path with its parents; true when it exists then
bool RemoveFile(const std::string& path);        // true when a file was removed
// Copies source onto target (overwriting), keeping the source's modification time; the copy goes
// through a temporary name, so a failed copy never leaves a partial target. The result is success.
bool CopyFileKeepTime(const std::string& source, const std::string& target);
bool SetCurrentDir(const std::string& path);
// fileName with the extension of its last path component (from its last ".") replaced by ext.
std::string ChangeFileExt(const std::string& fileName, const std::string& ext);
// The drive of a Windows path ("C:" of "C:\Windows\", "\\server\share" of a UNC path), or "".
std::string ExtractFileDrive(const std::string& path);

}  // namespace orbitra
