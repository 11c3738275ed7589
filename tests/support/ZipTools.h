#pragma once
// Running the outside tools the backup tests hold archives to (unzip, Python's zipfile), and making
// archives with Python's zipfile, damaged on purpose where a test asks for it.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace orbitra::test {

struct Run {
  int code = -1;
  QByteArray output;
};

// Where an outside program is: on the PATH, or, for a Windows build run under Wine, the build
// machine's own copy, which Wine starts too (drive Z: is the build machine's root). Empty when
// there is none.
inline QString tool(const QString& name) {
  const QString found = QStandardPaths::findExecutable(name);
  if (!found.isEmpty()) return found;
#ifdef _WIN32
  const QString host = QStringLiteral("Z:/usr/bin/") + name;
  if (QFileInfo::exists(host)) return host;
#endif
  return {};
}

#ifdef _WIN32
// The build machine's path of a Windows path under Wine (Wine's kernel32 tells); anything that is
// not an absolute Windows path, or any path when not under Wine, unchanged. An entry note of
// makeZip ("name=content") is never a path, even when its name is one.
inline QString unixPathOf(const QString& path) {
  const bool absolute = path.size() > 2 && path.at(1) == QLatin1Char(':') &&
                        (path.at(2) == QLatin1Char('/') || path.at(2) == QLatin1Char('\\')) &&
                        !path.contains(QLatin1Char('='));
  using Convert = char*(WINAPI*)(const wchar_t*);
  static const auto convert = reinterpret_cast<Convert>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!absolute || !convert) return path;
  const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
  char* unixPath = convert(native.c_str());
  if (!unixPath) return path;
  const QString out = QString::fromUtf8(unixPath);
  HeapFree(GetProcessHeap(), 0, unixPath);
  return out;
}
#endif

// A program's exit code and its output and errors together; code -1 when it did not start, crashed
// or took longer than a minute.
inline Run run(const QString& program, const QStringList& arguments, const QString& workingDirectory = {}) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.setWorkingDirectory(workingDirectory);
#ifdef _WIN32
  // A build machine's program under Wine reads the paths of its own system, and Wine gives no
  // handle to wait on for it: a shell of the build machine runs it, and writes its output and, last,
  // its exit code into files that are waited for here.
  if (program.startsWith(QLatin1String("Z:/usr/bin/"))) {
    QTemporaryDir exchange;
    if (!exchange.isValid()) return {};
    const QString output = exchange.filePath(QStringLiteral("output")),
                  code = exchange.filePath(QStringLiteral("code"));
    QStringList shellArguments{
        QStringLiteral("-c"),
        QStringLiteral("cd \"$1\" || exit; out=$2 code=$3; shift 3; \"$@\" >\"$out\" 2>&1; echo $? >\"$code.new\"; "
                       "mv \"$code.new\" \"$code\""),
        QStringLiteral("sh"),
        workingDirectory.isEmpty() ? QStringLiteral("/") : unixPathOf(QDir(workingDirectory).absolutePath()),
        unixPathOf(output),
        unixPathOf(code),
        program.mid(2)};
    for (const QString& a : arguments) shellArguments << unixPathOf(a);
    if (!QProcess::startDetached(QStringLiteral("Z:/bin/sh"), shellArguments)) return {};
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(code)) {
      if (waited.elapsed() > 60000) return {};
      QThread::msleep(20);
    }
    QFile codeFile(code), outputFile(output);
    if (!codeFile.open(QIODevice::ReadOnly) || !outputFile.open(QIODevice::ReadOnly)) return {};
    return {codeFile.readAll().trimmed().toInt(), outputFile.readAll()};
  }
#endif
  p.start(program, arguments);
  if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) return {};
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll()};
}

// Debian's own interpreter, which setup-deps installs, when there is one (a wrapper earlier in PATH
// may take a second to start).
inline QString python() {
#ifdef _WIN32
  const QString found = tool(QStringLiteral("python3"));
  return found.isEmpty() ? QStringLiteral("python3") : found;
#else
  return QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
#endif
}

// The entry names of an archive in central-directory order, as Python's zipfile reads them.
inline QStringList pythonZipNames(const QString& archive) {
  const Run r =
      run(python(), {"-c", "import sys, zipfile; print('\\n'.join(zipfile.ZipFile(sys.argv[1]).namelist()))", archive});
  return QString::fromUtf8(r.output).split('\n', Qt::SkipEmptyParts);
}

// Makes an archive with Python's zipfile: each entry is "name=content", "link:name=target" (a
// symbolic-link entry), "crc:name=content" (stored with a wrong CRC in both headers) or
// "flip:name=content" (the compressed bytes damaged).
inline const char* const kMakeZip = R"PY(
import sys, zipfile, struct, zlib
path = sys.argv[1]
damage = []
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    for entry in sys.argv[2:]:
        kind = ''
        for k in ('link:', 'crc:', 'flip:'):
            if entry.startswith(k):
                kind, entry = k[:-1], entry[len(k):]
        name, _, content = entry.partition('=')
        info = zipfile.ZipInfo(name, date_time=(2024, 12, 14, 14, 5, 32))
        info.compress_type = zipfile.ZIP_DEFLATED
        if kind == 'link':
            info.create_system = 3
            info.external_attr = (0o120777 << 16)
        z.writestr(info, content.encode() * (50 if kind == 'flip' else 1))
        if kind in ('crc', 'flip'):
            damage.append((kind, name))
data = bytearray(open(path, 'rb').read())
with zipfile.ZipFile(path) as z:
    for kind, name in damage:
        info = z.getinfo(name)
        off = info.header_offset
        if kind == 'crc':
            wrong = struct.pack('<I', (info.CRC ^ 0xFFFFFFFF) & 0xFFFFFFFF)
            data[off + 14:off + 18] = wrong
            pos = 0
            while True:
                pos = data.find(b'PK\x01\x02', pos)
                if pos < 0: break
                nlen = struct.unpack('<H', data[pos + 28:pos + 30])[0]
                if bytes(data[pos + 46:pos + 46 + nlen]) == name.encode():
                    data[pos + 16:pos + 20] = wrong
                pos += 4
        else:
            nlen, xlen = struct.unpack('<HH', data[off + 26:off + 30])
            start = off + 30 + nlen + xlen
            data[start + 2] ^= 0x55
open(path, 'wb').write(bytes(data))
)PY";

inline void makeZip(const QString& archive, const QStringList& entryNotes) {
  const Run r = run(python(), QStringList{"-c", kMakeZip, archive} + entryNotes);
  QVERIFY2(r.code == 0, r.output.constData());
}

}  // namespace orbitra::test
