#pragma once
// Writing and extracting ZIP archives (libzip). A library of its own, orbitra_archive, so the core
// builds where no libzip is at hand.

#include "files/uStringUtils.h"

#include <stdexcept>
#include <string>

namespace orbitra {

// Raised by CreateZipArchive and ExtractZipArchive; the message names the archive and, for a
// refused archive, the entry and the reason.
class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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

}  // namespace orbitra
