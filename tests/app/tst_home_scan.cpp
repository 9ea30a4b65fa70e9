// The home scan and the device tiles: after every USB change the bus is scanned,
// the devices identified and listed, and the tiles rebuilt, on the simulated bus.

#include "tst_home_support.h"

#include "app/DialogChange.h"
#include "app/mytoolButtonEnter.h"

#include <QElapsedTimer>

#include <memory>

using namespace hometest;

namespace {

// Finds the file name of a widget's background picture in its style sheet. The pattern takes
// everything up to the last slash as folder, so "url(shippedpictures:DialogChange/OnLine1.png)"
// gives "OnLine1.png". Without a match the result is empty, and a comparison with a picture name
// fails.
QString Picture(const QWidget* widget)
{
    static const QRegularExpression url(QStringLiteral("background-image: url\\([^)]*/([^/)]+)\\)"));
    return url.match(widget->styleSheet()).captured(1);
}

// Shortens device paths to the part after the last colon, which is the device's name in the
// roster, such as "R4". The order is kept, so comparing the result also checks the order of the
// list.
QStringList Paths(const QList<DeviceAllInfo>& list)
{
    QStringList paths;
    for (const DeviceAllInfo& entry : list)
        paths << entry.Path.section(QLatin1Char(':'), -1);
    return paths;
}

// Gives the position of a device in g_homeDevices, which is also its tile number, or -1 if it has
// no tile. The colon in front of the name makes the whole name count and not just its ending.
int TileOf(const QString& device)
{
    for (int i = 0; i < g_homeDevices.size(); ++i)
        if (g_homeDevices.at(i).Path.endsWith(QLatin1Char(':') + device))
            return i;
    return -1;
}

} // namespace

// Sets up a simulated bus, lets the page or ScanHomeDevices() scan it, and compares the global
// results. g_homeFoundDevices holds what the scan found, while g_homeDevices holds what is left
// for the tiles after receivers hidden by a cable are dropped. Buttons, icons and labels are lists
// in tile order, so one index leads to all parts of a tile. Unlike the bus, which each test
// chooses for itself, the environment comes from init(), and cleanup() removes the page before it.
class HomeScanTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void defaultBusShowsOneWirelessTile();
    void tilesThreeToAPage_data();
    void tilesThreeToAPage();
    void cableHidesItsReceivers();
    void duplicatesAreRefused_data();
    void duplicatesAreRefused();
    void receiversOfTwoClassesStay();
    void unpairedReceiverIsAnUnknownTile();
    void identityNeedsNineQuestionsAtMost_data();
    void identityNeedsNineQuestionsAtMost();
    void receiverVersionText_data();
    void receiverVersionText();
    void plugAndUnplugUpdateTheTiles();
    void hoverRefreshesTheTile();
    void productIdListsSkipEmptyItems();
    void withoutModelsOnlyDevicesWithoutIdsAreListed();
    void tileRefreshKeepsTheFullList();

private:
    // Builds and shows the page. Bus, configuration and any prepared answer to a notice must be
    // set before this call, because the tests read the result of the first scan as soon as it
    // returns.
    void OpenPage()
    {
        page = std::make_unique<DialogChange>();
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }

    std::unique_ptr<TestEnvironment> env;
    // Declared after env, so that the page is destroyed first even when the test object itself
    // goes away.
    std::unique_ptr<DialogChange> page;
};

void HomeScanTest::init()
{
    env = std::make_unique<TestEnvironment>(TestEnvironment::ForHome());
}

void HomeScanTest::cleanup()
{
    // The page goes first, as it works on the bus and settings that the environment provides.
    page.reset();
    env.reset();
}

void HomeScanTest::defaultBusShowsOneWirelessTile()
{
    QVERIFY(env->ResetBus(QString()));
    OpenPage();
    QCOMPARE(g_homeDevices.size(), 1);
    const DeviceAllInfo entry = g_homeDevices.first();
    QCOMPARE(entry.Path, QString::fromLatin1(hidusb::SimBus::path(QStringLiteral("R4"))));
    QCOMPARE(entry.Vid, QStringLiteral("4B56"));
    QCOMPARE(entry.Pid, QStringLiteral("4390"));
    QCOMPARE(entry.ReceiverVersion, QStringLiteral("v1.03"));
    QCOMPARE(int(entry.Cid), 10);
    QCOMPARE(int(entry.Mid), 3);
    QCOMPARE(int(entry.DeviceType), 1);
    // DriveIndex is the number of the matching model. With one model configured 0 is the only
    // known one, and a value equal to g_homeDeviceTotal means unknown.
    QCOMPARE(entry.DriveIndex, 0);
    QVERIFY(!entry.Wired);
    QVERIFY(entry.Online);
    QCOMPARE(entry.UsbAddress, QByteArray::fromHex("5A3C01"));
    QCOMPARE(g_homeFoundDevices.size(), 1);

    const HomeWidgets ui(*page);
    QCOMPARE(ui.stackedWidget->count(), 1);
    QVERIFY(!ui.label_2->isVisible());
    QVERIFY(ui.label_3->isVisible());
    QCOMPARE(g_homeTileButtons.size(), 1);
    mytoolButtonEnter* button = g_homeTileButtons.first();
    QCOMPARE(button->objectName(), QStringLiteral("btn0"));
    QCOMPARE(button->size(), QSize(284, 360));
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QCOMPARE(Picture(button), QStringLiteral("OnLine1.png"));
    QCOMPARE(button->styleSheet(),
             QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;"
                            "background-image: url(")
                 + g_homePictureDir + QStringLiteral("OnLine1.png);color: rgb(255, 255, 255);}"));
    QCOMPARE(g_homeTileIcons.first()->objectName(), QStringLiteral("UsbWifi0"));
    QCOMPARE(Picture(g_homeTileIcons.first()), QStringLiteral("OnLineWifi.png"));
    QVERIFY(g_homeTileIcons.first()->isVisible());
    QCOMPARE(g_homeTileLabels.first()->objectName(), QStringLiteral("label0"));
    QCOMPARE(Picture(g_homeTileLabels.first()), QStringLiteral("DisOnline.png"));
    // Icon and label lie at the same spot on the tile, so just one of them may be visible: the
    // icon while the mouse is online, the label when it is not.
    QVERIFY(!g_homeTileLabels.first()->isVisible());
    QCOMPARE(g_homeTileLabels.first()->toolTip(), g_homeTextOffline + QLatin1Char('\n') + g_homeTextPairTips);
    QCOMPARE(g_homeTileExtras.size(), 1);
    // The extra picture names the receiver's class, here 4 kHz for R4.
    QCOMPARE(Picture(g_homeTileExtras.first()), QStringLiteral("4KHz.png"));
    QCOMPARE(g_homeTileExtras.first()->size(), QSize(42, 26));
}

void HomeScanTest::tilesThreeToAPage_data()
{
    QTest::addColumn<int>("devices");
    // The positions depend on how many tiles share the page: 305 for one, 135 and 445 for two, 0,
    // 300 and 600 for three. With five devices the first page is laid out for three and the second
    // for two.
    QTest::addColumn<QList<int>>("buttonX"); // x of every tile's button on its page
    // Given separately because the distance to the button is not constant: it is 225 in all places
    // but the second of two tiles, where 445 and 665 are 220 apart.
    QTest::addColumn<QList<int>>("marksX");
    QTest::newRow("none") << 0 << QList<int>{} << QList<int>{};
    QTest::newRow("one") << 1 << QList<int>{305} << QList<int>{530};
    QTest::newRow("three") << 3 << QList<int>{0, 300, 600} << QList<int>{225, 525, 825};
    QTest::newRow("four") << 4 << QList<int>{0, 300, 600, 305} << QList<int>{225, 525, 825, 530};
    QTest::newRow("five") << 5 << QList<int>{0, 300, 600, 135, 445} << QList<int>{225, 525, 825, 360, 665};
}

void HomeScanTest::tilesThreeToAPage()
{
    QFETCH(int, devices);
    QFETCH(QList<int>, buttonX);
    QFETCH(QList<int>, marksX);
    QVERIFY(env->ResetBus(UnpairedReceivers(devices)));
    OpenPage();
    const HomeWidgets ui(*page);
    QCOMPARE(g_homeTileButtons.size(), devices);
    // Rounds up to whole pages, and no devices give 2 / 3 = 0, so an empty bus has no page at all.
    QCOMPARE(ui.stackedWidget->count(), (devices + 2) / 3);
    QCOMPARE(ui.label_2->isVisible(), devices == 0);
    QCOMPARE(ui.label_3->isVisible(), devices > 0);
    QCOMPARE(ui.RightButton->isVisible(), devices > 3);
    QVERIFY(!ui.LeftButton->isVisible());
    for (int n = 0; n < devices; ++n) {
        const QWidget* button = g_homeTileButtons.at(n);
        // Tiles 0 to 2 belong to page 0, tiles 3 and 4 to page 1. Positions are relative to that
        // page, so the x values start afresh there.
        QCOMPARE(button->parentWidget(), ui.stackedWidget->widget(n / 3));
        QCOMPARE(button->pos(), QPoint(buttonX.at(n), 0));
        QCOMPARE(g_homeTileLabels.at(n)->pos(), QPoint(marksX.at(n), 20));
        QCOMPARE(g_homeTileIcons.at(n)->pos(), QPoint(marksX.at(n), 20));
        QCOMPARE(g_homeTileExtras.at(n)->pos(), QPoint(buttonX.at(n) + 7, 10));
    }
    // An empty QStackedWidget reports -1 as its current index, so the check makes sense only when
    // there are tiles.
    if (devices > 0)
        QCOMPARE(ui.stackedWidget->currentIndex(), 0);
}

// A mouse on its cable stands for itself, and the receiver it is paired to gets no tile. The
// receiver stays in the list of found devices, and just the tile list leaves it out.
void HomeScanTest::cableHidesItsReceivers()
{
    QVERIFY(env->ResetBus(Roster(
        {Receiver(QStringLiteral("R4"), 4, 1), CableMouse(QStringLiteral("M1"), 3, QStringLiteral("PairedTo = R4"))})));
    OpenPage();
    QCOMPARE(Paths(g_homeFoundDevices), QStringList({"M1", "R4"}));
    QCOMPARE(Paths(g_homeDevices), QStringList({"M1"}));
    QVERIFY(g_homeDevices.first().Wired);
    QCOMPARE(g_homeTileButtons.size(), 1);
    QCOMPARE(Picture(g_homeTileIcons.first()), QStringLiteral("OnLineUsb.png"));
    QVERIFY(g_homeTileIcons.first()->isVisible());
    // The class picture belongs to receivers, so a tile for a cable has none and this list can be
    // shorter than the list of buttons.
    QVERIFY(g_homeTileExtras.isEmpty());
    QCOMPARE(Picture(g_homeTileButtons.first()), QStringLiteral("OnLine1.png"));

    // The cable out again: the mouse links to its receiver, whose tile comes back.
    hidusb::SimBus::setCable(QStringLiteral("M1"), false);
    // Changing the cable starts a new scan after a delay, so the list is polled. The icon is
    // replaced along with it.
    QTRY_COMPARE(Paths(g_homeDevices), QStringList({"R4"}));
    QCOMPARE(Picture(g_homeTileIcons.first()), QStringLiteral("OnLineWifi.png"));
}

void HomeScanTest::duplicatesAreRefused_data()
{
    QTest::addColumn<QString>("roster");
    // Both receivers are of class 1 and each has its own mouse, so neither can stand for the
    // other.
    QTest::newRow("two 1 kHz receivers") << Roster({Receiver(QStringLiteral("RA"), 1, 1),
                                                    Receiver(QStringLiteral("RB"), 1, 2),
                                                    Mouse(QStringLiteral("MA"), 5, QStringLiteral("PairedTo = RA")),
                                                    Mouse(QStringLiteral("MB"), 6, QStringLiteral("PairedTo = RB"))});
    QTest::newRow("two mice on cables") << Roster(
        {CableMouse(QStringLiteral("MA"), 5), CableMouse(QStringLiteral("MB"), 6)});
}

void HomeScanTest::duplicatesAreRefused()
{
    QFETCH(QString, roster);
    QVERIFY(env->ResetBus(roster));
    QString noticeClass;
    // Must be prepared before the page opens, since the notice appears during the first scan. The
    // answer notes the class of the notice and then rejects it.
    AnswerNextWith([&noticeClass](SmallDialog& notice) {
        noticeClass = QString::fromLatin1(notice.metaObject()->className());
        notice.reject();
    });
    OpenPage();
    // No answer left over means that the notice really appeared; otherwise the rest would check an
    // ordinary page.
    QCOMPARE(PendingAnswers(), 0);
    QCOMPARE(noticeClass, QStringLiteral("QuestiondialogB"));
    const HomeWidgets ui(*page);
    // A refusal drops all tiles, not just the second one, and the page looks as it does with no
    // device plugged in.
    QVERIFY(g_homeTileButtons.isEmpty());
    QCOMPARE(ui.stackedWidget->count(), 0);
    QVERIFY(ui.label_2->isVisible());
    QVERIFY(!ui.label_3->isVisible());
    QVERIFY(!ui.RightButton->isVisible());
    QVERIFY(!ui.LeftButton->isVisible());

    // Unplugging one of them shows the tiles again at the next scan.
    const QString second = g_homeFoundDevices.last().Path.section(QLatin1Char(':'), -1);
    hidusb::SimBus::unplug(second);
    QTRY_COMPARE(g_homeTileButtons.size(), 1);
    QVERIFY(!ui.label_2->isVisible());
}

// Two receivers are refused only within one class. With classes 1 and 8 both keep their tiles,
// which share a page in the layout for two.
void HomeScanTest::receiversOfTwoClassesStay()
{
    QVERIFY(env->ResetBus(Roster({Receiver(QStringLiteral("R1"), 1, 1), Receiver(QStringLiteral("R8"), 8, 2),
                                  Mouse(QStringLiteral("MA"), 5, QStringLiteral("PairedTo = R1")),
                                  Mouse(QStringLiteral("MB"), 6, QStringLiteral("PairedTo = R8"))})));
    OpenPage();
    QCOMPARE(Paths(g_homeDevices), QStringList({"R1", "R8"}));
    QCOMPARE(Picture(g_homeTileExtras.at(0)), QStringLiteral("1KHz.png"));
    QCOMPARE(Picture(g_homeTileExtras.at(1)), QStringLiteral("8KHz.png"));
    QCOMPARE(g_homeTileButtons.at(1)->pos(), QPoint(445, 0));
    QCOMPARE(g_homeTileLabels.at(1)->pos(), QPoint(665, 20));
}

void HomeScanTest::unpairedReceiverIsAnUnknownTile()
{
    QVERIFY(env->ResetBus(Roster({Receiver(QStringLiteral("R8"), 8, 1)})));
    OpenPage();
    QCOMPARE(g_homeDevices.size(), 1);
    const DeviceAllInfo entry = g_homeDevices.first();
    // One past the last model number marks a device without a known model; with the shipped
    // configuration that is 1.
    QCOMPARE(entry.DriveIndex, g_homeDeviceTotal);
    QVERIFY(!entry.Wired);
    QCOMPARE(int(entry.DeviceType), 5);
    QCOMPARE(Picture(g_homeTileButtons.first()), QStringLiteral("Unknow.png"));
    QCOMPARE(Picture(g_homeTileExtras.first()), QStringLiteral("8KHz.png"));
    QCOMPARE(Picture(g_homeTileIcons.first()), QStringLiteral("OnLineWifi.png"));
    // An unknown device is not treated as offline: the wireless icon shows and the offline label
    // stays hidden.
    QVERIFY(g_homeTileIcons.first()->isVisible());
    QVERIFY(!g_homeTileLabels.first()->isVisible());
}

void HomeScanTest::identityNeedsNineQuestionsAtMost_data()
{
    QTest::addColumn<int>("zeroAnswers");
    QTest::addColumn<bool>("known");
    // Eight empty answers leave the ninth question to bring the ids, which is just in time. With
    // nine, the ids would come at the tenth, which is not asked, and the device stays unknown.
    QTest::newRow("ids at the ninth answer") << 8 << true;
    QTest::newRow("ids only at the tenth answer") << 9 << false;
}

void HomeScanTest::identityNeedsNineQuestionsAtMost()
{
    QFETCH(int, zeroAnswers);
    QFETCH(bool, known);
    QVERIFY(env->ResetBus(QString()));
    hidusb::SimBus::zeroIdentityAnswers(QStringLiteral("R4"), zeroAnswers);
    // Listed and identified without the tile code, which asks again.
    ScanHomeDevices();
    QCOMPARE(g_homeDevices.size(), 1);
    QCOMPARE(g_homeDevices.first().DriveIndex, known ? 0 : g_homeDeviceTotal);
    // A device that gave no ids is still listed, with Cid left at 0.
    QCOMPARE(int(g_homeDevices.first().Cid), known ? 10 : 0);
    QVERIFY(!g_homeDevices.first().Wired);
}

void HomeScanTest::receiverVersionText_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("text");
    // The high byte is written without a leading zero and the low byte as two hexadecimal digits
    // in capitals: 0x0210 becomes v2.10, and 0x010A keeps its zero as v1.0A.
    QTest::newRow("0x0210") << "0x0210"
                            << "v2.10";
    QTest::newRow("0x02FF") << "0x02FF"
                            << "v2.FF";
    QTest::newRow("0x010A") << "0x010A"
                            << "v1.0A";
}

void HomeScanTest::receiverVersionText()
{
    QFETCH(QString, firmware);
    QFETCH(QString, text);
    QVERIFY(env->ResetBus(Roster({Receiver(QStringLiteral("R4"), 4, 1, QStringLiteral("Firmware = ") + firmware)})));
    // The version is filled in by the scan itself, so no page is needed.
    ScanHomeDevices();
    QCOMPARE(g_homeDevices.size(), 1);
    QCOMPARE(g_homeDevices.first().ReceiverVersion, text);
}

void HomeScanTest::plugAndUnplugUpdateTheTiles()
{
    // R8 is part of the roster but starts unplugged, so that plug() has a device to bring in.
    QVERIFY(env->ResetBus(
        Roster({Receiver(QStringLiteral("R4"), 4, 1), Mouse(QStringLiteral("M1"), 3, QStringLiteral("PairedTo = R4")),
                Receiver(QStringLiteral("R8"), 8, 2, QStringLiteral("Plugged = 0"))})));
    OpenPage();
    QCOMPARE(Paths(g_homeDevices), QStringList({"R4"}));

    // Each change is shown once the quiet time has passed (allowing for a busy machine).
    const int limit = UsbChangeIntervalMs + 500;
    QElapsedTimer clock;
    // Started before plug(), so the time measured covers the whole wait.
    clock.start();
    QVERIFY(hidusb::SimBus::plug(QStringLiteral("R8")));
    QTRY_COMPARE_WITH_TIMEOUT(Paths(g_homeDevices), QStringList({"R4", "R8"}), limit);
    // A list that changed sooner would mean that the scan did not wait for the bus to become
    // quiet.
    QVERIFY(clock.elapsed() >= UsbChangeIntervalMs);
    QCOMPARE(g_homeTileButtons.size(), 2);

    QVERIFY(hidusb::SimBus::unplug(QStringLiteral("R4")));
    QTRY_COMPARE_WITH_TIMEOUT(Paths(g_homeDevices), QStringList({"R8"}), limit);
    QCOMPARE(g_homeTileButtons.size(), 1);
    // Tiles are numbered from 0 at each rebuild: R8 was the second tile and is now btn0.
    QCOMPARE(g_homeTileButtons.first()->objectName(), QStringLiteral("btn0"));

    QVERIFY(hidusb::SimBus::unplug(QStringLiteral("R8")));
    QTRY_VERIFY_WITH_TIMEOUT(g_homeTileButtons.isEmpty(), limit);
    QVERIFY(HomeWidgets(*page).label_2->isVisible());
    // The dropped tiles are gone, not only hidden.
    Flush();
    // findChildren() also returns hidden widgets, so a tile that was merely hidden would be
    // counted here.
    QCOMPARE(page->findChildren<mytoolButtonEnter*>().size(), 0);
}

void HomeScanTest::hoverRefreshesTheTile()
{
    QVERIFY(env->ResetBus(Roster({Receiver(QStringLiteral("R4"), 4, 1), Mouse(QStringLiteral("M1"), 3)})));
    OpenPage();
    QCOMPARE(Picture(g_homeTileButtons.first()), QStringLiteral("Unknow.png"));

    // Pairing is no bus change: only the pointer entering the tile shows it.
    QVERIFY(hidusb::SimBus::pairNow(QStringLiteral("M1"), QStringLiteral("R4")));
    // Three quiet times are more than a scan would need to start, so an unchanged picture shows
    // that pairing alone triggers none.
    QTest::qWait(UsbChangeIntervalMs * 3);
    QCOMPARE(Picture(g_homeTileButtons.first()), QStringLiteral("Unknow.png"));
    QEvent enter(QEvent::Enter);
    // sendEvent() delivers the event before it returns, so the refreshed tile can be checked at
    // once without polling.
    QApplication::sendEvent(g_homeTileButtons.first(), &enter);
    QCOMPARE(Picture(g_homeTileButtons.first()), QStringLiteral("OnLine1.png"));
    QCOMPARE(g_homeDevices.first().DriveIndex, 0);
    QVERIFY(g_homeTileIcons.first()->isVisible());
    QVERIFY(!g_homeTileLabels.first()->isVisible());

    hidusb::SimBus::setPowered(QStringLiteral("M1"), false);
    QApplication::sendEvent(g_homeTileButtons.first(), &enter);
    // Switching the mouse off changes the picture, swaps the icon for the offline label, and keeps
    // the tile itself.
    QCOMPARE(Picture(g_homeTileButtons.first()), QStringLiteral("DisOnlin1.png"));
    QVERIFY(!g_homeTileIcons.first()->isVisible());
    QVERIFY(g_homeTileLabels.first()->isVisible());
    QVERIFY(!g_homeDevices.first().Online);
    // The refresh must update the full list as well as the tile list, or the two would disagree
    // until the next scan.
    QCOMPARE(g_homeFoundDevices.first().Online, false);
}

void HomeScanTest::productIdListsSkipEmptyItems()
{
    QString config = TestEnvironment::ShippedConfigText();
    config.replace(QStringLiteral("USB_PID=MDM5MA=="), QStringLiteral("USB_PID=,MDM5MA=="));
    // Removes the whole line with its line break, so the key is absent and not merely empty.
    config.remove(QRegularExpression(QStringLiteral("Wireless8_PID=[^\\n]*\\n")));
    env->UseConfig(config);
    QCOMPARE(ReadHomeProductIds(), QVector<QString>({"0390", "1390", "2390", "4390"}));
    // The returned list and the global one must agree. Both leave out the empty item, while the
    // list for cables below keeps it in its place.
    QCOMPARE(g_homeScanPids, QVector<QString>({"0390", "1390", "2390", "4390"}));
    QVERIFY(g_homeWireless8Pids.isEmpty());
    QCOMPARE(g_homeUsbPids, QList<QString>({"", "0390"}));
}

// With no models configured, R4 is dropped because its mouse reports ids that match no model. R8
// has no mouse and therefore no ids, so it still appears as an unknown tile.
void HomeScanTest::withoutModelsOnlyDevicesWithoutIdsAreListed()
{
    QString config = TestEnvironment::ShippedConfigText();
    config.replace(QStringLiteral("DeviceTotal=1"), QStringLiteral("DeviceTotal=0"));
    env->UseConfig(config);
    QVERIFY(env->ResetBus(
        Roster({Receiver(QStringLiteral("R4"), 4, 1), Mouse(QStringLiteral("M1"), 3, QStringLiteral("PairedTo = R4")),
                Receiver(QStringLiteral("R8"), 8, 2)})));
    OpenPage();
    QCOMPARE(Paths(g_homeDevices), QStringList({"R8"}));
    QCOMPARE(Picture(g_homeTileButtons.first()), QStringLiteral("Unknow.png"));
}

void HomeScanTest::tileRefreshKeepsTheFullList()
{
    // A receiver found under the first VID and the same model's mouse on a cable
    // under the second: the tile list keeps the mouse only, as tile 0.
    QString config = TestEnvironment::ShippedConfigText();
    // A second entry in the VID list makes the scan find R4 before M1, the reverse of the order in
    // cableHidesItsReceivers().
    config.replace(QStringLiteral("VID=NEI1Ng=="), QStringLiteral("VID=NEI1Ng==,NEI1Nw=="));
    env->UseConfig(config);
    QVERIFY(
        env->ResetBus(Roster({Receiver(QStringLiteral("R4"), 4, 1),
                              CableMouse(QStringLiteral("M1"), 3, QStringLiteral("PairedTo = R4\nVid = 0x4B57"))})));
    OpenPage();
    QCOMPARE(Paths(g_homeDevices), QStringList({"M1"}));
    QCOMPARE(Paths(g_homeFoundDevices), QStringList({"R4", "M1"}));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(g_homeTileButtons.first(), &enter);
    // Tile 0 is M1, but entry 0 of the full list is R4. A refresh that used the tile number for
    // the full list would overwrite the receiver, and this would read M1 twice.
    QCOMPARE(Paths(g_homeFoundDevices), QStringList({"R4", "M1"}));
    QCOMPARE(TileOf(QStringLiteral("M1")), 0);
}

// Defines a main() of its own, so this file is built as a program separate from the other home
// page tests.
QTEST_MAIN(HomeScanTest)
#include "tst_home_scan.moc"
