#include "files/NativeFile.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
// windows.h first: these need its types.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace fs = std::filesystem;

namespace orbitra {

fs::path PathFromUtf8(std::string_view utf8) {
#ifdef _WIN32
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
#else
  return fs::path(std::string(utf8));
#endif
}

std::string Utf8FromPath(const fs::path& path) {
#ifdef _WIN32
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
#else
  return path.string();
#endif
}

#ifdef _WIN32

namespace {

std::string Utf8FromWide(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  text.resize(static_cast<size_t>(size - 1));
  return text;
}

int errnoFrom(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}

std::FILE* openNative(const std::string& utf8Path, DWORD access, DWORD share, DWORD creation, int flags,
                      const char* mode) {
  const fs::path path = PathFromUtf8(utf8Path);
  HANDLE handle = CreateFileW(path.c_str(), access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = errnoFrom(GetLastError());
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd == -1) {
    CloseHandle(handle);
    errno = EIO;
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, mode);
  if (!file) {
    const int err = errno;
    _close(fd);
    errno = err;
  }
  return file;
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return args;
}

// This is where every read of a game file opens (the export file, pilot files, the news log,
// templates, the files a backup copies). The game rewrites its files while we read them, on
// Windows by writing a new file and renaming it over the old one; without delete sharing our open
// handle would make that rename fail in the game. A file the game holds exclusively fails here
// with EBUSY, which the callers take as "not read this time".
std::FILE* OpenForReading(const std::string& utf8Path) {
  return openNative(utf8Path, GENERIC_READ, ShareAll, OPEN_EXISTING, _O_RDONLY, "rb");
}

std::FILE* CreateNewForWriting(const std::string& utf8Path, bool) {
  return openNative(utf8Path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW, _O_WRONLY, "wb");
}

bool CreateOwnerOnlyFolder(const std::string& utf8Path) {
  std::error_code ec;
  return fs::create_directory(PathFromUtf8(utf8Path), ec) && !ec;
}

// Files in the per-user profile are the user's own; the read-only flag is all there is to see here.
bool OthersMayRead(const std::string&) { return false; }

bool RestrictToOwner(const std::string&) { return true; }

std::FILE* OpenForUpdate(const std::string& utf8Path) {
  return openNative(utf8Path, GENERIC_READ | GENERIC_WRITE, ShareAll, OPEN_EXISTING, _O_RDWR, "rb+");
}

// The only permission Windows keeps with a file is "read-only", and a read-only target refuses to
// be replaced anyway; copying it would only leave a temporary file nobody can delete.
void KeepPermissions(const std::string&, const std::string&) {}

std::string RenameOver(const std::string& source, const std::string& target) {
  const fs::path from = PathFromUtf8(source);
  const fs::path to = PathFromUtf8(target);
  // Windows refuses to replace a read-only file; asked first, the player gets the reason rather
  // than "access denied" after the retries (and Wine, run as root, would replace it).
  const DWORD attributes = GetFileAttributesW(to.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return "the file is read-only";
  constexpr int Tries = 5;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
    const DWORD error = GetLastError();
    // A virus scanner or indexer opens a new file for a moment, which shows as one of these.
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
    if (!held || attempt == Tries) return std::error_code(errnoFrom(error), std::generic_category()).message();
    Sleep(80);
  }
}

#else

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

std::FILE* OpenForReading(const std::string& utf8Path) { return std::fopen(utf8Path.c_str(), "rb"); }

std::FILE* CreateNewForWriting(const std::string& utf8Path, bool ownerOnly) {
  const int fd = ::open(utf8Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    const int err = errno;
    ::close(fd);
    errno = err;
  }
  return file;
}

bool CreateOwnerOnlyFolder(const std::string& utf8Path) { return ::mkdir(utf8Path.c_str(), 0700) == 0; }

bool OthersMayRead(const std::string& utf8Path) {
  struct stat st {};
  return ::stat(utf8Path.c_str(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

bool RestrictToOwner(const std::string& utf8Path) {
  struct stat st {};
  return ::stat(utf8Path.c_str(), &st) == 0 && ::chmod(utf8Path.c_str(), st.st_mode & S_IRWXU) == 0;
}

std::FILE* OpenForUpdate(const std::string& utf8Path) { return std::fopen(utf8Path.c_str(), "rb+"); }

void KeepPermissions(const std::string& source, const std::string& target) {
  std::error_code ec;
  const fs::file_status old = fs::status(source, ec);
  if (!ec && fs::is_regular_file(old)) fs::permissions(target, old.permissions(), ec);
}

std::string RenameOver(const std::string& source, const std::string& target) {
  std::error_code ec;
  fs::rename(source, target, ec);
  return ec ? ec.message() : std::string();
}

#endif

}  // namespace orbitra
