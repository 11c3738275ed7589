#pragma once
// The realistic export file (tests/data/savedata.txt, its 192 lines) with lines changed per test,
// written back with the game's CR LF line ends.

#include "TestData.h"

#include <QByteArray>
#include <QList>

namespace orbitra::test {

struct SaveData {
  QList<QByteArray> lines;
  SaveData() {
    lines = readAll(dataPath(QStringLiteral("savedata.txt"))).split('\n');
    for (QByteArray& l : lines)
      if (l.endsWith('\r')) l.chop(1);
    while (lines.size() > 192) lines.removeLast();
  }
  SaveData& set(int line, const QByteArray& text) {
    lines[line] = text;
    return *this;
  }
  SaveData& cash(qint64 value) { return set(2, QByteArray::number(value)); }
  // A hold of slotCount bays holding the given "CODE - count" lines from bay 1 on, the rest empty.
  SaveData& hold(int slotCount, const QList<QByteArray>& bays) {
    set(77, QByteArray::number(slotCount));
    for (int i = 0; i < 10; ++i) set(3 + i, i < bays.size() ? bays[i] : QByteArray());
    return *this;
  }
  QByteArray bytes() const { return lines.join("\r\n") + "\r\n"; }
};

}  // namespace orbitra::test
