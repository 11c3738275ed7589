#include "platform/windows/WindowsPlatform.h"

#include <QDir>
#include <QFileInfo>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// After <windows.h>, which defines the types they use; a group of their own so include sorting keeps them there.
#include <mmsystem.h>
#include <shellapi.h>

#include <string>

namespace orbitra {

namespace {
std::wstring wide(const QString& text) { return text.toStdWString(); }
}  // namespace

bool WindowsPlatform::shellOpen(const QString& target) {
  const std::wstring file = wide(target);
  const HINSTANCE result = ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

QString WindowsPlatform::shellFolder(const QString& name) {
  const std::wstring value = wide(name);
  wchar_t buffer[MAX_PATH * 4];
  DWORD size = sizeof buffer;
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                   value.c_str(), RRF_RT_REG_SZ, nullptr, buffer, &size);
  if (status != ERROR_SUCCESS) return QStringLiteral("\\");
  return QString::fromWCharArray(buffer) + QLatin1Char('\\');
}

QString WindowsPlatform::windowsFolder() {
  wchar_t buffer[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return QStringLiteral("C:\\Windows\\");
  return QString::fromWCharArray(buffer, static_cast<int>(length)) + QLatin1Char('\\');
}

void WindowsPlatform::playSoundFileChecked(const QString& path) {
  if (!QFileInfo(path).isFile()) return;
  const std::wstring file = wide(QDir::toNativeSeparators(path));
  if (!PlaySoundW(file.c_str(), nullptr, SND_FILENAME | SND_SYNC | SND_NODEFAULT))
    throw SoundError(QStringLiteral("%1: the sound cannot be played").arg(path).toStdString());
}

QString WindowsPlatform::userName() {
  wchar_t buffer[256 + 1];
  DWORD size = 256 + 1;
  if (!GetUserNameW(buffer, &size)) return QString();
  return nameWithin(QString::fromWCharArray(buffer), 20);
}

}  // namespace orbitra
