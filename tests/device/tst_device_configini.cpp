// The shipped configuration reader: identity keys in Base64, lists, colours, and
// every kind of bad input giving one warning and the value of an absent key.

#include "WarningCatcher.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "platform/AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// The reader is a single shared instance, so each test that brings its own text must point the
// application folder at it and reload. QtTest runs the slots in the order declared here: the
// shipped file is tested first, without a reload, while no fixture has been loaded yet. Keep it
// first.
class TstDeviceConfigIni : public QObject {
    Q_OBJECT
private slots:
    void shippedFileDescribesTheKv390x();
    void driveGroupNamesTheModel_data();
    void driveGroupNamesTheModel();
    void identityKeysAreDecoded_data();
    void identityKeysAreDecoded();
    void listsAndColours();
    void badValuesWarnOnceAndReadAsAbsent_data();
    void badValuesWarnOnceAndReadAsAbsent();
    void missingFileReadsAsEmpty();
    void malformedFileWarnsAndKeepsGoing();
    void rewrittenFileReadsAfresh();
    void cleanup();

private:
    void useFixture(const QByteArray& text);
    // One folder for the whole run; every fixture overwrites the same Config.ini in it.
    QTemporaryDir m_dir;
};

// Order matters: the text is written and closed, then the application folder is set, and only then
// does the reader reload, because its path follows from that folder. A failed QVERIFY in here
// returns from this helper only; the test counts as failed, but the caller runs on.
void TstDeviceConfigIni::useFixture(const QByteArray& text)
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("usersetting")));
    QFile file(m_dir.filePath(QStringLiteral("usersetting/Config.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    platform::AppPaths::setAppDirForTesting(m_dir.path());
    ConfigIni::Instance()->ReloadForTesting();
}

// Resets the folder only and does not reload, so the next test has to call ReloadForTesting
// itself, directly or through useFixture.
void TstDeviceConfigIni::cleanup()
{
    platform::AppPaths::setAppDirForTesting(QString());
}

// The file staged next to the program: the simulated bus's identifiers, one model,
// exactly English and both Chinese languages.
void TstDeviceConfigIni::shippedFileDescribesTheKv390x()
{
    // Created before the first value is read, so that warnings from opening the file are caught as
    // well.
    WarningCatcher warnings;
    ConfigIni* config = ConfigIni::Instance();
    QCOMPARE(g_configIni, config);
    QCOMPARE(ConfigIni::Instance(), config);
    QCOMPARE(config->FilePath(), QCoreApplication::applicationDirPath() + "/usersetting/Config.ini");

    const QString option = QStringLiteral("Option");
    // The identifiers are stored in Base64; the values compared here are the decoded ones.
    QCOMPARE(config->ValueList(option, "VID"), QStringList{"4B56"});
    QCOMPARE(config->ValueList(option, "USB_PID"), QStringList{"0390"});
    QCOMPARE(config->ValueList(option, "Wireless_PID"), QStringList{"1390"});
    QCOMPARE(config->ValueList(option, "Wireless2_PID"), QStringList{"2390"});
    QCOMPARE(config->ValueList(option, "Wireless4_PID"), QStringList{"4390"});
    QCOMPARE(config->ValueList(option, "Wireless8_PID"), QStringList{"8390"});
    QCOMPARE(config->Value(option, "CID"), QStringLiteral("10"));
    QCOMPARE(config->IntValue(option, "DeviceTotal"), 1);
    QCOMPARE(config->IntValue(option, "ShowBatteryValue"), 1);
    QCOMPARE(config->IntValue(option, "InterfaceId"), 1);
    QCOMPARE(config->IntValue(option, "DeviceId"), 5);

    // The spellings are the keys as they stand in the file and must not be corrected here.
    // IntValue gives 0 for an absent key, so a misspelt one would simply count as switched off.
    const QStringList switches{"English", "zh-CN",  "zh-CNtr", "Arbic", "Japanese", "Korean", "Russian",
                               "Turkey",  "Polski", "Pt",      "XBY",   "De",       "Fr"};
    QStringList enabled;
    for (const QString& key : switches) {
        if (config->IntValue(option, key) != 0)
            enabled.append(key);
    }
    QCOMPARE(enabled, QStringList({"English", "zh-CN", "zh-CNtr"}));

    // Two commas mean three colour components; the key is passed as the message, so a failure
    // names the colour.
    for (const char* key : {"LabelColor", "ButtonColor", "ComboxTextColor", "ComboxSelectColor",
                            "ComboxBackGroundColor", "SliderColor", "LinEditColor", "LinEditColorSecond"})
        QVERIFY2(config->ColorText(option, key).count(',') == 2, key);
    QCOMPARE(config->ColorText(option, "ComboxSelectColor"), QStringLiteral("0,145,213"));

    // The groups count from 1 while the program's index counts from 0, so index 0 is "Drive1".
    const QString drive = QStringLiteral("Drive") + QString::number(0 + 1);
    QCOMPARE(config->IntValue(drive, "MID"), 3);
    QCOMPARE(config->Value(drive, "MM"), QStringLiteral("KV390X_MM"));
    QCOMPARE(config->Value(drive, "DM"), QStringLiteral("KV390X_DM"));
    QCOMPARE(config->Value(drive, "D2M"), QStringLiteral("KV390X_D2M"));
    QCOMPARE(config->Value(drive, "D4M"), QStringLiteral("KV390X_D4M"));
    QCOMPARE(config->Value(drive, "D8M"), QStringLiteral("KV390X_D8M"));
    QCOMPARE(config->Value(drive, "Sensor"), QStringLiteral("3950"));
    QCOMPARE(config->ValueList(drive, "DPIColor").size(), 24);
    QCOMPARE(config->ValueList(drive, "DPIGrade").size(), 8);
    QCOMPARE(config->ValueList(drive, "Adveanced"), QStringList({"2", "-1"}));
    // The keys run from KeyParam1 to KeyParam16, and each must hold exactly three items.
    for (int k = 1; k <= 16; ++k)
        QVERIFY(config->ValueList(drive, QStringLiteral("KeyParam%1").arg(k)).size() == 3);
    QCOMPARE(config->IntValue(drive, "20KPS"), 1);
    QCOMPARE(config->IntValue(drive, "DisOnLine"), 1);
    // DeviceTotal is 1, so there must be no second model group. Asking for it is also not worth a
    // warning, as the next check shows.
    QVERIFY(config->Value(QStringLiteral("Drive2"), "MID").isEmpty());
    QCOMPARE(warnings.messages(), QStringList());
}

void TstDeviceConfigIni::driveGroupNamesTheModel_data()
{
    QTest::addColumn<int>("driveIndex");
    QTest::addColumn<QString>("group");
    QTest::newRow("first model") << 0 << QStringLiteral("Drive1");
    QTest::newRow("second model") << 1 << QStringLiteral("Drive2");
    // Index 11 gives "Drive12": the number is written out in full after adding one, not as a
    // single digit.
    QTest::newRow("two digits") << 11 << QStringLiteral("Drive12");
}

void TstDeviceConfigIni::driveGroupNamesTheModel()
{
    QFETCH(int, driveIndex);
    QFETCH(QString, group);
    QCOMPARE(ConfigIni::DriveGroup(driveIndex), group);
}

void TstDeviceConfigIni::identityKeysAreDecoded_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("value");
    QTest::newRow("sensor") << "Sensor" << QByteArray("MzM5NQ==") << "3395";
    // The blanks and line feeds are inside the encoded text, so they can only be removed after
    // decoding: "3 39\n5 \n" becomes "3395".
    QTest::newRow("line feeds and spaces removed") << "Sensor" << QByteArray("3 39\n5 \n").toBase64() << "3395";
    QTest::newRow("UTF-8 text") << "MM" << QString::fromUtf8("鼠标_MM").toUtf8().toBase64()
                                << QString::fromUtf8("鼠标_MM");
    // The same stored text as in the first row: the key's name decides whether a value is decoded,
    // not what the value looks like.
    QTest::newRow("plain key kept as stored") << "MID" << QByteArray("MzM5NQ==") << "MzM5NQ==";
    QTest::newRow("DeviceTotal kept as stored") << "DeviceTotal" << QByteArray("Mw==") << "Mw==";
    // An empty value of a decoded key reads as empty and counts as valid, without a warning.
    QTest::newRow("empty identity") << "CID" << QByteArray("") << "";
}

void TstDeviceConfigIni::identityKeysAreDecoded()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, stored);
    QFETCH(QString, value);
    // Builds a file of one key, for example Sensor="MzM5NQ==" under [Drive1]. The quotes keep the
    // stored text together as one string, also when it is empty.
    useFixture("[Drive1]\n" + key.toUtf8() + "=\"" + stored + "\"\n");
    WarningCatcher warnings;
    QCOMPARE(ConfigIni::Instance()->Value("Drive1", key), value);
    QCOMPARE(warnings.messages(), QStringList());
}

void TstDeviceConfigIni::listsAndColours()
{
    useFixture(
        "[Option]\n"
        "USB_PID=MDM5MA==,,MDM5MQ==\n"
        "LabelColor=1,2,3,4\n"
        "Single=7\n"
        "Text=hello\n");
    WarningCatcher warnings;
    ConfigIni* config = ConfigIni::Instance();
    // The empty item between the two commas keeps its place, so the positions of later items do
    // not shift.
    QCOMPARE(config->ValueList("Option", "USB_PID"), QStringList({"0390", "", "0391"}));
    // Four components are cut to the first three, while fewer than three are an error (see the
    // short colour list below).
    QCOMPARE(config->ColorText("Option", "LabelColor"), QStringLiteral("1,2,3"));
    // Value does not join a list back together: asked for a key with commas, it gives an empty
    // text.
    QCOMPARE(config->Value("Option", "LabelColor"), QString());
    // A value without a comma is a list of one item, so callers need no special case for it.
    QCOMPARE(config->ValueList("Option", "Single"), QStringList{"7"});
    QCOMPARE(config->Value("Option", "Text"), QStringLiteral("hello"));
    QCOMPARE(config->IntValue("Option", "Single"), 7);
    QVERIFY(config->ValueList("Option", "Absent").isEmpty());
    QVERIFY(config->ColorText("Option", "Absent").isEmpty());
    QCOMPARE(config->IntValue("Option", "Absent"), 0);
    // None of the cases above counts as bad input: not the extra colour component, the empty list
    // item, the list read as one value, nor the absent keys.
    QCOMPARE(warnings.messages(), QStringList());
}

void TstDeviceConfigIni::badValuesWarnOnceAndReadAsAbsent_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("key");
    // Selects the getter that the test calls; anything but "value", "list" and "colour" goes to
    // IntValue.
    QTest::addColumn<QString>("kind");
    // '@' is not in the Base64 alphabet, so the text cannot be decoded.
    QTest::newRow("identity not Base64") << QByteArray("CID=1@0") << "CID"
                                         << "value";
    // Only the second item is bad. The first still decodes to 4B56 and the bad one becomes an
    // empty item, so the list keeps its length of two.
    QTest::newRow("identity list item not Base64") << QByteArray("VID=NEI1Ng==,!!!") << "VID"
                                                   << "list";
    QTest::newRow("short colour list") << QByteArray("LabelColor=255,255") << "LabelColor"
                                       << "colour";
    QTest::newRow("number that is not one") << QByteArray("DeviceTotal=two") << "DeviceTotal"
                                            << "int";
}

void TstDeviceConfigIni::badValuesWarnOnceAndReadAsAbsent()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    QFETCH(QString, kind);
    useFixture("[Option]\n" + line + "\n");
    WarningCatcher warnings;
    ConfigIni* config = ConfigIni::Instance();
    // Three reads of the same bad key with one warning expected in total: the reader has to
    // remember what it has already reported.
    for (int pass = 0; pass < 3; ++pass) {
        if (kind == "value")
            QCOMPARE(config->Value("Option", key), QString());
        else if (kind == "list")
            QCOMPARE(config->ValueList("Option", key), QStringList({"4B56", ""}));
        else if (kind == "colour")
            QCOMPARE(config->ColorText("Option", key), QString());
        else
            QCOMPARE(config->IntValue("Option", key), 0);
    }
    QCOMPARE(warnings.messages().size(), 1);
    // The warning must name group and key, such as "Option/CID", so that the faulty line can be
    // found.
    QVERIFY2(warnings.messages().constFirst().contains("Option/" + key), qPrintable(warnings.messages().constFirst()));
}

// A text of the same size with the same time stamp, as when a test rewrites the file within
// one tick of the file system's clock: the reload still reads the new text.
void TstDeviceConfigIni::rewrittenFileReadsAfresh()
{
    // This text and the one written below differ only in the digit, 5 against 7, so both files
    // have the same size.
    useFixture("[Drive1]\nDPIMaxGrade=5\n");
    ConfigIni* config = ConfigIni::Instance();
    QCOMPARE(config->IntValue("Drive1", "DPIMaxGrade"), 5);
    const QString path = m_dir.filePath(QStringLiteral("usersetting/Config.ini"));
    const QDateTime stamp = QFileInfo(path).lastModified();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Drive1]\nDPIMaxGrade=7\n");
        file.close();
        // Opened a second time because writing changes the time stamp: the old one can only be put
        // back once the new text has been flushed by close. ReadWrite without Truncate leaves that
        // text in place.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    // Checks the test's own setup: were the stamps different, the reload could notice the change
    // by time and the test would prove nothing.
    QCOMPARE(QFileInfo(path).lastModified(), stamp);
    config->ReloadForTesting();
    QCOMPARE(config->IntValue("Drive1", "DPIMaxGrade"), 7);
}

void TstDeviceConfigIni::missingFileReadsAsEmpty()
{
    QVERIFY(m_dir.isValid());
    // A folder of its own inside m_dir, without a usersetting folder, so a Config.ini from an
    // earlier fixture cannot be found.
    const QString empty = m_dir.filePath(QStringLiteral("no-config-here"));
    QVERIFY(QDir().mkpath(empty));
    platform::AppPaths::setAppDirForTesting(empty);
    WarningCatcher warnings;
    ConfigIni* config = ConfigIni::Instance();
    config->ReloadForTesting();
    QCOMPARE(config->IntValue("Option", "DeviceTotal"), 0);
    QCOMPARE(config->Value("Option", "CID"), QString());
    QVERIFY(config->ValueList("Option", "VID").isEmpty());
    QVERIFY(config->ColorText("Option", "LabelColor").isEmpty());
    // One warning for the missing file as a whole, not one for each of the four reads.
    QCOMPARE(warnings.messages().size(), 1);
    QVERIFY(warnings.messages().constFirst().contains("not found"));
}

// A fault in the file: one warning, and what could be read before it stays usable.
void TstDeviceConfigIni::malformedFileWarnsAndKeepsGoing()
{
    // Has to exist before useFixture, since the reload in there may already report the fault.
    WarningCatcher warnings;
    // The header "[Drive1" lacks its closing bracket; the [Option] group before it is intact.
    useFixture("[Option]\nDeviceTotal=1\nCID=MTA=\n[Drive1\nMID=3\n");
    ConfigIni* config = ConfigIni::Instance();
    QCOMPARE(config->Value("Option", "CID"), QStringLiteral("10"));
    QCOMPARE(config->IntValue("Option", "DeviceTotal"), 1);
    // The result is deliberately not compared: what a key after the fault reads as is left open.
    // The read is only there to show that it adds no second warning.
    config->Value("Drive1", "MID");
    QCOMPARE(warnings.count("malformed"), 1);
}

// Runs the tests with a QCoreApplication, so no display is needed; applicationDirPath in the
// shipped-file test relies on that application object.
QTEST_GUILESS_MAIN(TstDeviceConfigIni)
#include "tst_device_configini.moc"
