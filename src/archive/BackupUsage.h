#pragma once
// The room the backups take, in words for players.

#include <cstdint>
#include <string>

namespace orbitra {

// A size for players: "512 bytes", "1.0 KB", "1.4 GB" (units of 1024, one decimal, a "." always).
std::string FormatByteSize(int64_t bytes);

// The line under the backup list: "212 archives, 1.4 GB; 38.0 GB free" (freeBytes < 0: unknown,
// and the free part is left out).
std::string BackupUsageLine(int64_t archives, int64_t bytes, int64_t freeBytes);

}  // namespace orbitra
