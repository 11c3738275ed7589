/*
 * Reads, writes and deletes the named value under the per-user Run key, and treats the value of
 * the same name under StartupApproved\Run as Task Manager's on/off mark. RunKeyStarts consults
 * that mark, and SetRunKey and RemoveRunKey delete it, so the Run value alone decides. Failures
 * become std::runtime_error through failure, which appends the system's message text.
 */
#include "desktop/RunKey.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace orbitra {

namespace {

const wchar_t* const kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t* const kApprovedKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// FormatMessageA allocates the text, which LocalFree releases; trailing line breaks and spaces are
// cut so the message ends right after "what: reason". When no text is found, what alone is the
// message.
std::runtime_error failure(const char* what, LSTATUS status) {
  std::string message = what;
  char* text = nullptr;
  if (FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(status), 0, reinterpret_cast<char*>(&text), 0, nullptr) &&
      text) {
    message += ": ";
    message += text;
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
      message.pop_back();
  }
  return std::runtime_error(message);
}

// Removes the value name under key; a missing key or value is no failure.
LSTATUS deleteValue(const wchar_t* key, const std::wstring& name) {
  HKEY handle = nullptr;
  LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, &handle);
  // A missing key has no value to remove, so it counts as done, as a missing value does below.
  if (status == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (status != ERROR_SUCCESS) return status;
  status = RegDeleteValueW(handle, name.c_str());
  RegCloseKey(handle);
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

}  // namespace

bool RunKeyStarts(const std::wstring& name) {
  // Only existence and a string type are checked here; a value of another type counts as no entry.
  if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, name.c_str(), RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ, nullptr, nullptr,
                   nullptr) != ERROR_SUCCESS)
    return false;
  // The mark's first byte is even when the entry is on (2, or 6 when turned back on), odd when off.
  BYTE mark[12] = {};
  DWORD size = sizeof mark;
  if (RegGetValueW(HKEY_CURRENT_USER, kApprovedKey, name.c_str(), RRF_RT_REG_BINARY, nullptr, mark, &size) ==
          ERROR_SUCCESS &&
      size > 0)
    return (mark[0] & 1) == 0;
  // No readable mark means the entry was never turned off there.
  return true;
}

void SetRunKey(const std::wstring& name, const std::wstring& commandLine) {
  HKEY handle = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr);
  if (status != ERROR_SUCCESS) throw failure("Cannot open the Run key", status);
  // The byte count includes the terminating null; a 10-character line takes 22 bytes.
  const auto bytes = static_cast<DWORD>((commandLine.size() + 1) * sizeof(wchar_t));
  status = RegSetValueExW(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(commandLine.c_str()), bytes);
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS) throw failure("Cannot write the Run key", status);
  // Turned on here means on, whatever Task Manager was told before.
  deleteValue(kApprovedKey, name);
}

void RemoveRunKey(const std::wstring& name) {
  const LSTATUS status = deleteValue(kRunKey, name);
  if (status != ERROR_SUCCESS) throw failure("Cannot remove the Run key's value", status);
  deleteValue(kApprovedKey, name);
}

}  // namespace orbitra
