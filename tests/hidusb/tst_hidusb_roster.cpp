// The roster, the persisted device memory, and the queries answered at once
// from the bus state.
#include "BusTestKit.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cstring>

using namespace hidusb;

namespace {

// A Qt message handler is a plain function with no object behind it, so the captured texts have to
// go through a global.
QStringList g_warnings;

// Keeps warnings that start with "HIDUsb:". Other messages are swallowed while this handler is
// installed, since nothing is passed on to the previous one.
void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("HIDUsb:")))
        g_warnings << text;
}

// Captures for the length of a scope and puts the previous handler back even when a failed check
// returns early. The list outlives the object but is emptied by the next capture, so captures must
// not be nested and results needed later must be copied.
class WarningCapture {
public:
    WarningCapture()
        : m_old(qInstallMessageHandler(captureWarnings))
    {
        g_warnings.clear();
    }
    ~WarningCapture() { qInstallMessageHandler(m_old); }

private:
    QtMessageHandler m_old;
};

// A short write counts as a failure. The file is closed on return, so the bytes are in place
// before a caller resets the bus to read them.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The marker text keeps a file that cannot be opened apart from an empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// What SimBus::devices() lists when a roster is rejected, in this order.
const QStringList kDefaultBus{QStringLiteral("R4"), QStringLiteral("M1")};

} // namespace

class TestRoster : public QObject {
    Q_OBJECT
    kit::BusFixture bus;
    QTemporaryDir rosterDir;
    QString rosterFile;
    // The start from the environment happens once and g_warnings is emptied by later captures, so
    // initTestCase() keeps its messages here for malformedRosterFileAtStart().
    QStringList startWarnings;

private slots:
    void initTestCase();
    void cleanup() { bus.stop(); }

    // Qt Test runs the slots in the order of declaration. This one has to come first, because it
    // looks at the bus as initTestCase() started it, before another test loads its own roster.
    void malformedRosterFileAtStart();
    void malformedText_data();
    void malformedText();
    void badValuesKeepDefaults();
    void defaultBus();
    void exampleRosters_data();
    void exampleRosters();
    void memoryPersistsAcrossReset();
    void damagedFilesAreKeptAside_data();
    void damagedFilesAreKeptAside();
    void persistOffWritesNothing();
    void aRefusedUserFolderIsNeitherReadNorWritten_data();
    void aRefusedUserFolderIsNeitherReadNorWritten();
    void staleTemporariesRemovedAtStart();
    void findDevices();
    void identityAndAttributes();
    void receiverSettings();
    void echoDevice();
};

// The very first call starts the bus from HIDUSB_ROSTER.
void TestRoster::initTestCase()
{
    QVERIFY(rosterDir.isValid());
    rosterFile = rosterDir.filePath(QStringLiteral("broken-roster.ini"));
    // The broken line is the fourth, counting the leading comment. M9 is not on the default bus,
    // so finding it later would show that part of the file had been used.
    QVERIFY(writeFile(rosterFile, "; test roster\n[Bus]\nDevices = M9\nthis line is broken\n[M9]\nKind = mouse\n"));
    qputenv("HIDUSB_ROSTER", rosterFile.toLocal8Bit());
    WarningCapture capture;
    // This query triggers the start, so the variable must already be set and the capture already
    // running.
    const QString status = SimBus::rosterStatus();
    startWarnings = g_warnings;
    // Removed at once so that the later starts in this process do not depend on the broken file.
    qunsetenv("HIDUSB_ROSTER");
    QVERIFY(status.contains(rosterFile));
}

void TestRoster::malformedRosterFileAtStart()
{
    QCOMPARE(startWarnings.size(), 1);
    QVERIFY2(startWarnings[0].contains(rosterFile) && startWarnings[0].contains(QLatin1String("line 4")),
             qPrintable(startWarnings[0]));
    QVERIFY(SimBus::rosterStatus().contains(QLatin1String("line 4")));
    QCOMPARE(SimBus::devices(), kDefaultBus);
}

// "where" is text expected in both the last warning and the roster status; "messages" is the
// number of warnings the roster gives in total.
void TestRoster::malformedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("messages");
    QTest::newRow("unclosed section") << "[Bus]\nDevices = M1\n[M1\nKind = mouse\n"
                                      << "line 3" << 1;
    QTest::newRow("line without '='") << "[Bus]\nDevices = M1\nM1 mouse\n"
                                      << "line 3" << 1;
    QTest::newRow("key before any section") << "Devices = M1\n[Bus]\n"
                                            << "line 1" << 1;
    QTest::newRow("section twice") << "[Bus]\nDevices = M1\n[M1]\nKind = mouse\n[M1]\n"
                                   << "line 5" << 1;
    QTest::newRow("no [Bus]") << "[M1]\nKind = mouse\n"
                              << "no [Bus] section" << 1;
    QTest::newRow("no Devices key") << "\n[Bus]\nLatencyMs = 1\n"
                                    << "line 2" << 1;
    // The one row with two warnings. The last of them reports the fallback to the default bus,
    // which is why malformedText() checks the last message and not the first.
    QTest::newRow("no valid device") << "[Bus]\nDevices = K1\n[K1]\nKind = keyboard\n"
                                     << "no valid device" << 2;
}

// A malformed roster gives one clear message naming the source and the line,
// and the default bus.
void TestRoster::malformedText()
{
    QFETCH(QString, text);
    QFETCH(QString, where);
    QFETCH(int, messages);
    {
        WarningCapture capture;
        // start() returns false for a malformed roster, yet a usable bus is running afterwards:
        // the default one checked below.
        QVERIFY(!bus.start(text));
        QCOMPARE(g_warnings.size(), messages);
        QVERIFY2(g_warnings.last().contains(where) && g_warnings.last().contains(QLatin1String("default bus")),
                 qPrintable(g_warnings.last()));
    }
    QVERIFY(SimBus::rosterStatus().contains(where));
    QCOMPARE(SimBus::devices(), kDefaultBus);
}

// A bad value costs only itself, unlike a malformed line, which costs the whole roster. The start
// still succeeds, with one warning for each problem.
void TestRoster::badValuesKeepDefaults()
{
    WarningCapture capture;
    QVERIFY(
        bus.start(QStringLiteral("[Bus]\nDevices = R2, M1, M1, bad name, M5\nLatencyMs = soon\n"
                                 "[R2]\nKind = receiver\nClass = 2\nPort = 1\nLongRange = maybe\n"
                                 "[M1]\nKind = mouse\nBattery = 200\nColour = red\nPairedTo = R2\nNextFlash = soon\n"
                                 "[M5]\nKind = mouse\nPort = 1\n")));
    // The second M1 and "bad name" are skipped. M5 is left out altogether because R2 already holds
    // port 1.
    QCOMPARE(SimBus::devices(), QStringList({"R2", "M1"}));
    QCOMPARE(g_warnings.size(), 8); // latency, duplicate, name, long range, battery, colour, flash, port 1 taken
    QVERIFY(SimBus::rosterStatus().contains(QLatin1String("line 3")));
    // 200 is out of range and gives the default of 100; it is not taken over as it stands.
    QCOMPARE(SimBus::state("M1").battery, 100);
    // M1 names no port and R2 has port 1, so it gets 2.
    QCOMPARE(SimBus::state("M1").port, 2); // the first free port
    QCOMPARE(SimBus::state("R2").longRange, LongRange::Off);
    // The first hex digit of a receiver's product id is its class: class 2 gives 0x2390, as class
    // 4 gives 0x4390.
    QCOMPARE(int(SimBus::state("R2").pid), 0x2390);
    QCOMPARE(SimBus::state("R2").linkedMouse, QStringLiteral("M1"));
}

void TestRoster::defaultBus()
{
    // An empty text asks for the default bus, so the start succeeds and the status stays empty,
    // whereas a malformed roster lands on the same bus with a message.
    QVERIFY(bus.start(QString()));
    QCOMPARE(SimBus::rosterStatus(), QString());
    const DeviceState r = SimBus::state("R4"), m = SimBus::state("M1");
    // A path is made of the port and the device name, so R4 on port 1 becomes usb1-1:R4.
    QCOMPARE(SimBus::path("R4"), QByteArray("sim:usb1-1:R4"));
    QCOMPARE(SimBus::path("M1"), QByteArray("sim:usb1-3:M1"));
    QCOMPARE(r.ownAddress, QByteArray::fromHex("5A3C01"));
    // A link shows as the mouse carrying its receiver's own address.
    QCOMPARE(m.address, r.ownAddress);
    QCOMPARE(m.battery, 80);
    QCOMPARE(r.ledInfo, 1);
    // The newest shipped firmware: a normal start offers no update.
    QCOMPARE(int(r.firmware), 0x0103);
    QCOMPARE(int(m.firmware), 0x0106);
    QCOMPARE(r.linkedMouse, QStringLiteral("M1"));
    // Present means plugged into USB. M1 is reached through R4 and has no cable, so it is linked
    // but not present.
    QVERIFY(r.present && !m.present);
}

// The rosters kept in the repository for manual runs load without a warning.
void TestRoster::exampleRosters_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QStringList>("present"); // devices a program's scan lists (a receiver, a mouse on its cable)
    QTest::newRow("1 kHz") << "1khz.ini" << QStringList{"R1", "M-1k"} << QStringList{"R1"};
    QTest::newRow("8 kHz") << "8khz.ini" << QStringList{"R8", "M-8k"} << QStringList{"R8"};
    QTest::newRow("wired mouse") << "wired.ini" << QStringList{"M-wired"} << QStringList{"M-wired"};
    QTest::newRow("two mice") << "two-mice.ini" << QStringList{"R4-a", "M-a", "R8-b", "M-b"}
                              << QStringList{"R4-a", "R8-b"};
    QTest::newRow("receiver without its mouse")
        << "unpaired-receiver.ini" << QStringList{"R2", "M-new"} << QStringList{"R2"};
    QTest::newRow("update demo") << "update-demo.ini" << QStringList{"R4-demo", "M-demo"}
                                 << QStringList{"R4-demo", "M-demo"};
    QTest::newRow("update that fails") << "update-fails.ini" << QStringList{"R4-fail", "M-fail"}
                                       << QStringList{"R4-fail", "M-fail"};
}

void TestRoster::exampleRosters()
{
    QFETCH(QString, file);
    QFETCH(QStringList, devices);
    QFETCH(QStringList, present);
    // KV_ROSTER_DIR must be a string literal, because it is joined to the slash at compile time.
    QFile roster(QStringLiteral(KV_ROSTER_DIR "/") + file);
    QVERIFY(roster.open(QIODevice::ReadOnly));
    WarningCapture capture;
    QVERIFY(bus.start(QString::fromUtf8(roster.readAll())));
    QCOMPARE(SimBus::rosterStatus(), QString());
    QCOMPARE(g_warnings, QStringList());
    QCOMPARE(SimBus::devices(), devices);
    for (const QString& name : devices) {
        const DeviceState state = SimBus::state(name);
        QCOMPARE(state.present, present.contains(name));
        // Only the update rosters run older firmware than the shipped images (v1.06, v1.03).
        const bool older = file.startsWith(QLatin1String("update-"));
        const int newest = state.kind == DeviceKind::Mouse ? 0x0106 : 0x0103;
        // Checks both directions: a device in an "update-" roster must be older than its newest
        // image, and a device in another roster must not be, or a manual run would offer an update
        // nobody asked for.
        QCOMPARE(int(state.firmware) < newest, older);
    }
    if (file == QLatin1String("unpaired-receiver.ini"))
        QCOMPARE(SimBus::state(QStringLiteral("R2")).linkedMouse, QString());
}

// A device keeps its memory (flash, profile, pairing, receiver settings) across
// a restart with the same data folder; the physical state comes from the roster.
void TestRoster::memoryPersistsAcrossReset()
{
    QVERIFY(bus.start());
    const QByteArray r4 = SimBus::path("R4");
    QVERIFY(UsbServerC_Start(r4, r4, kit::recordReport));
    // The record is read, changed in two places and written back whole, so the other fields keep
    // their values.
    FlashDataMap rec = SimBus::mouseRecord("M1");
    rec.ReportRate = 8;
    rec.DpiStages[2].Red = 17;
    QCOMPARE(ProtocolDataUpdate(&rec), 1);
    QCOMPARE(UsbServer_SetCurrentConfig(2), 1);
    QCOMPARE(UsbFinderC_SetLongRangeMode(r4, true), 1);
    const ReceiverRgbBarRecord bar{3, 1, 2, 3, 4, 5, 1};
    QCOMPARE(UsbFinderC_SetDongleRGBBarMode(r4, &bar), 1);
    // R4 holds one mouse, so pairing M2 takes the receiver away from M1.
    QVERIFY(SimBus::pairNow("M2", "R4"));
    // Power is physical state and not part of the memory: M1 is switched off here and must be on
    // again after the reset.
    SimBus::setPowered("M1", false);
    // Copied after the last change, so it holds what the reset must bring back.
    const QByteArray flash = SimBus::mouseFlash("M1");

    QVERIFY(SimBus::reset(kit::roster(), bus.dir()));
    QCOMPARE(SimBus::mouseFlash("M1"), flash);
    QCOMPARE(int(SimBus::mouseRecord("M1").DpiStages[2].Red), 17);
    QCOMPARE(SimBus::state("M1").profile, 2);
    QVERIFY(SimBus::state("M1").powered);
    QCOMPARE(SimBus::state("M1").address, QByteArray(3, '\0')); // R4 answers M2 now
    QCOMPARE(SimBus::state("M2").address, QByteArray::fromHex("5A3C01"));
    QCOMPARE(SimBus::state("R4").longRange, LongRange::On);
    ReceiverRgbBarRecord read{};
    QCOMPARE(UsbFinderC_GetDongleRGBBarMode(r4, &read), 1);
    QCOMPARE(std::memcmp(&read, &bar, sizeof bar), 0);

    // The contrast to the reset above: with nothing stored in the folder, the flash must differ
    // from the saved copy.
    QVERIFY(bus.start()); // another folder: factory values
    QVERIFY(SimBus::mouseFlash("M1") != flash);
}

// A full flash image is 6988 bytes, so 100 is too short and 7000 is 12 too long. The state rows
// cover a value out of range and text that cannot be parsed. "badExists" says whether the name
// ending in .bad is already taken.
void TestRoster::damagedFilesAreKeptAside_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("badExists");
    QTest::newRow("short flash") << "M1.flash" << QByteArray(100, '\x11') << false;
    QTest::newRow("long flash, .bad taken") << "M1.flash" << QByteArray(7000, '\x11') << true;
    QTest::newRow("bad value in state") << "M1.state" << QByteArray("[State]\nProfile=9\n") << false;
    QTest::newRow("garbage state, .bad taken") << "R4.state" << QByteArray("\x01\x02 garbage") << true;
}

// A damaged memory file is renamed aside (never over an existing one) with a
// warning, and the device starts from its factory and roster values.
void TestRoster::damagedFilesAreKeptAside()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, badExists);
    QVERIFY(bus.start());
    // Taken before the damage, as the yardstick for the flash after the reset.
    const QByteArray factory = SimBus::mouseFlash("M1");
    // The running bus has its memory loaded already; the damaged file is picked up by the reset
    // below.
    QVERIFY(writeFile(bus.file(file), content));
    if (badExists)
        QVERIFY(writeFile(bus.file(file + ".bad"), "older"));
    {
        WarningCapture capture;
        QVERIFY(SimBus::reset(kit::roster(), bus.dir()));
        QCOMPARE(g_warnings.size(), 1);
        QVERIFY2(g_warnings[0].contains(bus.file(file)), qPrintable(g_warnings[0]));
    }
    // With M1.flash.bad taken, the damaged file becomes M1.flash.bad.1 and the older one keeps its
    // content.
    const QString aside = bus.file(file + (badExists ? ".bad.1" : ".bad"));
    QCOMPARE(readFile(aside), content);
    if (badExists)
        QCOMPARE(readFile(bus.file(file + ".bad")), QByteArray("older"));
    // Falling back to factory values does not write a file by itself; one appears at the next
    // change.
    QVERIFY(!QFile::exists(bus.file(file)));
    QCOMPARE(SimBus::mouseFlash("M1"), factory);
    QCOMPARE(SimBus::state("M1").profile, 0);
    // Also holds when R4.state was the damaged file, since the link is then taken from the roster
    // again.
    QCOMPARE(SimBus::state("R4").linkedMouse, QStringLiteral("M1"));

    SimBus::pressProfileButton("M1"); // written afresh on the next change
    SimBus::setReceiverLedInfo("R4", 2);
    QVERIFY(SimBus::reset(kit::roster(), bus.dir()));
    QCOMPARE(SimBus::state("M1").profile, 1);
    QCOMPARE(SimBus::state("R4").ledInfo, 2);
}

// Makes one change to the state and one to the flash, which would otherwise each leave a file in
// the folder.
void TestRoster::persistOffWritesNothing()
{
    QVERIFY(bus.start(QStringLiteral("[Bus]\nDevices = M1\nPersist = 0\n[M1]\nKind = mouse\nCable = 1\n")));
    SimBus::pressProfileButton("M1");
    SimBus::setFlashField("M1", FlashField::LiftOff, 3);
    QCOMPARE(QDir(bus.dir()).entryList(QDir::Files), QStringList());
}

void TestRoster::aRefusedUserFolderIsNeitherReadNorWritten_data()
{
    QTest::addColumn<QString>("named"); // who names a folder for the memory: nobody, the roster, the environment
    QTest::newRow("nothing named: the memory lasts for the run") << QString();
    QTest::newRow("[Bus] DataDir names a folder") << QStringLiteral("roster");
    QTest::newRow("HIDUSB_DATA names a folder") << QStringLiteral("environment");
}

// The program refused its per-user folder: the memory in its SimBus is neither read nor written,
// and a folder the user named is used as ever.
void TestRoster::aRefusedUserFolderIsNeitherReadNorWritten()
{
    QFETCH(QString, named);
    QTemporaryDir dataHome;
    QTemporaryDir chosen;
    // Must match the place below XDG_DATA_HOME where the bus keeps its memory when no folder is
    // named. If that place changes, change it here too, or the test would look at a folder nobody
    // uses.
    const QString user = dataHome.path() + QStringLiteral("/KV390X/SimBus");
    // Exactly the size of a flash image, so that the bus accepts it as memory and does not set it
    // aside as damaged. The fill value sets it apart from the factory content.
    const QByteArray earlier(6988, '\x5a');
    QVERIFY(QDir().mkpath(user) && writeFile(user + "/M1.flash", earlier)
            && writeFile(chosen.filePath("M1.flash"), earlier));
    QHash<QByteArray, QByteArray> before;
    for (const char* name : {"XDG_DATA_HOME", "HIDUSB_DATA", "HIDUSB_USER_FOLDER_REFUSED"})
        before.insert(name, qgetenv(name));
    // Runs on each way out, a failed check included, so the settings cannot leak into later tests.
    // A variable that was unset comes back as a null array and is unset again; one that was set
    // but empty is restored as empty.
    const auto restore = qScopeGuard([&before] {
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            it.value().isNull() ? qunsetenv(it.key()) : qputenv(it.key(), it.value());
    });
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    qputenv("HIDUSB_USER_FOLDER_REFUSED", "1");
    if (named == QLatin1String("environment"))
        qputenv("HIDUSB_DATA", QFile::encodeName(chosen.path()));
    else
        qunsetenv("HIDUSB_DATA");
    const QString dataDir = named == QLatin1String("roster") ? "DataDir = " + chosen.path() + "\n" : QString();

    // The empty folder argument leaves the choice to the roster and the environment. The other
    // tests pass bus.dir(), which would bypass what is tested here.
    QVERIFY(SimBus::reset("[Bus]\nDevices = M1\n" + dataDir + "[M1]\nKind = mouse\nCable = 1\n", QString()));
    const bool kept = !named.isEmpty();
    // The earlier image shows up in the device only if it was read from the chosen folder; with
    // nothing named, M1 starts from other content.
    QCOMPARE(SimBus::mouseFlash("M1") == earlier, kept);
    SimBus::setFlashField("M1", FlashField::LiftOff, 3);
    QVERIFY(SimBus::mouseFlash("M1") != earlier);
    // No second file may appear in the refused folder, and the one that was there must keep its
    // bytes.
    QCOMPARE(QDir(user).entryList(QDir::Files), QStringList{"M1.flash"});
    QCOMPARE(readFile(user + "/M1.flash"), earlier);
    // With a folder named, the change above has reached its file. With none named, the file still
    // holds the earlier image, which the device's flash no longer equals.
    QCOMPARE(readFile(chosen.filePath("M1.flash")) == SimBus::mouseFlash("M1"), kept);
}

// The temporaries that writes killed mid-way leave next to a device's memory files
// are removed when the bus starts; nothing else in the folder is.
void TestRoster::staleTemporariesRemovedAtStart()
{
    QVERIFY(bus.start());
    // A temporary is the name of a memory file of a device on the bus, a dot and exactly six
    // letters, digits, underscores or hyphens.
    const QStringList stale{"M1.flash.Ab3_-z", "M1.state.q1W2e3", "R4.state.000000"};
    // Near misses that must survive: suffixes of the wrong length (bad, tmp, Ab3_-zz with seven),
    // a dot among the six characters, a device that is not on the bus, and names that are not
    // memory files.
    const QStringList kept{"M1.flash.bad",     "M1.flash.bad.1",   "M1.flash.tmp",     "M9.flash.Ab3_-z",
                           "notes.txt.Ab3_-z", "M1.flashy.Ab3_-z", "M1.flash.Ab3_-zz", "M1.flash.Ab.3-z"};
    for (const QString& name : stale + kept)
        QVERIFY(writeFile(bus.file(name), "x"));
    // Compared after the reset, to show that the removal did not touch the device's own memory.
    const QByteArray flash = SimBus::mouseFlash("M1");

    QVERIFY(SimBus::reset(kit::roster(), bus.dir()));
    for (const QString& name : stale)
        QVERIFY2(!QFile::exists(bus.file(name)), qPrintable(name));
    for (const QString& name : kept)
        QVERIFY2(QFile::exists(bus.file(name)), qPrintable(name));
    QCOMPARE(SimBus::mouseFlash("M1"), flash);
}

void TestRoster::findDevices()
{
    QVERIFY(bus.start());
    // A mouse is found only while it is on its cable. Plugging in M1 gives two matches, enough to
    // check the order and the limit.
    SimBus::setCable("M1", true);
    // The count works both ways: it goes in as the most paths wanted and comes back as the number
    // found.
    int count = 5;
    const char* const* found = UsbFinderC_FindHidDevicesByDeviceId("4B56", "0390", 1, 5, &count);
    QCOMPARE(count, 2);
    QCOMPARE(QByteArray(found[0]), SimBus::path("M2")); // port order
    QCOMPARE(QByteArray(found[1]), SimBus::path("M1"));
    // Held across the next queries to show that a later call does not take away the strings an
    // earlier one returned.
    const char* kept = found[0];

    // Two mice match, but the limit of 1 cuts the list. The ids may carry a 0x prefix and use
    // either case.
    count = 1;
    found = UsbFinderC_FindHidDevicesByDefaultDeviceId("0x4b56", "0X0390", &count);
    QCOMPARE(count, 1);
    QCOMPARE(found[0], kept); // interned, still valid
    count = 0;
    // A short id is read as a number, so "390" matches 0x0390.
    UsbFinderC_FindHidDevicesByDefaultDeviceId("4b56", "390", &count);
    QCOMPARE(count, 2); // a preset outside 1..64 caps at 64
    count = 5;
    found = UsbFinderC_FindHidDevicesByDeviceId("4B56", "4390", 1, 5, &count);
    QCOMPARE(count, 1);
    QCOMPARE(QByteArray(found[0]), SimBus::path("R4"));

    // Empty, not hexadecimal and longer than four digits. Such an id matches nothing, and the
    // caller still gets a list it can look at, with a count of 0.
    for (const char* bad : {"", "xyz", "12345"}) {
        count = 5;
        found = UsbFinderC_FindHidDevicesByDefaultDeviceId("4B56", bad, &count);
        QVERIFY(found);
        QCOMPARE(count, 0);
    }
    // In boot mode the receiver is no longer found under its normal product id.
    SimBus::setMode("R4", DeviceMode::Boot);
    count = 5;
    UsbFinderC_FindHidDevicesByDefaultDeviceId("4B56", "4390", &count);
    QCOMPARE(count, 0);
}

void TestRoster::identityAndAttributes()
{
    QVERIFY(bus.start());
    const QByteArray r4 = SimBus::path("R4"), m2 = SimBus::path("M2");
    // Looks at the answer as raw bytes in the order CID, MID, type: 0A0302 is CID 10, MID 3, type
    // 2 for a mouse, and the receiver gives the same pair with type 1.
    auto info = [](const char* path) {
        const UsbDeviceInfo i = UsbFinderC_GetDeviceInfo(path, 0);
        return QByteArray(reinterpret_cast<const char*>(&i), 3);
    };
    QCOMPARE(info(m2), QByteArray::fromHex("0A0302"));
    QCOMPARE(info(r4), QByteArray::fromHex("0A0301"));
    SimBus::setPowered("M1", false);
    QCOMPARE(info(r4), QByteArray::fromHex("0A0301")); // paired identity while the link is down
    // A path must match exactly. The fourth names a mouse that is not on its cable, and the last
    // differs from R4's by a trailing space. A null path is answered with zeros like the others.
    for (const char* absent : {"a", "", static_cast<const char*>(nullptr), "sim:usb1-3:M1", "sim:usb1-1:R4 "})
        QCOMPARE(info(absent), QByteArray(3, '\0'));
    // Blanks the CID and MID of one answer and leaves the type; the second query is normal again.
    SimBus::zeroIdentityAnswers("R4", 1);
    QCOMPARE(info(r4), QByteArray::fromHex("000001"));
    QCOMPARE(info(r4), QByteArray::fromHex("0A0301"));

    unsigned char attr[12];
    // The filler shows which bytes a call wrote; after the refused call below, the buffer must
    // still be full of it.
    std::memset(attr, 0xEE, sizeof attr);
    QCOMPARE(UsbFinderC_GetUsbDeviceAttribute(r4, attr), 1);
    // The numbers are stored low byte first: 56 4B is 0x4B56, 90 43 is 0x4390, and 02 01 at offset
    // 8 is firmware 0x0102.
    QCOMPARE(kit::bytes(attr, 12), QByteArray::fromHex("564B90430000000002010000"));
    QCOMPARE(UsbFinderC_GetUsbDeviceAttribute(m2, attr), 1);
    QCOMPARE(kit::bytes(attr, 12), QByteArray::fromHex("564B90030000000007010000"));
    std::memset(attr, 0xEE, sizeof attr);
    QCOMPARE(UsbFinderC_GetUsbDeviceAttribute("a", attr), 0);
    QCOMPARE(kit::bytes(attr, 12), QByteArray(12, '\xEE'));

    unsigned char buf[10];
    std::memset(buf, 0xFF, sizeof buf);
    QCOMPARE(UsbFinderC_GetDeviceOnLineWithUsbAddress(r4, buf), 1);
    // Byte 6 is the online flag and bytes 7 to 9 are the address, which stays readable while the
    // mouse is off. The first six bytes are not written.
    QCOMPARE(kit::bytes(buf + 6, 4), QByteArray::fromHex("005A3C01")); // M1 is off
    QCOMPARE(UsbFinderC_GetDeviceOnLine(r4), 0);
    // Asked with the receiver's path, this gives the version of the linked mouse, hence 0 while M1
    // is off and 0x0105 once it is on.
    QCOMPARE(UsbFinderC_GetVersion(r4), 0);
    SimBus::setPowered("M1", true);
    QCOMPARE(UsbFinderC_GetDeviceOnLineWithUsbAddress(r4, buf), 1);
    QCOMPARE(kit::bytes(buf + 6, 4), QByteArray::fromHex("015A3C01"));
    QCOMPARE(UsbFinderC_GetVersion(r4), 0x0105);
    QCOMPARE(UsbFinderC_GetDeviceOnLineWithUsbAddress("a", buf), 0);
    // Unlike the attribute query, a failed call here does write: it clears the last four bytes, so
    // a caller sees offline and no address, not old values.
    QCOMPARE(kit::bytes(buf, 10), QByteArray::fromHex("FFFFFFFFFFFF00000000"));

    // The record holds the address in reverse: 03 02 01 written to the mouse reads back as 01 02
    // 03. The receiver refuses the call.
    const DongleIdRecord id{{0x03, 0x02, 0x01}, 0, 4};
    QCOMPARE(UsbFinderC_SetDongleIDToMouse(r4, &id), 0);
    QCOMPARE(UsbFinderC_SetDongleIDToMouse(m2, &id), 1);
    QCOMPARE(UsbFinderC_GetDeviceOnLineWithUsbAddress(m2, buf), 1);
    QCOMPARE(kit::bytes(buf + 6, 4), QByteArray::fromHex("01010203"));
    QCOMPARE(UsbFinderC_GetVersion(m2), 0x0107);

    int version = -1;
    QVERIFY(UsbFinderC_GetSlaveVersion(r4, &version));
    QCOMPARE(version, 0x0102);
    version = -1;
    // A mouse has no such version; the call fails and leaves the caller's variable as it was.
    QVERIFY(!UsbFinderC_GetSlaveVersion(m2, &version));
    QCOMPARE(version, -1);
}

// Receiver functions validate ranges, honour the refusal switches and the queued answers, and leave
// the caller's record untouched on any other path.
void TestRoster::receiverSettings()
{
    QVERIFY(bus.start());
    const QByteArray r4 = SimBus::path("R4"), m2 = SimBus::path("M2");
    // Uses the highest accepted values, 6 for the first field, 9 for the fifth and sixth and 1 for
    // the last. Each record in the loop goes one past a single one of these limits.
    const ReceiverRgbBarRecord good{6, 255, 0, 9, 9, 9, 1};
    for (const ReceiverRgbBarRecord bad :
         {ReceiverRgbBarRecord{7, 0, 0, 0, 0, 0, 0}, ReceiverRgbBarRecord{0, 0, 0, 0, 10, 0, 0},
          ReceiverRgbBarRecord{0, 0, 0, 0, 0, 10, 0}, ReceiverRgbBarRecord{0, 0, 0, 0, 0, 0, 2}})
        QCOMPARE(UsbFinderC_SetDongleRGBBarMode(r4, &bad), 0);
    QCOMPARE(UsbFinderC_SetDongleRGBBarMode(m2, &good), 0);
    QCOMPARE(UsbFinderC_SetDongleRGBBarMode(r4, &good), 1);
    ReceiverRgbBarRecord bar;
    std::memset(&bar, 0xEE, sizeof bar);
    QCOMPARE(UsbFinderC_GetDongleRGBBarMode(m2, &bar), 0);
    QCOMPARE(kit::bytes(&bar, 7), QByteArray(7, '\xEE'));
    QCOMPARE(UsbFinderC_GetDongleRGBBarMode(r4, &bar), 1);
    QCOMPARE(kit::bytes(&bar, 7), kit::bytes(&good, 7));

    // 3 is the highest accepted value; one field at 4 is enough to have the whole record refused.
    const ReceiverIndicatorRecord leds{1, 2, 3}, tooHigh{0, 4, 0};
    QCOMPARE(UsbFinderC_SetDongleIndicatorLed(r4, &tooHigh), 0);
    QCOMPARE(UsbFinderC_SetDongleIndicatorLed(r4, &leds), 1);
    ReceiverIndicatorRecord readLeds{};
    QCOMPARE(UsbFinderC_GetDongleIndicatorLed(r4, &readLeds), 1);
    QCOMPARE(kit::bytes(&readLeds, 3), QByteArray::fromHex("010203"));

    DongleRGB rgb{};
    // Mode 0 is refused here, although the light bar record above takes 0 in its first field.
    rgb.Mode = 0;
    QCOMPARE(UsbFinderC_Set4KDongleRGB(r4, &rgb), 0);
    rgb.Mode = 3;
    QCOMPARE(UsbFinderC_Set4KDongleRGB(r4, &rgb), 1);
    std::memset(&rgb, 0xEE, sizeof rgb);
    QCOMPARE(UsbFinderC_Get4KDongleRGBValue(r4, &rgb), 1);
    QCOMPARE(kit::bytes(&rgb, 10), QByteArray::fromHex("03000000000000000000"));
    // A recognisable start value, since 0 is a real answer and would not show whether the call
    // wrote anything.
    unsigned char answer = 's';
    QCOMPARE(UsbFinderC_GetLongRangeMode(m2, &answer), 0);
    QCOMPARE(int(answer), int('s'));
    QCOMPARE(UsbFinderC_GetLongRangeMode(r4, &answer), 1);
    QCOMPARE(int(answer), 0);

    // Sets the four switches together, so the same records that were accepted above must now fail
    // in each of the four setters.
    SimBus::refuseReceiverWrites("R4", true, true, true, true);
    QCOMPARE(UsbFinderC_SetDongleRGBBarMode(r4, &good), 0);
    QCOMPARE(UsbFinderC_SetDongleIndicatorLed(r4, &leds), 0);
    rgb.Mode = 1;
    QCOMPARE(UsbFinderC_Set4KDongleRGB(r4, &rgb), 0);
    QCOMPARE(UsbFinderC_SetLongRangeMode(r4, true), 0);
    QCOMPARE(SimBus::state("R4").ledInfo, 3);

    // Queued answers are taken one per write that reaches the receiver, then writes go through.
    SimBus::refuseReceiverWrites("R4", false, false, false, false);
    // The first write takes true and succeeds, the second takes false and fails, and the third
    // finds the queue empty and goes through.
    SimBus::queueWriteAnswers("R4", {true, false});
    QCOMPARE(UsbFinderC_SetLongRangeMode(r4, true), 1);
    QCOMPARE(UsbFinderC_SetDongleRGBBarMode(r4, &good), 0);
    QCOMPARE(UsbFinderC_SetDongleIndicatorLed(r4, &leds), 1);
    QCOMPARE(SimBus::state("R4").longRange, LongRange::On);
}

void TestRoster::echoDevice()
{
    QVERIFY(bus.start());
    const unsigned char packet[4] = {1, 2, 3, 4};
    unsigned char answer[4] = {9, 9, 9, 9};
    // A failed open leaves no device to talk to, so the exchange after it returns 0 and does not
    // touch the answer buffer.
    QCOMPARE(UsbFinderC_OpenDevice("a"), 0);
    QCOMPARE(UsbFinderC_ReadWriteDeviceData(packet, answer, 4), 0);
    QCOMPARE(kit::bytes(answer, 4), QByteArray::fromHex("09090909"));
    QCOMPARE(UsbFinderC_OpenDevice(SimBus::path("M2")), 1);
    // The device returns the packet unchanged, so the answer must equal what was sent.
    QCOMPARE(UsbFinderC_ReadWriteDeviceData(packet, answer, 4), 1);
    QCOMPARE(kit::bytes(answer, 4), kit::bytes(packet, 4));
}

QTEST_GUILESS_MAIN(TestRoster)
#include "tst_hidusb_roster.moc"
