#pragma once
// Running the outside tools the backup tests hold archives to (unzip, Python's zipfile), and making
// archives with Python's zipfile, damaged on purpose where a test asks for it.

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace orbitra::test {

struct Run {
  int code = -1;
  QByteArray output;
};

// A program's exit code and its output and errors together; code -1 when it did not start, crashed
// or took longer than a minute.
inline Run run(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, arguments);
  if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) return {};
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll()};
}

// Debian's own interpreter, which setup-deps installs, when there is one (a wrapper earlier in PATH
// may take a second to start).
inline QString python() {
  return QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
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
