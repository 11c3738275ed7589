#pragma once
// The few file calls whose Windows form differs from the POSIX one. Paths travel through the
// program as UTF-8 std::string; on Windows they reach the system only here, as UTF-16, never
// through the ANSI code page (which cannot hold most players' names).

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace orbitra {

// A filesystem path from a UTF-8 string, and back. std::filesystem::path(std::string) would read
// the string in the ANSI code page on Windows.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// The program's arguments as UTF-8 (on Windows from the wide command line, argv being ANSI there).
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Opens an existing file for reading in binary mode, shared so that its owner may write, rename or
// delete it meanwhile. nullptr and errno on failure; EBUSY when another program holds the file
// exclusively.
std::FILE* OpenForReading(const std::string& utf8Path);

// Creates a file that must not exist yet and opens it for writing in binary mode. nullptr and
// errno on failure (EEXIST when something is there already). ownerOnly: on POSIX the file is made
// readable and writable by its owner only (on Windows the per-user profile keeps files private).
std::FILE* CreateNewForWriting(const std::string& utf8Path, bool ownerOnly = false);

// Creates one folder (its parent must exist) that only its owner may enter on POSIX; false when
// it cannot be made.
bool CreateOwnerOnlyFolder(const std::string& utf8Path);

// Whether users other than the owner may read the file (POSIX group or other read bits).
bool OthersMayRead(const std::string& utf8Path);
// Takes every permission of the group and others away; false when it cannot.
bool RestrictToOwner(const std::string& utf8Path);

// Opens an existing file for reading and writing in binary mode; nullptr and errno on failure.
std::FILE* OpenForUpdate(const std::string& utf8Path);

// Gives target the permissions of source where the system keeps them with the file.
void KeepPermissions(const std::string& source, const std::string& target);

// Renames source over target, replacing it as one step. Retries for a moment while another
// program (a virus scanner) holds either file. Empty when done, else why it failed.
std::string RenameOver(const std::string& source, const std::string& target);

}  // namespace orbitra
