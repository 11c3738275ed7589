#pragma once
// Every service the program takes from the operating system and the desktop goes through this one
// interface, so the forms can be driven in tests by a fake that records what they asked for and
// answers questions from a script. The real implementation is chosen by CMake per platform.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

class QSystemTrayIcon;

namespace orbitra {

struct VersionInfo {
  QString productName;     // "Orbitra"
  QString fileVersion;     // "0.1.0.0"
  QString productVersion;  // "0.1.0"
  QString companyName;
  QString legalCopyright;
  QString fileDescription;
  QString comments;
};

// Raised by httpGet for a transport failure or a final status other than 200.
class DownloadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised by playSoundFileChecked for a wave file that cannot be played, with the reason.
class SoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // --- shell -----------------------------------------------------------------------------------
  // Opens a file, folder, executable or URL with its registered handler. The result is what the
  // desktop said; callers may ignore it.
  virtual bool shellOpen(const QString& target) = 0;
  // A per-user shell folder by its Windows name ("AppData", "Personal"), with a trailing
  // separator; only the separator when the folder is unknown.
  virtual QString shellFolder(const QString& name) = 0;
  // The Windows folder (only its drive is used, for the default game paths).
  virtual QString windowsFolder() = 0;
  // Full path of the running executable.
  virtual QString programFile() = 0;

  // --- time --------------------------------------------------------------------------------------
  virtual QDateTime now() = 0;
  // Milliseconds on a clock that the player's or the network's changes to the wall clock never
  // move: for durations and the order of events, never for dates.
  virtual int64_t monotonicMs();
  // Blocks the GUI thread for ms milliseconds (tests: no wait at all).
  virtual void pause(int ms) = 0;
  // "Let pending messages run": one pass of the event loop.
  virtual void processEvents() = 0;

  // The user's regional short-date and long-time formats as QDateTime format strings; the long time
  // carries no time-zone field (Windows' long time has none). By default those of QLocale().
  virtual QString shortDateFormat();
  virtual QString longTimeFormat();

  // --- sound ---------------------------------------------------------------------------------------
  // Plays a wave file to its end before returning; nothing when the file does not exist. Throws
  // SoundError when the file cannot be opened or decoded, or when no sound server takes the stream:
  // the settings dialog's play buttons tell the player so.
  virtual void playSoundFileChecked(const QString& path) = 0;
  // The same for alerts, where a sound that cannot be played is simply not heard. A missing file
  // named like one of Orbitra's own alert sounds (alert1.wav ... alert7.wav) is played from the
  // Sounds folder beside the running program.
  void playSoundFile(const QString& path);
  // The file playSoundFile plays for path.
  QString ownSoundInstead(const QString& path);

  // --- network -------------------------------------------------------------------------------------
  // HTTP(S) GET into target (deleted first). Follows redirects. Throws DownloadError on a transport
  // failure, a final status other than 200, a body over maxBytes or when timeoutMs runs out.
  virtual void httpGet(const QString& url, const QString& target, qint64 maxBytes = 64 * 1024,
                       int timeoutMs = 15000) = 0;

  // --- identity ------------------------------------------------------------------------------------
  virtual QString userName() = 0;
  virtual QString computerName() = 0;
  virtual QString tempFolder() = 0;  // with a trailing separator
  virtual VersionInfo versionInfo() = 0;

  // Claims the single-instance identifier for this process; false when another process holds it.
  virtual bool acquireSingleInstance(const QString& identifier) = 0;

  // --- user interaction ----------------------------------------------------------------------------
  // Whether the desktop shows tray icons right now (GNOME without an AppIndicator extension, for
  // one, does not). By default what Qt finds on the running desktop.
  // Bytes free for the user on the disk that holds folder; -1 when it cannot be told.
  virtual int64_t freeBytes(const QString& folder);
  virtual bool systemTrayAvailable();
  // Tray balloon without icon; returns at once. tray may be null (no tray on this desktop).
  virtual void showBalloon(QSystemTrayIcon* tray, const QString& title, const QString& text, int timeoutMs) = 0;
  // The warning dialog (modal).
  virtual void showWarning(const QString& caption, const QString& message) = 0;
  // A plain message box with one OK button (modal), captioned "Orbitra".
  virtual void showMessage(const QString& message) = 0;
  // The question dialog (modal); returns QDialogButtonBox-free codes: Yes, No or Cancel.
  enum class Answer { Yes, No, Cancel };
  virtual Answer ask(const QString& message) = 0;
  // File and folder pickers; an empty result means the user cancelled.
  virtual QString openFileName(const QString& title, const QString& dir, const QString& filter) = 0;
  virtual QString saveFileName(const QString& title, const QString& dir, const QString& filter,
                               const QString& defaultSuffix) = 0;
  virtual QString existingDirectory(const QString& title, const QString& dir) = 0;

  // --- desktop session -----------------------------------------------------------------------------
  // Whether the desktop starts Orbitra when the user logs in, as the system has it now (the player
  // may have changed it outside Orbitra). By default never.
  virtual bool startsAtLogin();
  // Has the desktop start command (the program, then its arguments) when the user logs in, or no
  // longer. Throws std::runtime_error with the reason when that cannot be done.
  virtual void setStartsAtLogin(bool start, const QStringList& command);
};

// A QDateTime format without its time-zone fields ("t" .. "tttt") and the blanks before them.
QString withoutTimeZone(const QString& format);

// The platform of this build (POSIX desktop or Windows).
std::unique_ptr<Platform> createSystemPlatform();

}  // namespace orbitra
