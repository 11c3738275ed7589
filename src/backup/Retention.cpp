#include "backup/Retention.h"

#include "files/NativeFile.h"
#include "files/uFileUtils.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

namespace orbitra {

namespace fs = std::filesystem;

namespace {

const char* const kKeepKeys[kRetainedKinds] = {"KeepDaily", "KeepQuests", "KeepAfterFlight", "KeepBeforeRestore"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A stamp as the regional formats write it holds digits and never a parenthesis or a separator of
// folders; anything else between the parentheses is a name someone gave a file by hand.
bool plausibleStamp(const std::string& stamp) {
  if (stamp.empty() || stamp.front() == ' ' || stamp.back() == ' ') return false;
  bool digit = false;
  for (char c : stamp) {
    if (c == '(' || c == ')' || c == '/' || c == '\\') return false;
    digit = digit || isDigit(c);
  }
  return digit;
}

// The pilot number right after prefix, written as the archive names write it (no leading zeros, a
// minus only for a negative number), followed by " (".
std::optional<std::pair<int32_t, size_t>> pilotAfter(const std::string& name, size_t at) {
  size_t end = at;
  if (end < name.size() && name[end] == '-') ++end;
  const size_t digits = end;
  while (end < name.size() && isDigit(name[end])) ++end;
  if (end == digits || end - digits > 10) return std::nullopt;
  const std::string text = name.substr(at, end - at);
  try {
    const long long value = std::stoll(text);
    if (value < INT32_MIN || value > INT32_MAX || std::to_string(value) != text) return std::nullopt;
    return std::make_pair(static_cast<int32_t>(value), end);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

int64_t fileTimeMs(const fs::file_time_type& time) {
  using namespace std::chrono;
  return duration_cast<milliseconds>(file_clock::to_sys(time).time_since_epoch()).count();
}

bool newerFirst(const RetainedArchive& a, const RetainedArchive& b) {
  if (a.timeMs != b.timeMs) return a.timeMs > b.timeMs;
  if (a.sequence != b.sequence) return a.sequence > b.sequence;
  return a.path > b.path;
}

}  // namespace

const char* RetainedKindName(RetainedKind kind) {
  switch (kind) {
    case RetainedKind::Daily:
      return "daily";
    case RetainedKind::Quests:
      return "quests";
    case RetainedKind::AfterFlight:
      return "after-flight";
    case RetainedKind::BeforeRestore:
      return "before-restore";
  }
  return "";
}

RetentionSettings ReadRetentionSettings(TBigIniFile& ini) {
  FeatureSettings section(ini, kRetentionSection);
  return ReadRetentionSettings(section);
}

void WriteRetentionSettings(TBigIniFile& ini, const RetentionSettings& settings) {
  FeatureSettings section(ini, kRetentionSection);
  WriteRetentionSettings(section, settings);
}

RetentionSettings ReadRetentionSettings(FeatureSettings& section) {
  const RetentionSettings defaults;
  RetentionSettings s;
  auto inRange = [&section](const char* key, int32_t low, int32_t high, int32_t def) {
    const int32_t value = section.readInteger(key, def);
    return value < low || value > high ? def : value;
  };
  s.afterFlight = inRange("AfterFlight", 0, 1, defaults.afterFlight ? 1 : 0) == 1;
  s.afterFlightIdleMinutes =
      inRange("AfterFlightIdleMinutes", kMinIdleMinutes, kMaxIdleMinutes, defaults.afterFlightIdleMinutes);
  for (int k = 0; k < kRetainedKinds; ++k) s.keep[k] = inRange(kKeepKeys[k], 0, kMaxKeep, defaults.keep[k]);
  return s;
}

void WriteRetentionSettings(FeatureSettings& section, const RetentionSettings& settings) {
  section.writeBool("AfterFlight", settings.afterFlight);
  section.writeInteger("AfterFlightIdleMinutes", settings.afterFlightIdleMinutes);
  for (int k = 0; k < kRetainedKinds; ++k) section.writeInteger(kKeepKeys[k], settings.keep[k]);
}

std::optional<RetainedArchive> ParseRetainedName(const std::string& name) {
  const std::string suffix = ").zip";
  if (!endsWith(name, suffix)) return std::nullopt;
  RetainedArchive a;
  size_t open = 0;  // where the stamp starts
  struct Pilotless {
    const char* prefix;
    RetainedKind kind;
  };
  struct Piloted {
    const char* prefix;
    RetainedKind kind;
  };
  bool matched = false;
  for (const Piloted p :
       {Piloted{"ProfileBU_Daily", RetainedKind::Daily}, Piloted{"ProfileBU_AfterFlight", RetainedKind::AfterFlight}}) {
    if (!startsWith(name, p.prefix)) continue;
    const auto pilot = pilotAfter(name, std::char_traits<char>::length(p.prefix));
    if (!pilot || name.compare(pilot->second, 2, " (") != 0) return std::nullopt;
    a.kind = p.kind;
    a.pilot = pilot->first;
    open = pilot->second + 2;
    matched = true;
  }
  for (const Pilotless p : {Pilotless{"QuestBU (", RetainedKind::Quests},
                            Pilotless{"ProfileBU_BeforeRestore (", RetainedKind::BeforeRestore}}) {
    if (matched || !startsWith(name, p.prefix)) continue;
    a.kind = p.kind;
    open = std::char_traits<char>::length(p.prefix);
    matched = true;
  }
  if (!matched || open + suffix.size() > name.size()) return std::nullopt;
  std::string stamp = name.substr(open, name.size() - suffix.size() - open);
  if (a.kind == RetainedKind::BeforeRestore) {
    // A second safety archive of the same second: "stamp) (2".
    const size_t mark = stamp.rfind(") (");
    if (mark != std::string::npos) {
      const std::string number = stamp.substr(mark + 3);
      if (number.empty() || number.size() > 9 || number[0] == '0' ||
          !std::all_of(number.begin(), number.end(), isDigit))
        return std::nullopt;
      a.sequence = std::stoi(number);
      if (a.sequence < 2) return std::nullopt;
      stamp.resize(mark);
    }
  }
  if (!plausibleStamp(stamp)) return std::nullopt;
  a.stamp = std::move(stamp);
  return a;
}

std::vector<RetainedArchive> ListRetainedArchives(const std::string& backupFolder, const StampReader& readStamp) {
  std::vector<RetainedArchive> out;
  StringList files;
  const std::string folder = AddTrailingPathDelimiter(backupFolder);
  ListFilesInFolder(folder, files, " .zip", false);
  for (const std::string& path : files) {
    std::optional<RetainedArchive> a = ParseRetainedName(path.substr(folder.size()));
    if (!a) continue;
    std::error_code ec;
    const fs::path native = PathFromUtf8(path);
    if (!fs::is_regular_file(fs::status(native, ec))) continue;
    a->path = path;
    const auto size = fs::file_size(native, ec);
    a->size = ec ? 0 : static_cast<int64_t>(size);
    std::optional<int64_t> time = readStamp ? readStamp(a->stamp) : std::nullopt;
    if (!time) {
      const fs::file_time_type written = fs::last_write_time(native, ec);
      time = ec ? 0 : fileTimeMs(written);
    }
    a->timeMs = *time;
    out.push_back(std::move(*a));
  }
  return out;
}

std::vector<RetainedArchive> PlanPrune(const std::vector<RetainedArchive>& archives, const RetentionSettings& settings,
                                       const std::string& protect, const std::optional<PruneGroup>& only) {
  std::map<std::pair<int, int32_t>, std::vector<const RetainedArchive*>> groups;
  for (const RetainedArchive& a : archives) {
    if (only && (a.kind != only->kind || a.pilot != only->pilot)) continue;
    if (settings.keepOf(a.kind) <= 0) continue;
    groups[{static_cast<int>(a.kind), a.pilot}].push_back(&a);
  }
  std::vector<RetainedArchive> plan;
  for (auto& [group, members] : groups) {
    const auto keep = static_cast<size_t>(settings.keepOf(members.front()->kind));
    std::sort(members.begin(), members.end(),
              [](const RetainedArchive* a, const RetainedArchive* b) { return newerFirst(*a, *b); });
    // The archive just written stays even when its stamp sorts it among the old ones (a clock put
    // back): then it is kept beside the newest, which are not given up for it.
    for (size_t i = keep; i < members.size(); ++i)
      if (protect.empty() || members[i]->path != protect) plan.push_back(*members[i]);
  }
  return plan;
}

PruneResult RemoveArchives(const std::vector<RetainedArchive>& plan) {
  PruneResult result;
  for (const RetainedArchive& a : plan) {
    if (RemoveFile(a.path)) {
      result.removed.push_back(a.path);
      result.freedBytes += a.size;
    } else {
      result.failed.push_back(a.path);
    }
  }
  return result;
}

PruneResult PruneAfterArchive(const std::string& backupFolder, RetainedKind kind, int32_t pilot,
                              const std::string& archive, bool written, const RetentionSettings& settings,
                              const StampReader& readStamp) {
  if (!written || archive.empty() || settings.keepOf(kind) <= 0) return {};
  const bool piloted = kind == RetainedKind::Daily || kind == RetainedKind::AfterFlight;
  const std::vector<RetainedArchive> archives = ListRetainedArchives(backupFolder, readStamp);
  // Only when the folder holds the new archive under its own name: anything else means the name or
  // the folder is not what this code thinks, and nothing is removed on a guess. Compared as paths:
  // on Windows "C:/Backups/x.zip" and the listing's "C:\Backups\x.zip" are the same file.
  const std::filesystem::path made = PathFromUtf8(archive);
  const auto it = std::find_if(archives.begin(), archives.end(), [&](const RetainedArchive& a) {
    return PathFromUtf8(a.path) == made && a.kind == kind && (!piloted || a.pilot == pilot);
  });
  if (it == archives.end()) return {};
  return RemoveArchives(PlanPrune(archives, settings, it->path, PruneGroup{kind, piloted ? pilot : -1}));
}

bool LowBackupSpace(int64_t freeBytes, int64_t lastDailyBytes) {
  if (freeBytes < 0) return false;
  return freeBytes < kLowBackupSpaceBytes || (lastDailyBytes > 0 && freeBytes < 2 * lastDailyBytes);
}

}  // namespace orbitra
