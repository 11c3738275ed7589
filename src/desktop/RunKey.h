#pragma once
// The login start on Windows: a value named after the program under the per-user Run key,
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run. Windows only.

#include <string>

namespace orbitra {

// Whether the value exists and starts its program at logon: Task Manager's start-up page turns a
// value off through the StartupApproved\Run key beside it without removing it.
bool RunKeyStarts(const std::wstring& name);

// Sets the value to commandLine and clears a turned-off mark; throws std::runtime_error with the
// system's reason when the key refuses.
void SetRunKey(const std::wstring& name, const std::wstring& commandLine);

// Removes the value (and its turned-off mark); nothing when it is missing. Throws std::runtime_error.
void RemoveRunKey(const std::wstring& name);

}  // namespace orbitra
