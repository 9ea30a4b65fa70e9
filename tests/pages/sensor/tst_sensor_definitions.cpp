// The sensor definitions file: each accepted line shape, the lines that are skipped,
// the lookups, the shipped file, and a broken or missing file (one warning, nothing lost
// that could be read, every model falling back to its formula).

#include "pages/sensor/SensorDefinitions.h"

#include "TestEnvironment.h"
#include "WarningCatcher.h"

#include "device/GlobalState.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QtTest>

using Entries = QVector<QPair<QString, int>>;
// Lets Qt Test keep the list in a QVariant, which addColumn() and QFETCH need for a type of our
// own.
Q_DECLARE_METATYPE(Entries)

namespace {
// Joins the parallel Names and Values lists by index, so one QCOMPARE checks names, values, order
// and length together. Values must be at least as long as Names.
Entries EntriesOf(const SensorDefinitions& read)
{
    Entries entries;
    for (int k = 0; k < read.Names.size(); ++k)
        entries << qMakePair(read.Names[k], read.Values[k]);
    return entries;
}

// Writes the file into the environment's directory and then points AppPaths there, so the next
// LoadSensorDefinitions() reads it. A failed QVERIFY returns from this helper only; the calling
// test runs on.
void WriteDefinitions(const kvtest::TestEnvironment& env, const QByteArray& bytes)
{
    QFile file(env.AppDir() + QStringLiteral("/driver_sensor.h"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    platform::AppPaths::setAppDirForTesting(env.AppDir());
}
} // namespace

class SensorDefinitionsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void parse_data();
    void parse();
    void carriageReturnsReadAsLineFeeds();
    void features_data();
    void features();
    void lookups();
    void shippedFileHasFeaturesOnly();
    void brokenFileWarnsOnceAndKeepsTheRest_data();
    void brokenFileWarnsOnceAndKeepsTheRest();
};

void SensorDefinitionsTest::init()
{
    // LoadSensorDefinitions() leaves its entries in these globals, so one test's table would
    // otherwise be seen by the next. The two lists are parallel and have to be emptied together.
    g_sensorDefineNames.clear();
    g_sensorDefineValues.clear();
}

void SensorDefinitionsTest::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("problems");

    // 0x031F is 3 * 256 + 31 = 799.
    QTest::newRow("tab value") << QByteArray("#define SENSOR_3955_DPI_800\t0x031F\n")
                               << Entries{{"SENSOR_3955_DPI_800", 799}} << 0;
    QTest::newRow("space value") << QByteArray("#define A 12\n") << Entries{{"A", 12}} << 0;
    QTest::newRow("hex after space") << QByteArray("#define A 0x1F\n") << Entries{{"A", 31}} << 0;
    // Without "0x" the text is read as decimal, so "1F" fails. The entry stays with value 0 and a
    // problem is noted, so an unreadable number does not lose the name.
    QTest::newRow("hex without prefix") << QByteArray("#define A\t1F\n") << Entries{{"A", 0}} << 1;
    QTest::newRow("blanks around the value") << QByteArray("#define A\t 12\t\n") << Entries{{"A", 12}} << 0;
    // A value followed by a comment is read as decimal only: "0x10" becomes 0 with a problem,
    // while "7" in the next row is read normally.
    QTest::newRow("value and comment: decimal") << QByteArray("#define A\t0x10 //c\n") << Entries{{"A", 0}} << 1;
    QTest::newRow("value and comment") << QByteArray("#define A\t7 //c\n") << Entries{{"A", 7}} << 0;
    QTest::newRow("name and comment") << QByteArray("#define A //c\n") << Entries{{"A", 0}} << 0;
    // Three tokens separated by spaces are accepted without a closing line break. The next two
    // rows show that a plain value is not: there the last line is dropped and counted as a
    // problem.
    QTest::newRow("name and value, last line") << QByteArray("#define A //x") << Entries{{"A", 0}} << 0;
    QTest::newRow("tab value, last line cut") << QByteArray("#define B\t4\n#define A\t5") << Entries{{"B", 4}} << 1;
    QTest::newRow("space value, last line cut") << QByteArray("#define A 5") << Entries{} << 1;
    QTest::newRow("four tokens") << QByteArray("#define A 5 //c\n") << Entries{} << 1;
    // Only spaces separate tokens. With a tab after "#define" the whole line is a single token and
    // is skipped.
    QTest::newRow("one token") << QByteArray("#define\tA\t5\n") << Entries{} << 1;
    QTest::newRow("no value") << QByteArray("#define A\n#define B\t2\n") << Entries{{"B", 2}} << 1;
    // The first token of a three-token line is not checked, so an ordinary comment yields an entry
    // named after its middle word, with value 0 and no problem.
    QTest::newRow("three-word comment") << QByteArray("// a comment\n") << Entries{{"a", 0}} << 0;
    // The parser does not merge repeated names; choosing between them is left to the lookup, which
    // takes the first.
    QTest::newRow("duplicates kept") << QByteArray("#define A\t1\n#define A\t2\n") << Entries{{"A", 1}, {"A", 2}} << 0;
    QTest::newRow("other lines") << QByteArray("\n#pragma once\n  \n#ifndef X\n") << Entries{} << 0;
    // 4294967295 does not fit an int, so the value falls back to 0 like any other unreadable
    // number.
    QTest::newRow("overflow") << QByteArray("#define A\t0xFFFFFFFF\n") << Entries{{"A", 0}} << 1;
    QTest::newRow("empty") << QByteArray() << Entries{} << 1;
    // The length is given because the data holds a zero byte, where a plain C string would end.
    // The line still has three tokens, so its middle one, "A", is taken as a name.
    QTest::newRow("not text") << QByteArray("\xff\xfe#define\x00 A \x01\n", 15) << Entries{{"A", 0}} << 0;
}

void SensorDefinitionsTest::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Entries, entries);
    QFETCH(int, problems);
    const SensorDefinitions read = ParseSensorDefinitions(bytes);
    QCOMPARE(EntriesOf(read), entries);
    QCOMPARE(read.Problems.size(), problems);
}

// Each "\r\n" turns into two line breaks, and the blank line between them must add neither an
// entry nor a change to the lists. Four lines give three entries because the SUPPORT_RIPPLE line
// goes to Features instead.
void SensorDefinitionsTest::carriageReturnsReadAsLineFeeds()
{
    const QByteArray lf("#define A\t0x10\n#define B 3\n#define SUPPORT_RIPPLE\t3950\n#define C //x\n");
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    const SensorDefinitions a = ParseSensorDefinitions(lf);
    const SensorDefinitions b = ParseSensorDefinitions(crlf);
    QCOMPARE(EntriesOf(b), EntriesOf(a));
    QCOMPARE(EntriesOf(a).size(), 3);
    QCOMPARE(b.Features.Lists, a.Features.Lists);
    QCOMPARE(b.Features.Lists[2], QStringLiteral("3950"));
}

void SensorDefinitionsTest::features_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("feature");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("has");

    const QByteArray ripple("#define SUPPORT_RIPPLE\t3395,3950\n");
    QTest::newRow("listed") << ripple << int(SensorFeature::Ripple) << "3395,3950"
                            << "3950" << true;
    // The model is searched for as plain text within the list, not compared item by item, so "395"
    // matches inside "3395".
    QTest::newRow("substring") << ripple << int(SensorFeature::Ripple) << "3395,3950"
                               << "395" << true;
    QTest::newRow("case") << QByteArray("#define SUPPORT_LOD_CAL\tS312\n") << int(SensorFeature::LodCal) << "S312"
                          << "s312" << false;
    // An empty string is contained in any text, so before a model is known a listed feature counts
    // as present.
    QTest::newRow("no model yet") << ripple << int(SensorFeature::Ripple) << "3395,3950"
                                  << "" << true;
    QTest::newRow("other feature empty") << ripple << int(SensorFeature::FixLine) << ""
                                         << "3950" << false;
    // A feature line is accepted without its final line break, unlike a DPI entry with a tab
    // value.
    QTest::newRow("last line, no break") << QByteArray("#define SUPPORT_LOD_CAL\t3950") << int(SensorFeature::LodCal)
                                         << "3950"
                                         << "3950" << true;
    QTest::newRow("later line replaces") << QByteArray("#define SUPPORT_FIXLINE\t3395\n#define SUPPORT_FIXLINE\t3950\n")
                                         << int(SensorFeature::FixLine) << "3950"
                                         << "3395" << false;
    // A repeated key replaces the list only if it brings one; a bare key leaves "3950" in place.
    QTest::newRow("list missing keeps the earlier")
        << QByteArray("#define SUPPORT_MOTION_SYNC\t3950\n#define SUPPORT_MOTION_SYNC\n")
        << int(SensorFeature::MotionSync) << "3950"
        << "3950" << true;
    QTest::newRow("any first token") << QByteArray("x SUPPORT_MOUSEPAD_CAL\tOM76\n") << int(SensorFeature::MousepadCal)
                                     << "OM76"
                                     << "OM76" << true;
}

void SensorDefinitionsTest::features()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, feature);
    QFETCH(QString, list);
    QFETCH(QString, model);
    QFETCH(bool, has);
    const SensorDefinitions read = ParseSensorDefinitions(bytes);
    // The enum value doubles as the index into Lists, so the order of the enum and of the lists
    // must stay the same.
    QCOMPARE(read.Features.Lists[static_cast<size_t>(feature)], list);
    QCOMPARE(read.Features.Has(static_cast<SensorFeature>(feature), model), has);
    // Feature lines must not turn up among the DPI entries as well.
    QVERIFY(read.Names.isEmpty());
}

void SensorDefinitionsTest::lookups()
{
    // Positions 0 to 5 in file order. 800 appears twice with different codes, and code 15 belongs
    // to both 800 and 1600, so each direction of lookup meets an ambiguous case.
    const SensorDefinitions read = ParseSensorDefinitions(
        "#define SENSOR_3315_DPI_800\t15\n"
        "#define SENSOR_3315_DPI_8000\t99\n"
        "#define SENSOR_3315_DPI_1600\t15\n"
        "#define SENSOR_3315_DPI_800\t16\n"
        "#define SENSOR_X_DPI\t7\n"
        "#define SENSOR__DPI_5\t1\n");
    const DefineTableView table = read.View();
    QVERIFY(ModelHasDpiEntries(table, QStringLiteral("3315")));
    QVERIFY(!ModelHasDpiEntries(table, QStringLiteral("3950")));
    QVERIFY(ModelHasDpiEntries(table, QString())); // "SENSOR__DPI" is there
    QVERIFY(!ModelHasDpiEntries(ParseSensorDefinitions("#define SENSOR_3315_DPI_800\t15\n").View(), QString()));

    QCOMPARE(LookupDpiCode(table, QStringLiteral("3315"), 800), std::optional<int>(15)); // the first one
    QCOMPARE(LookupDpiCode(table, QStringLiteral("3315"), 8000), std::optional<int>(99));
    // The whole name has to match: "_DPI_80" is the start of the 800 and 8000 names but is no
    // entry itself.
    QCOMPARE(LookupDpiCode(table, QStringLiteral("3315"), 80), std::nullopt);

    const auto first = LookupDpiOfCode(table, QStringLiteral("3315"), 15, 0);
    QVERIFY(first);
    QCOMPARE(first->Position, 0);
    QCOMPARE(first->Dpi, 800);
    // Continuing one past the last hit walks through all DPI values sharing a code. From position
    // 1 the search passes 99 and finds 15 again at position 2, which is 1600.
    const auto second = LookupDpiOfCode(table, QStringLiteral("3315"), 15, first->Position + 1);
    QVERIFY(second);
    QCOMPARE(second->Position, 2);
    QCOMPARE(second->Dpi, 1600);
    // From position 3 only the codes 16, 7 and 1 are left, so there is no hit. A start beyond the
    // end also gives an empty result.
    QVERIFY(!LookupDpiOfCode(table, QStringLiteral("3315"), 15, 3));
    QVERIFY(!LookupDpiOfCode(table, QStringLiteral("3315"), 15, 1000));
    // A negative start searches from the beginning. The entry is found, and with no number in its
    // name the DPI is 0.
    const auto bare = LookupDpiOfCode(table, QStringLiteral("X"), 7, -5); // nothing after "_DPI"
    QVERIFY(bare);
    QCOMPARE(bare->Dpi, 0);
}

void SensorDefinitionsTest::shippedFileHasFeaturesOnly()
{
    // The shipped model is encoded by its formula: a table of 8-bit codes cannot hold
    // its 600 DPI steps, so the file lists only the model's features.
    const SensorDefinitions read = ReadSensorDefinitions(platform::AppPaths::appDir()
                                                         + QStringLiteral("/driver_sensor.h"));
    QVERIFY2(read.Problems.isEmpty(), qPrintable(read.Problems.join('\n')));
    QVERIFY(read.Names.isEmpty());
    for (size_t k = 0; k < kSensorFeatureKeys.size(); ++k)
        QCOMPARE(read.Features.Lists[k], QStringLiteral("3950"));

    // Created before the load so that it can catch warnings raised during it. This second pass
    // goes through the global table, which init() has emptied.
    WarningCatcher warnings;
    const SensorFeatureModels features = LoadSensorDefinitions();
    QVERIFY(warnings.messages().isEmpty());
    QVERIFY(features.Has(SensorFeature::MotionSync, QStringLiteral("3950")));
    QVERIFY(!ModelHasDpiEntries(GlobalDefineTable(), QStringLiteral("3950")));
}

void SensorDefinitionsTest::brokenFileWarnsOnceAndKeepsTheRest_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    // "missing" and "empty" have the same bytes; this column decides whether a file is written at
    // all.
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("ripple");

    QTest::newRow("missing") << QByteArray() << false << 0 << false;
    QTest::newRow("empty") << QByteArray() << true << 0 << false;
    // The cut is in the third line, so both complete lines before it survive: one feature list and
    // one DPI entry.
    QTest::newRow("truncated") << QByteArray("#define SUPPORT_RIPPLE\t3950\n#define SENSOR_3955_DPI_800\t7\n#defi")
                               << true << 1 << true;
    // The first line has too many tokens and the second has no name, so both are dropped. "A"
    // stays with value 0 because "zz" is no number, which makes one entry.
    QTest::newRow("malformed") << QByteArray("#define SENSOR_3955_DPI_800 1 2 3\n#define\n#define A\tzz\n") << true << 1
                               << false;
}

void SensorDefinitionsTest::brokenFileWarnsOnceAndKeepsTheRest()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, write);
    QFETCH(int, entries);
    QFETCH(bool, ripple);
    kvtest::TestEnvironment env;
    if (write)
        WriteDefinitions(env, bytes);
    else
        platform::AppPaths::setAppDirForTesting(env.AppDir());

    WarningCatcher warnings;
    const SensorFeatureModels features = LoadSensorDefinitions();
    // One warning per load, however many lines were bad, and it has to name the file.
    QCOMPARE(warnings.messages().size(), 1);
    QVERIFY(warnings.messages().first().contains(QStringLiteral("driver_sensor.h")));
    QCOMPARE(g_sensorDefineNames.size(), entries);
    // Both lists need the same length, since an entry's name and value are matched by index alone.
    QCOMPARE(g_sensorDefineValues.size(), entries);
    QCOMPARE(features.Has(SensorFeature::Ripple, QStringLiteral("3950")), ripple);
    QVERIFY(!features.Has(SensorFeature::LodCal, QStringLiteral("3950")));
}

// No widgets are created here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(SensorDefinitionsTest)
#include "tst_sensor_definitions.moc"
