#include "platform/posix/PosixPlatform.h"

#include "config/SteamLibraries.h"
#include "platform/SettingsPaths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <pulse/error.h>
#include <pulse/sample.h>
#include <pulse/simple.h>
#include <sndfile.h>

#include <pwd.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace orbitra {

namespace {

QString withSeparator(QString folder) {
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// "http://x", "mailto:x", "steam://x", "file:///x"; not "C:\x" or a relative path.
bool looksLikeUrl(const QString& target) {
  const qsizetype colon = target.indexOf(QLatin1Char(':'));
  if (colon < 2) return false;
  for (qsizetype i = 0; i < colon; ++i) {
    const QChar c = target.at(i);
    if (!(c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.')))
      return false;
  }
  return target.at(0).isLetter();
}

}  // namespace

bool PosixPlatform::shellOpen(const QString& target) {
  const QString trimmed = target.trimmed();
  if (trimmed.isEmpty()) return false;
  if (looksLikeUrl(trimmed) && !QFileInfo::exists(trimmed)) return openWithDesktop(QUrl(trimmed));
  const QFileInfo info(trimmed);
  if (!info.exists()) return false;
  const QString path = info.absoluteFilePath();
  if (info.isFile() && info.suffix().compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0)
    return startWindowsExecutable(path);
  if (info.isFile() && info.isExecutable()) return startDetached(path, {}, QDir::currentPath());
  return openWithDesktop(QUrl::fromLocalFile(path));
}

bool PosixPlatform::startWindowsExecutable(const QString& path) {
  const QString wine = findProgram(QStringLiteral("wine"));
  if (!wine.isEmpty()) return startDetached(wine, {path}, QDir::currentPath());
  return openWithDesktop(QUrl::fromLocalFile(path));
}

bool PosixPlatform::openWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool PosixPlatform::startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder) {
  return QProcess::startDetached(program, arguments, workingFolder);
}

QString PosixPlatform::findProgram(const QString& name) { return QStandardPaths::findExecutable(name); }

QString PosixPlatform::shellFolder(const QString& name) {
  if (name.compare(QLatin1String("AppData"), Qt::CaseInsensitive) == 0)
    return withSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  if (name.compare(QLatin1String("Personal"), Qt::CaseInsensitive) == 0) {
    // The game keeps its profile in the Windows documents folder of its Proton prefix.
    if (const auto documents = FindProtonDocumentsFolder(toStdPath(QDir::homePath()))) return fromStdPath(*documents);
    return withSeparator(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  }
  return QStringLiteral("/");
}

QString PosixPlatform::windowsFolder() { return QStringLiteral("C:\\Windows\\"); }

namespace {

struct SoundFileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
struct SoundStreamFreer {
  void operator()(pa_simple* stream) const { pa_simple_free(stream); }
};

[[noreturn]] void throwSoundError(const QString& path, const char* reason) {
  throw SoundError(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(reason)).toStdString());
}

}  // namespace

void PosixPlatform::playSoundFileChecked(const QString& path) {
  if (!QFileInfo(path).isFile()) return;
  SF_INFO info{};
  const std::unique_ptr<SNDFILE, SoundFileCloser> file(sf_open(QFile::encodeName(path).constData(), SFM_READ, &info));
  if (!file) throwSoundError(path, sf_strerror(nullptr));
  if (info.channels < 1 || static_cast<unsigned>(info.channels) > PA_CHANNELS_MAX || info.samplerate <= 0 ||
      static_cast<unsigned>(info.samplerate) > PA_RATE_MAX)
    throwSoundError(path, "Unsupported number of channels or sample rate");
  pa_sample_spec sampleSpec;
  sampleSpec.format = PA_SAMPLE_FLOAT32NE;
  sampleSpec.rate = static_cast<uint32_t>(info.samplerate);
  sampleSpec.channels = static_cast<uint8_t>(info.channels);
  // A short buffer (100 ms): with the server's default of two seconds, a sink that follows its
  // clients' latency would hold a short alert back and the call would last far longer than the sound.
  pa_buffer_attr buffer;
  buffer.maxlength = static_cast<uint32_t>(-1);
  buffer.tlength = static_cast<uint32_t>(pa_usec_to_bytes(100 * 1000, &sampleSpec));
  buffer.prebuf = static_cast<uint32_t>(-1);
  buffer.minreq = static_cast<uint32_t>(-1);
  buffer.fragsize = static_cast<uint32_t>(-1);
  int error = 0;
  // Without a sound server this fails within milliseconds ("Connection refused").
  const std::unique_ptr<pa_simple, SoundStreamFreer> stream(
      pa_simple_new(nullptr, "Orbitra", PA_STREAM_PLAYBACK, nullptr, "Alert", &sampleSpec, nullptr, &buffer, &error));
  if (!stream) throwSoundError(path, pa_strerror(error));
  constexpr sf_count_t kFrames = 4096;
  std::vector<float> samples(static_cast<size_t>(kFrames * info.channels));
  sf_count_t frames;
  while ((frames = sf_readf_float(file.get(), samples.data(), kFrames)) > 0)
    if (pa_simple_write(stream.get(), samples.data(), static_cast<size_t>(frames * info.channels) * sizeof(float),
                        &error) < 0)
      throwSoundError(path, pa_strerror(error));
  if (sf_error(file.get()) != SF_ERR_NO_ERROR) throwSoundError(path, sf_strerror(file.get()));
  // Returns when the last sample has been played.
  if (pa_simple_drain(stream.get(), &error) < 0) throwSoundError(path, pa_strerror(error));
}

QString PosixPlatform::userName() {
  QString name = qEnvironmentVariable("USER");
  if (name.isEmpty())
    if (const passwd* pw = getpwuid(geteuid())) name = QString::fromLocal8Bit(pw->pw_name);
  return nameWithin(name, 20);
}

}  // namespace orbitra
