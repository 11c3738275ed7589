#pragma once
// File helpers: listing a folder, the plain file system operations the program relies on, and
// UrlEncode. The ZIP archives are in backup/ZipArchive.h.

#include "files/uStringUtils.h"

#include <string>

namespace orbitra {

// Appends the full path of every file in folder (a native delimiter is added when missing) to
// list, in the order the file system gives them. mask "*.*" takes every file; any other mask is a
// list of extensions with their dots (" .zip .txt") matched without regard to case, and a file
// without an extension is never taken. With recursive, a sub-folder's files are appended where the
// sub-folder is met. A folder that does not exist or cannot be read adds nothing. Always true.
bool ListFilesInFolder(const std::string& folder, StringList& list, const std::string& mask, bool recursive);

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
