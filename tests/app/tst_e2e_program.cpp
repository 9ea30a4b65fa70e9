// The program started in-process on a simulated bus, used as a user would: click
// the mouse's tile, watch the summary fill from the simulated mouse, change
// nothing, go back home, and find the device image cached.

#include "tst_shell_support.h"

#include "DialogAnswers.h"
#include "app/Dialog.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "app/ProgramStart.h"
#include "app/mytoolButtonEnter.h"
#include "device/GlobalState.h"
#include "pages/macro/Macro.h"
#include "pages/sensor/Sensor.h"
#include "platform/AppPaths.h"

#include <QLineEdit>
#include <QListWidget>

#include <QLabel>
#include <QStackedWidget>

using namespace shelltest;

class TstE2eProgram : public QObject {
    Q_OBJECT
private slots:
    void tileSummaryAndBackHome();
    void macroPageCreatesMacro();
};

void TstE2eProgram::tileSummaryAndBackHome()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(env.ResetBus(hometest::DefaultRoster()));
    // The mouse's version was read by an earlier run: the tile opens the device page.
    env.registry.setValue(g_mouseDriveTestKey, QStringLiteral("MouseVer103"), QStringLiteral("v1.06"));
    PrepareUserFolders();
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

void TstE2eProgram::macroPageCreatesMacro()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(env.ResetBus(hometest::DefaultRoster()));
    env.registry.setValue(g_mouseDriveTestKey, QStringLiteral("MouseVer103"), QStringLiteral("v1.06"));
    PrepareUserFolders();
    ProgramStart start;
    QCOMPARE(start.Start(), ProgramStart::Outcome::WindowShown);
    DialogMain* window = start.Window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(g_homeTileButtons.first(), Qt::LeftButton);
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

QTEST_MAIN(TstE2eProgram)
#include "tst_e2e_program.moc"
