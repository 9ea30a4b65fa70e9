// The program started in-process on a simulated bus, used as a user would: click
// the mouse's tile, watch the summary fill from the simulated mouse, change
// nothing, go back home, and find the device image cached.

#include "DialogAnswers.h"
#include "tst_shell_support.h"

#include "app/Dialog.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "app/ProgramStart.h"
#include "app/mytoolButtonEnter.h"
#include "device/GlobalState.h"
#include "device/LightRecords.h"
#include "device/PostMsg.h"
#include "pages/buttons/Buttoninterface.h"
#include "pages/light/LampLight.h"
#include "pages/macro/Macro.h"
#include "pages/sensor/Sensor.h"
#include "platform/AppPaths.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QStackedWidget>

using namespace shelltest;

namespace {

// The default bus, with the mouse's version read by an earlier run: the tile opens the device page.
bool PrepareDefaultBus(TestEnvironment& env)
{
    if (!env.ResetBus(hometest::DefaultRoster()))
        return false;
    env.registry.setValue(g_mouseDriveTestKey, QStringLiteral("MouseVer103"), QStringLiteral("v1.06"));
    PrepareUserFolders();
    return true;
}

// Starts the program and clicks the mouse's tile; null when the window or the tile is missing.
DialogMain* StartAndClickTile(ProgramStart& start)
{
    if (start.Start() != ProgramStart::Outcome::WindowShown || !QTest::qWaitForWindowExposed(start.Window())
        || g_homeTileButtons.isEmpty())
        return nullptr;
    QTest::mouseClick(g_homeTileButtons.first(), Qt::LeftButton);
    return start.Window();
}

} // namespace

class TstE2eProgram : public QObject {
    Q_OBJECT
private slots:
    void tileSummaryAndBackHome();
    void buttonPageAndBack();
    void lightingPageWritesMouseAndReceiver();
    void macroPageCreatesMacro();
    void macroBoundToKeyOutlivesReconnect();
};

void TstE2eProgram::tileSummaryAndBackHome()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    const QByteArray flashBefore = hidusb::SimBus::mouseFlash(QStringLiteral("M1"));
    const FlashDataMap mouse = hidusb::SimBus::mouseRecord(QStringLiteral("M1"));

    ProgramStart start;
    QCOMPARE(start.Start(), ProgramStart::Outcome::WindowShown);
    DialogMain* window = start.Window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* mainStack = window->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetMain"));
    QCOMPARE(mainStack->currentWidget(), window->HomePage());
    QCOMPARE(g_homeTileButtons.size(), 1);

    QTest::mouseClick(g_homeTileButtons.first(), Qt::LeftButton);
    QCOMPARE(mainStack->currentWidget(), window->DevicePage());

    // The session reads the whole image; the wait dialog closes by itself once the
    // pages have it, and the summary shows what the mouse holds.
    const auto label = [window](const char* name) {
        return window->DevicePage()->findChild<QLabel*>(QLatin1String(name))->text();
    };
    QTRY_COMPARE_WITH_TIMEOUT(label("ReportValue"), QString::number(Sensor::ReportRateHz(mouse.ReportRate)) + "Hz",
                              10000);
    QTRY_COMPARE_WITH_TIMEOUT(label("MouseValue"), QStringLiteral("v1.05"), 10000);
    QCOMPARE(label("DongleValue"), QStringLiteral("v1.02"));
    QTRY_COMPARE_WITH_TIMEOUT(label("ConfigValue"), QString::number(hidusb::SimBus::state("M1").profile + 1), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
    QVERIFY(!window->DevicePage()->findChild<QLabel*>(QStringLiteral("label_4"))->styleSheet().isEmpty());
    QVERIFY(SameImage(g_flashData, mouse));

    // Back home: the image goes to the model's cache file and the session ends.
    const QString cache = DeviceCachePath(DeviceCacheName(10, 3));
    QFile::remove(cache);
    QTest::mouseClick(window->DevicePage()->findChild<QToolButton*>(QStringLiteral("UpArrow")), Qt::LeftButton);
    QCOMPARE(mainStack->currentWidget(), window->HomePage());
    FlashDataMap cached{};
    QVERIFY(ReadDeviceCache(DeviceCacheName(10, 3), &cached));
    QVERIFY(SameImage(cached, mouse));
    hidusb::SimBus::waitIdle(3000);
    QCOMPARE(hidusb::SimBus::mouseFlash(QStringLiteral("M1")), flashBefore);
    QCOMPARE(Calls({"UsbServer_Exit"}).isEmpty(), false);
}

// From the tile to the button page: a marker selects its row, the row opens the chooser,
// a category its list, a press on the picture closes it; then back home.
void TstE2eProgram::buttonPageAndBack()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    const FlashDataMap mouse = hidusb::SimBus::mouseRecord(QStringLiteral("M1"));

    ProgramStart start;
    DialogMain* window = StartAndClickTile(start);
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(SameImage(g_flashData, mouse), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);

    QWidget* device = window->DevicePage();
    QTest::mouseClick(device->findChild<QToolButton*>(QStringLiteral("ButtonMain")), Qt::LeftButton);
    auto* pages = device->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetDialog"));
    auto* page = qobject_cast<Buttoninterface*>(pages->currentWidget());
    QVERIFY(page);
    const auto button = [page](const char* name) { return page->findChild<QToolButton*>(QLatin1String(name)); };
    const auto shown = [page](const char* stack) {
        return page->findChild<QStackedWidget*>(QLatin1String(stack))->currentWidget()->objectName();
    };
    QVERIFY(button("FireKey")->isVisible());
    QCOMPARE(shown("stackedWidget_2"), QStringLiteral("page_9"));

    QTest::mouseClick(button("Number2"), Qt::LeftButton);
    QVERIFY(button("RightKey")->isChecked());
    QVERIFY(!QApplication::activeModalWidget()); // the mouse is online: no notice
    QTest::mouseClick(button("RightKey"), Qt::LeftButton);
    QCOMPARE(shown("stackedWidget"), QStringLiteral("page_2"));
    QTest::mouseClick(button("DPI_12"), Qt::LeftButton);
    QCOMPARE(shown("stackedWidget_2"), QStringLiteral("page_3"));
    QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("widget")), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(shown("stackedWidget"), QStringLiteral("page"));
    QCOMPARE(shown("stackedWidget_2"), QStringLiteral("page_9"));
    QVERIFY(!button("RightKey")->isChecked());

    const QString cache = DeviceCachePath(DeviceCacheName(10, 3));
    QFile::remove(cache);
    QTest::mouseClick(device->findChild<QToolButton*>(QStringLiteral("UpArrow")), Qt::LeftButton);
    auto* mainStack = window->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetMain"));
    QCOMPARE(mainStack->currentWidget(), window->HomePage());
    FlashDataMap cached{};
    QVERIFY(ReadDeviceCache(DeviceCacheName(10, 3), &cached));
    QVERIFY(SameImage(cached, mouse));
}

// The lighting page of the running program: a preset colour reaches the mouse's flash
// and a light bar mode reaches the receiver.
void TstE2eProgram::lightingPageWritesMouseAndReceiver()
{
    TestEnvironment env(TestEnvironment::ForHome());
    env.UseConfig(TestEnvironment::ShippedConfigWith(
        {{QStringLiteral("Drive1"), QStringLiteral("RecevieLight"), QStringLiteral("1")}}));
    QVERIFY(PrepareDefaultBus(env));

    ProgramStart start;
    DialogMain* window = StartAndClickTile(start);
    QVERIFY(window);
    const auto* mouseVersion = window->DevicePage()->findChild<QLabel*>(QStringLiteral("MouseValue"));
    QTRY_COMPARE_WITH_TIMEOUT(mouseVersion->text(), QStringLiteral("v1.05"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);

    // The navigation button is hidden by design; the page is reached through it all the same.
    window->DevicePage()->findChild<QToolButton*>(QStringLiteral("LightsButton"))->click();
    auto* page = window->DevicePage()->findChild<LampLight*>();
    QVERIFY(page->isVisible());
    auto* mode = page->findChild<QComboBox*>(QStringLiteral("LightMod"));
    mode->setCurrentIndex(2); // single-colour breathing: the colour controls show
    auto* preset = page->findChild<QToolButton*>(QStringLiteral("toolButtonColorE"));
    QVERIFY(preset->isVisible());
    QTest::mouseClick(preset, Qt::LeftButton);
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    const FlashDataMap mouse = hidusb::SimBus::mouseRecord(QStringLiteral("M1"));
    QCOMPARE(QList<int>({mouse.MouseLightMode, mouse.MouseLightOn}), QList<int>({2, 1}));
    QCOMPARE(QList<int>({mouse.MouseLightRed, mouse.MouseLightGreen, mouse.MouseLightBlue}), QList<int>({255, 255, 0}));

    auto* barMode = page->findChild<QComboBox*>(QStringLiteral("LightMod_2"));
    QVERIFY(barMode->isVisible());
    barMode->setCurrentIndex(barMode->currentIndex() == 4 ? 5 : 4);
    const ReceiverRgbBarRecord bar = hidusb::SimBus::state(QStringLiteral("R4")).lightBar;
    QCOMPARE(int(bar.Mode), barMode->currentIndex());
    QCOMPARE(int(bar.On), 1);
    QCOMPARE(hidusb::SimBus::state(QStringLiteral("R4")).lightBar.Mode, g_receiverRgbBar->Mode);
}

void TstE2eProgram::macroPageCreatesMacro()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    ProgramStart start;
    DialogMain* window = StartAndClickTile(start);
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);

    // The macro page: a new macro by its button and the name dialog.
    QTest::mouseClick(window->DevicePage()->findChild<QToolButton*>(QStringLiteral("MacroButton")), Qt::LeftButton);
    auto* page = window->DevicePage()->findChild<Macro*>();
    QVERIFY(page && page->isVisible());
    kvtest::AnswerNextWith([](SmallDialog& dialog) {
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit")), QStringLiteral("e2e"));
        kvtest::ClickIn(&dialog, "NewHong");
    });
    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("NewHong")), Qt::LeftButton);
    auto* list = page->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("e2e"));
    QVERIFY(QFile::exists(platform::AppPaths::userPath(QStringLiteral("usersetting/MacroPage/e2e.ini"))));
    QTest::mouseClick(window->DevicePage()->findChild<QToolButton*>(QStringLiteral("UpArrow")), Qt::LeftButton);
}

// A macro made and saved on the macro page, bound to a key on the button page, is still on
// the mouse after the mouse drops off the receiver and comes back.
void TstE2eProgram::macroBoundToKeyOutlivesReconnect()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    ProgramStart start;
    DialogMain* window = StartAndClickTile(start);
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
    QWidget* device = window->DevicePage();

    QTest::mouseClick(device->findChild<QToolButton*>(QStringLiteral("MacroButton")), Qt::LeftButton);
    auto* macroPage = device->findChild<Macro*>();
    kvtest::AnswerNextWith([](SmallDialog& dialog) {
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit")), QStringLiteral("bound"));
        kvtest::ClickIn(&dialog, "NewHong");
    });
    QTest::mouseClick(macroPage->findChild<QToolButton*>(QStringLiteral("NewHong")), Qt::LeftButton);
    macroPage->AddKeyEventItem(QStringLiteral("B"), true);
    macroPage->AddDelayItem(25);
    macroPage->AddKeyEventItem(QStringLiteral("B"), false);
    QTest::mouseClick(macroPage->findChild<QToolButton*>(QStringLiteral("Save")), Qt::LeftButton);

    QTest::mouseClick(device->findChild<QToolButton*>(QStringLiteral("ButtonMain")), Qt::LeftButton);
    auto* page = device->findChild<Buttoninterface*>();
    PostMsg::Instance()->EmitSigAddMacroButton();
    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("Button8")), Qt::LeftButton);
    page->findChild<QStackedWidget*>(QStringLiteral("stackedWidget_2"))
        ->setCurrentWidget(page->findChild<QWidget*>(QStringLiteral("page_5")));
    QToolButton* bound = nullptr;
    for (QToolButton* button : page->findChild<QScrollArea*>(QStringLiteral("scrollArea_7"))
                                   ->widget()
                                   ->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->text() == QLatin1String("bound"))
            bound = button;
    }
    QVERIFY(bound);
    QTest::mouseClick(bound, Qt::LeftButton);
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    // Key 7: B down, 25 ms, B up.
    const QByteArray block = QByteArray::fromHex("05") + "bound" + QByteArray(25, '\0') + QByteArray::fromHex("02")
                             + QByteArray::fromHex(
                                 "0001050019000000"
                                 "0101050000000000");
    const auto macroOnMouse = [] {
        const FlashDataMap mouse = hidusb::SimBus::mouseRecord(QStringLiteral("M1"));
        return QByteArray(reinterpret_cast<const char*>(&mouse.MacroBlocks[7]), 48);
    };
    QCOMPARE(macroOnMouse(), block);

    hidusb::SimBus::setPowered(QStringLiteral("M1"), false);
    QVERIFY(kvtest::Settle());
    hidusb::SimBus::setPowered(QStringLiteral("M1"), true);
    QVERIFY(kvtest::Settle());
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);

    QCOMPARE(macroOnMouse(), block);
    QCOMPARE(int(hidusb::SimBus::mouseRecord(QStringLiteral("M1")).KeyAssignments[7].Type),
             int(KeyFunctionType::Macro));
}

QTEST_MAIN(TstE2eProgram)
#include "tst_e2e_program.moc"
