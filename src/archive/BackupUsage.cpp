/*
 * Turns byte counts into short size texts using only integer arithmetic, and joins them into the
 * summary line shown under the backup list.
 */
#include "archive/BackupUsage.h"

#include "files/uStringUtils.h"

#include <algorithm>

namespace orbitra {

std::string FormatByteSize(int64_t bytes) {
  // A negative count prints as "0 bytes"; only exactly 1 takes the singular.
  if (bytes < 1024) return std::to_string(std::max<int64_t>(bytes, 0)) + (bytes == 1 ? " byte" : " bytes");
  const char* const units[] = {"KB", "MB", "GB", "TB", "PB"};
  // Tenths of the unit, rounded, in whole numbers: no floating point to print differently anywhere.
  int unit = 0;
  int64_t scale = 1024;
  // Moves up a unit as soon as the value would round to 1024.0. For 1048550 bytes this gives "1.0
  // MB" rather than "1024.0 KB", while 1048000 bytes stays "1023.5 KB". PB is the last unit.
  while (unit < 4 && bytes >= scale * 1024 - scale / 20) {
    scale *= 1024;
    ++unit;
  }
  const int64_t tenths = (bytes * 10 + scale / 2) / scale;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + units[unit];
}

std::string BackupUsageLine(int64_t archives, int64_t bytes, int64_t freeBytes) {
  const std::string count = FormatThousands(archives);
  std::string line = count + (archives == 1 ? " archive, " : " archives, ") + FormatByteSize(bytes);
  // A negative freeBytes means the free space is unknown, so that part is left out.
  if (freeBytes >= 0) line += "; " + FormatByteSize(freeBytes) + " free";
  return line;
}

}  // namespace orbitra
