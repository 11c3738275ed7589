// orbitra-cli as scripts use it: the real binary, its exit codes, its messages and its JSON.

#include "TestData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using orbitra::test::dataPath;

namespace {

// Outcome of one run; exitCode stays -1 and both outputs stay empty when the process did not
// finish normally.
struct Run {
  int exitCode = -1;
  QByteArray out, err;
};

// Runs the built binary at ORBITRA_CLI_PATH and waits up to 30 seconds; a timeout or crash returns
// the default Run, so exit-code checks fail instead of the test hanging.
Run runCli(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(ORBITRA_CLI_PATH), args);
  Run r;
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) return r;
  r.exitCode = p.exitCode();
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

// Warns with the parse error and the first 200 bytes of output; on failure the returned object is
// empty, so each later lookup yields a default and the comparison fails visibly.
QJsonObject parse(const QByteArray& out) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
  if (error.error != QJsonParseError::NoError) qWarning() << error.errorString() << out.left(200);
  return doc.object();
}

// Replaces the fixture's first line with pilot, keeping everything from the first CRLF on;
// anyBytesGiveValidJson reads that line back as PilotName.
QByteArray fixtureWithPilot(const QByteArray& pilot) {
  QByteArray bytes = orbitra::test::readAll(dataPath("savedata.txt"));
  return pilot + bytes.mid(bytes.indexOf("\r\n"));
}

}  // namespace

class TestCli : public QObject {
  Q_OBJECT
  QTemporaryDir fTemp;

 private Q_SLOTS:
  void initTestCase() { QVERIFY(fTemp.isValid()); }

  // Exit codes by kind: 0 success or help, 1 bad command line, 2 file missing or too short, 3 a
  // line that cannot be parsed. Messages are substrings of stderr with lines counted from 0; an
  // empty message matches any stderr.
  void exitCodes_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");  // part of stderr
    QTest::newRow("read") << QStringList{"state", dataPath("savedata.txt")} << 0 << QString();
    QTest::newRow("missing") << QStringList{"state", dataPath("no-such-savedata.txt")} << 2 << "file not found";
    QTest::newRow("191 lines") << QStringList{"state", dataPath("savedata-short.txt")} << 2 << "shorter than 192 lines";
    QTest::newRow("bad integer line") << QStringList{"state", dataPath("savedata-bad-integer.txt")} << 3
                                      << "Line 13 (counted from 0) of the game's export file: \"12a\"";
    QTest::newRow("bad cash") << QStringList{"state", dataPath("savedata-bad-cash.txt")} << 3
                              << "Line 2 (counted from 0) of the game's export file: \"12,34x,678\"";
    QTest::newRow("bad bay count") << QStringList{"state", dataPath("savedata-bad-bay.txt")} << 3 << "Line 4 ";
    QTest::newRow("no command") << QStringList{} << 1 << "Usage:";
    QTest::newRow("no path") << QStringList{"state"} << 1 << "missing PATH";
    QTest::newRow("two paths") << QStringList{"state", "a", "b"} << 1 << "too many arguments";
    QTest::newRow("unknown command") << QStringList{"status", "x"} << 1 << "unknown command status";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 1 << "unknown option";
    QTest::newRow("help") << QStringList{"--help"} << 0 << QString();
  }
  void exitCodes() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Run r = runCli(args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    // A failing run prints nothing to stdout, so a script never reads a partial result.
    if (exitCode != 0) QVERIFY(r.out.isEmpty());
  }

  // The usage line names every list of the ledger.
  void usageNamesTheLedgerLists() {
    const Run r = runCli({"--help"});
    QVERIFY2(r.out.contains("orbitra-cli ledger sessions|trades|runs|summary "), r.out.constData());
  }

  void version() {
    const Run r = runCli({"--version"});
    QCOMPARE(r.exitCode, 0);
    // Exactly the program name, the version the build was given and one newline.
    QCOMPARE(r.out, QByteArray("orbitra-cli " ORBITRA_VERSION "\n"));
  }

  void stateOfFixture() {
    const Run r = runCli({"state", dataPath("savedata.txt")});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject root = parse(r.out);
    const QJsonObject player = root["Player"].toObject();
    QCOMPARE(player["PilotName"].toString(), "Mara Quillon");
    QCOMPARE(player["Cash"].toInteger(), 12345678);
    QCOMPARE(player["Faction"].toString(), "Alliance");
    QCOMPARE(player["Pos"].toObject()["Line16"].toInt(), 12);
    QCOMPARE(player["CivilianRank"].toObject()["Name"].toString(), "Expert");
    QCOMPARE(player["CivilianRank"].toObject()["Index"].toInt(), 5);
    QCOMPARE(player["MilitaryRank"].toObject()["Name"].toString(), "Lieutenant Junior Grade");
    QCOMPARE(player["MilitaryRank"].toObject()["Index"].toInt(), 2);

    const QJsonObject cargo = root["Cargo"].toObject();
    QCOMPARE(cargo["SlotCount"].toInt(), 6);
    const QJsonArray bays = cargo["Bays"].toArray();
    // Ten bays are listed although SlotCount is 6.
    QCOMPARE(bays.size(), 10);
    QCOMPARE(bays[2].toObject()["Code"].toString(), "meds");
    QCOMPARE(bays[2].toObject()["Count"].toInt(), 7);
    QCOMPARE(bays[2].toObject()["Name"].toString(), "Medical Supplies");
    QCOMPARE(bays[2].toObject()["ImageIndex"].toInt(), 1);
    QCOMPARE(bays[9].toObject()["ImageIndex"].toInt(), -1);

    const QJsonObject build = root["ShipBuild"].toObject();
    QCOMPARE(build["Hull"].toString(), "Paladin");
    QCOMPARE(build["HullImageIndex"].toInt(), 29);
    QCOMPARE(build["HullType"].toString(), "civilian");
    QCOMPARE(build["HullIsMilitary"].toBool(), false);
    QVERIFY(build["HullDescription"].toString().startsWith("The Paladin frame is designed"));
    QCOMPARE(build["FuelLimit"].toInt(), 120);
    QCOMPARE(build["SecWep"].toArray().size(), 8);
    QCOMPARE(build["Equip"].toArray()[0].toString(), "Fuel Processor");
    QCOMPARE(build["EngineClassName"].toString(), "Neptune MK I Engine");

    QCOMPARE(root["FlagGroups"].toArray().size(), 13);
    QCOMPARE(root["FlagGroups"].toArray()[0].toObject()["Flag"].toBool(), true);
    QCOMPARE(root["Line167Value"].toInt(), 250);
    QCOMPARE(root["Line101"].toInt(), 733);

    const QJsonObject economy = root["Economy"].toObject();
    QCOMPARE(economy["Line168"].toInt(), 42);
    const QJsonArray items = economy["Prices"].toObject()["Items"].toArray();
    QCOMPARE(items.size(), 27);
    // Items are indexed by slot: element 23 reports Slot 23.
    const QJsonObject radt = items[23].toObject();
    QCOMPARE(radt["Slot"].toInt(), 23);
    QCOMPARE(radt["Code"].toString(), "RADT");
    QCOMPARE(radt["Price"].toInt(), 456);
    QCOMPARE(radt["ImageIndex"].toInt(), 24);  // the commodity table has them the other way round
    QCOMPARE(radt["Name"].toString(), "Radio Transmitters");
    // Offsets may be negative.
    QCOMPARE(items[3].toObject()["Offset"].toInt(), -5);
  }

  // The shape is a contract with scripts: keys and their order stay put.
  void topLevelKeysInOrder() {
    const Run r = runCli({"state", dataPath("savedata.txt")});
    QCOMPARE(r.exitCode, 0);
    QStringList keys;
    // Top-level keys are the lines indented exactly two spaces and then a quote; nested keys are
    // indented further and skipped, so this relies on pretty-printed output with a two-space
    // indent.
    for (const QByteArray& line : r.out.split('\n'))
      if (line.startsWith("  \"")) keys << QString::fromUtf8(line.mid(3, line.indexOf('"', 3) - 3));
    QCOMPARE(keys, (QStringList{"Path", "Player", "PlayerShip", "Cargo", "ShipBuild", "FlagGroups", "Line102",
                                "Line103", "Line104", "Line99", "Line100", "Line101", "Line167Value", "Economy"}));
  }

  void profileFolder() {
    const QString folder = fTemp.filePath("profile");
    QVERIFY(orbitra::test::writeAll(folder + "/savedata.txt", orbitra::test::readAll(dataPath("savedata.txt"))));
    const Run r = runCli({"state", folder});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(parse(r.out)["Path"].toString(), folder + "/savedata.txt");
    // Given a folder, the tool reads savedata.txt inside it and reports that file as Path; a
    // folder without it fails like a missing file.
    const Run empty = runCli({"state", fTemp.path()});  // a folder without the file
    QCOMPARE(empty.exitCode, 2);
    QVERIFY(empty.err.contains("file not found"));
  }

  // Whatever bytes the game writes, the output is valid JSON.
  void anyBytesGiveValidJson_data() {
    QTest::addColumn<QByteArray>("pilot");
    QTest::addColumn<QString>("expected");
    QTest::newRow("UTF-8") << QByteArray("Zo\xC3\xAB") << QString::fromUtf8("Zo\xC3\xAB");
    QTest::newRow("Latin-1") << QByteArray("Zo\xEB") << QString::fromUtf8("Zo\xC3\xAB");
    // Each byte of an overlong UTF-8 sequence becomes its own Latin-1 character.
    QTest::newRow("overlong UTF-8 is Latin-1") << QByteArray("\xC0\xAF") << QString::fromUtf8("\xC3\x80\xC2\xAF");
    // The explicit length keeps the NUL; NUL, control bytes, quote and backslash must all survive
    // escaping into the JSON string.
    QTest::newRow("NUL and control bytes") << QByteArray("a\0b\x01\"\\", 6) << QString::fromUtf8("a\0b\x01\"\\", 6);
  }
  void anyBytesGiveValidJson() {
    QFETCH(QByteArray, pilot);
    QFETCH(QString, expected);
    // One file per data row, named from the row's tag.
    const QString path = fTemp.filePath(QString("pilot-%1.txt").arg(QTest::currentDataTag()));
    QVERIFY(orbitra::test::writeAll(path, fixtureWithPilot(pilot)));
    const Run r = runCli({"state", path});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(parse(r.out)["Player"].toObject()["PilotName"].toString(), expected);
  }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
