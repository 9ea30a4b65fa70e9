// The program started in-process on a simulated bus, used as a user would: click
// the mouse's tile, watch the summary fill from the simulated mouse, change
// nothing, go back home, and find the device image cached.

#include "ActiveWindow.h"
#include "DialogAnswers.h"
#include "HubRecorder.h"
#include "PageFixture.h"
#include "WarningCatcher.h"
#include "tst_e2e_support.h"

#include "app/Dialog.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "app/PreVier.h"
#include "app/ProgramStart.h"
#include "app/mytoolButtonEnter.h"
#include "device/ConfigIni.h"
#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/LightRecords.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/advanced/Advanced.h"
#include "pages/advanced/CurveMath.h"
#include "pages/advanced/CurvePlotWidget.h"
#include "pages/buttons/Buttoninterface.h"
#include "pages/light/LampLight.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroBlockCodec.h"
#include "pages/sensor/DpiCodec.h"
#include "pages/sensor/Sensor.h"
#include "pages/settings/FormSetting.h"
#include "pages/settings/UpDateRepair.h"
#include "platform/AppPaths.h"
#include "widgets/PagePictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>

using namespace shelltest;

namespace {

// Whether `area` draws the model's own mouse (mouse<model>.png) and not the placeholder
// (mouse0.png): nine in ten of the pixels where the two pictures differ, outside the
// markers standing on it, show the model's drawing.
bool DrawsModelPicture(QWidget* area, int model)
{
    const QString folder = platform::AppPaths::appDir() + QStringLiteral("/Picture/Buttoninterface/");
    const QImage own = QImage(folder + QStringLiteral("mouse%1.png").arg(model)).convertToFormat(QImage::Format_RGB32);
    const QImage placeholder = QImage(folder + QStringLiteral("mouse0.png")).convertToFormat(QImage::Format_RGB32);
    const QImage shown = area->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (own.isNull() || own.size() != placeholder.size() || shown.size() != own.size())
        return false;
    QRegion markers;
    for (QWidget* child : area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            markers += child->geometry();
    int differing = 0;
    int drawn = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            if (own.pixel(x, y) != placeholder.pixel(x, y) && !markers.contains(QPoint(x, y))) {
                ++differing;
                drawn += shown.pixel(x, y) == own.pixel(x, y);
            }
    return differing > 0 && drawn * 10 >= differing * 9;
}

} // namespace

class TstE2eProgram : public QObject {
    Q_OBJECT
private slots:
    void tileSummaryAndBackHome();
    void devicePageBuiltWhileTheHomePageIdles_data();
    void devicePageBuiltWhileTheHomePageIdles();
    void buttonPageAndBack();
    void lightingPageWritesMouseAndReceiver();
    void refusedWriteEndsThePreset();
    void macroPageCreatesMacro();
    void macroPageRecordsKeys();
    void macroDeleteQuestionTakesNeitherReturnNorEnter_data();
    void macroDeleteQuestionTakesNeitherReturnNorEnter();
    void advancedPageSetsSleepTimeAndCustomCurve();
    void longRangeTheReceiverRefuses();
    void sensorPageWritesRateAndDpi();
    void refusedWriteEndsALoweredStageCount();
    void settingsFirmwareUpdate();
    void macroBoundToKeyOutlivesReconnect();
    void macroEditOutlivesALanguageChoice();
    void summaryShowsTheFirmwareOfAMouseBackFromOffline();
    void headerShowsAMouseThatStopsAnsweringOffline_data();
    void headerShowsAMouseThatStopsAnsweringOffline();
    void normalStartAndRecordedKeysPrintNothing_data();
    void normalStartAndRecordedKeysPrintNothing();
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
    KVTEST_SHOW_ACTIVE(window);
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
    QTRY_COMPARE_WITH_TIMEOUT(label("MouseValue"), QStringLiteral("v1.06"), 10000);
    QCOMPARE(label("DongleValue"), QStringLiteral("v1.03"));
    // The profile items carry the language's prefix ("Profile 1" gives "Profile ").
    QTRY_COMPARE_WITH_TIMEOUT(label("ConfigValue"),
                              QStringLiteral("Profile ") + QString::number(hidusb::SimBus::state("M1").profile + 1),
                              10000);
    QVERIFY(NoUpdateDialog(window));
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

// The device page is built and readied in slices while the home page idles: the home
// page answers between slices, and a tile click, during the build or after it, opens
// the whole page with the tile's signals in their order and starts the session.
void TstE2eProgram::devicePageBuiltWhileTheHomePageIdles_data()
{
    QTest::addColumn<bool>("clickDuringBuild");
    QTest::newRow("click after the build") << false;
    QTest::newRow("click during the build") << true;
}

void TstE2eProgram::devicePageBuiltWhileTheHomePageIdles()
{
    QFETCH(bool, clickDuringBuild);
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    const FlashDataMap mouse = hidusb::SimBus::mouseRecord(QStringLiteral("M1"));

    ProgramStart start;
    QCOMPARE(start.Start(), ProgramStart::Outcome::WindowShown);
    DialogMain* window = start.Window();
    auto* mainStack = window->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetMain"));
    // One pass of the event loop at a time, until the build has begun.
    Dialog* device = nullptr;
    QElapsedTimer waited;
    waited.start();
    while (!(device = window->findChild<Dialog*>()) && waited.elapsed() < 10000)
        QCoreApplication::processEvents();
    QVERIFY2(device, "the device page is built while the home page idles");
    bool wholeWhenAnswered = true;
    QMetaObject::invokeMethod(
        window, [&] { wholeWhenAnswered = device->IsBuilt(); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    QVERIFY2(!wholeWhenAnswered, "the home page answers between slices");
    QCOMPARE(mainStack->currentWidget(), window->HomePage());
    if (clickDuringBuild) {
        QVERIFY(!device->IsBuilt());
    } else {
        // Readied to show: whole and polished, its background set while it was hidden.
        QTRY_VERIFY_WITH_TIMEOUT(device->IsBuilt(), 10000);
        for (QWidget* widget : device->findChildren<QWidget*>())
            QTRY_VERIFY_WITH_TIMEOUT(widget->testAttribute(Qt::WA_WState_Polished), 10000);
        QVERIFY(!device->findChild<QFrame*>(QStringLiteral("frame_2"))->styleSheet().isEmpty());
        QCOMPARE(mainStack->currentWidget(), window->HomePage());
        // Nothing wakes the idle home page: the online check waits for a device.
        QTRY_VERIFY_WITH_TIMEOUT(g_onlineCheckTimer && !g_onlineCheckTimer->isActive(), 10000);
    }

    HubRecorder probe(HubRecorder::HomeSignals());
    QTest::mouseClick(g_homeTileButtons.first(), Qt::LeftButton);
    QCOMPARE(mainStack->currentWidget(), device);
    QVERIFY(device->IsBuilt());
    QVERIFY(g_onlineCheckTimer && g_onlineCheckTimer->isActive());
    QCOMPARE(device->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetDialog"))->count(), 7);
    // The tile's own signals; a page finished by the click announces the language first.
    const QStringList tileSignals = {"SigIsUsb",           "SigSetver",     "SigSelectMouseInfo", "SigMouseIndex",
                                     "SigSelectMouseInfo", "SigLabelTextB", "SigChangeMainDialog"};
    QStringList names;
    for (const QString& event : probe.events)
        if (tileSignals.contains(event.section(QLatin1Char('('), 0, 0)))
            names << event.section(QLatin1Char('('), 0, 0);
    // (The device pages' callback, registered by the last signal, adds its own in between.)
    QCOMPARE(names.mid(0, 6), tileSignals.mid(0, 6));
    QCOMPARE(probe.events.last(), QStringLiteral("SigChangeMainDialog(1)"));
    QTRY_VERIFY_WITH_TIMEOUT(SameImage(g_flashData, mouse), 10000);
    QVERIFY(NoUpdateDialog(window));
    // The pages not shown yet took their pictures in the pause after the click or in idle
    // moments since: one never shown draws as it does polished afresh.
    QVERIFY(!PagePictures::Held());
    auto* settings = device->findChild<FormSetting*>();
    QVERIFY(!settings->isVisible());
    const QImage taken = settings->grab().toImage();
    QVERIFY(DrawnAfresh(settings) == taken);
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
    QVERIFY(NoUpdateDialog(window));

    QWidget* device = window->DevicePage();
    // The pages were built hidden and get the model's drawing before their first show.
    const int model = ConfigIni::Instance()->IntValue(ConfigIni::DriveGroup(g_selectedDevice.DriveIndex),
                                                      QStringLiteral("DisOnLine"));
    QVERIFY(model != 0);
    QVERIFY(DrawsModelPicture(device->findChild<PreVier*>()->findChild<QWidget*>(QStringLiteral("widget")), model));
    QTest::mouseClick(device->findChild<QToolButton*>(QStringLiteral("ButtonMain")), Qt::LeftButton);
    auto* pages = device->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetDialog"));
    auto* page = qobject_cast<Buttoninterface*>(pages->currentWidget());
    QVERIFY(page);
    QVERIFY(DrawsModelPicture(page->findChild<QWidget*>(QStringLiteral("widget")), model));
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
    QTRY_COMPARE_WITH_TIMEOUT(mouseVersion->text(), QStringLiteral("v1.06"), 10000);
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

// A preset swatch sends red, green and blue in turn: when the mouse refuses green, blue is
// not sent, and the boxes show the colour the mouse holds.
void TstE2eProgram::refusedWriteEndsThePreset()
{
    TestEnvironment env(TestEnvironment::ForHome());
    OfflineNotices notices;
    ProgramStart start;
    DialogMain* window = OpenDefaultSession(env, start);
    QVERIFY(window);

    window->DevicePage()->findChild<QToolButton*>(QStringLiteral("LightsButton"))->click();
    auto* page = window->DevicePage()->findChild<LampLight*>();
    QVERIFY(page->isVisible());
    page->findChild<QComboBox*>(QStringLiteral("LightMod"))->setCurrentIndex(2); // the colour controls show
    const auto box = [page](const char* name) { return page->findChild<QSpinBox*>(QLatin1String(name)); };
    box("RSpinBox")->setValue(10);
    box("GSpinBox")->setValue(20);
    box("BSpinBox")->setValue(30);
    auto* white = page->findChild<QToolButton*>(QStringLiteral("toolButtonColorK"));
    QVERIFY(white->isVisible());
    PageFixture::RefuseWrite(QStringLiteral("M1"), 2);
    QTest::mouseClick(white, Qt::LeftButton);

    const QList<int> held{255, 20, 30};
    const auto shown = [&box] {
        return QList<int>{box("RSpinBox")->value(), box("GSpinBox")->value(), box("BSpinBox")->value()};
    };
    QCOMPARE(shown(), held);
    QTRY_COMPARE_WITH_TIMEOUT(notices.Count(), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    const FlashDataMap mouse = hidusb::SimBus::mouseRecord(QStringLiteral("M1"));
    QCOMPARE(QList<int>({mouse.MouseLightRed, mouse.MouseLightGreen, mouse.MouseLightBlue}), held);
    QCOMPARE(shown(), held);
}

void TstE2eProgram::macroPageCreatesMacro()
{
    TestEnvironment env(TestEnvironment::ForHome());
    ProgramStart start;
    DialogMain* window = OpenDefaultSession(env, start);
    QVERIFY(window);

    // The macro page: a new macro by its button and the name dialog.
    QTest::mouseClick(window->DevicePage()->findChild<QToolButton*>(QStringLiteral("MacroButton")), Qt::LeftButton);
    auto* page = window->DevicePage()->findChild<Macro*>();
    QVERIFY(page && page->isVisible());
    kvtest::AnswerNextActive([](SmallDialog& dialog) {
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

void TstE2eProgram::macroPageRecordsKeys()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(WriteEmptyMacro(QStringLiteral("tab\tname"))); // no name of a macro: not listed
    ProgramStart start;
    DialogMain* window = OpenDefaultSession(env, start, QStringLiteral("rec"));
    QVERIFY(window);

    // Keys typed into the program's window while recording become the macro's events,
    // and the device page's navigation is locked until the recording stops.
    auto* macroButton = window->DevicePage()->findChild<QToolButton*>(QStringLiteral("MacroButton"));
    QTest::mouseClick(macroButton, Qt::LeftButton);
    auto* page = window->DevicePage()->findChild<Macro*>();
    QVERIFY(page && page->isVisible());
    auto* macros = page->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
    QCOMPARE(macros->count(), 1);
    QTest::mouseClick(macros->viewport(), Qt::LeftButton, {}, macros->visualItemRect(macros->item(0)).center());
    page->findChild<QAbstractButton*>(QStringLiteral("StartRecord"))->click();
    QVERIFY(!macroButton->isEnabled());
    KVTEST_SHOW_ACTIVE(window); // the recorder hears keys only while the program is in front
    QTest::keyClick(window->windowHandle(), Qt::Key_K);
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    page->findChild<QAbstractButton*>(QStringLiteral("StopRecord"))->click();
    QVERIFY(macroButton->isEnabled());
    auto* events = page->findChild<QListWidget*>(QStringLiteral("listWidgetKey"));
    QStringList texts;
    for (int row = 0; row < events->count(); ++row)
        texts << (events->item(row)->text().endsWith(QLatin1String("ms")) ? QStringLiteral("delay")
                                                                          : events->item(row)->text());
    QCOMPARE(texts, (QStringList{"K", "delay", "K", "delay", "Enter", "delay", "Enter"}));

    // Leaving the device page ends a recording.
    page->findChild<QAbstractButton*>(QStringLiteral("StartRecord"))->click();
    QVERIFY(g_macroRecording);
    QTest::mouseClick(window->DevicePage()->findChild<QToolButton*>(QStringLiteral("UpArrow")), Qt::LeftButton);
    QVERIFY(!g_macroRecording);
    QVERIFY(macroButton->isEnabled());
}

void TstE2eProgram::macroDeleteQuestionTakesNeitherReturnNorEnter_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("question");
    QTest::newRow("Return") << int(Qt::Key_Return) << "stays open";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "stays open";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << "closes";
}

// A stray Return or Enter in the question deletes nothing: only its OK does.
void TstE2eProgram::macroDeleteQuestionTakesNeitherReturnNorEnter()
{
    QFETCH(int, key);
    QFETCH(QString, question);
    TestEnvironment env(TestEnvironment::ForHome());
    ProgramStart start;
    DialogMain* window = OpenDefaultSession(env, start, QStringLiteral("kept"));
    QVERIFY(window);
    QTest::mouseClick(window->DevicePage()->findChild<QToolButton*>(QStringLiteral("MacroButton")), Qt::LeftButton);
    auto* page = window->DevicePage()->findChild<Macro*>();
    QVERIFY(page && page->isVisible());
    auto* macros = page->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
    QCOMPARE(macros->count(), 1);
    QTest::mouseClick(macros->viewport(), Qt::LeftButton, {}, macros->visualItemRect(macros->item(0)).center());

    QString did;
    QString asked;
    kvtest::AnswerNextWith([&did, &asked, key](SmallDialog& dialog) {
        asked = QString::fromLatin1(dialog.metaObject()->className());
        did = kvtest::PressKeyIn(dialog, Qt::Key(key));
    });
    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("DeleteHong")), Qt::LeftButton);
    QCOMPARE(asked, QStringLiteral("DeleteConfirm"));
    QCOMPARE(did, question);
    QCOMPARE(macros->count(), 1);
    QCOMPARE(macros->item(0)->text(), QStringLiteral("kept"));
    QVERIFY(QFile::exists(platform::AppPaths::userPath(QStringLiteral("usersetting/MacroPage/kept.ini"))));
}

void TstE2eProgram::advancedPageSetsSleepTimeAndCustomCurve()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    ProgramStart start;
    DialogMain* window = StartAndClickTile(start);
    QVERIFY(window);
    const auto* mouseVersion = window->DevicePage()->findChild<QLabel*>(QStringLiteral("MouseValue"));
    QTRY_COMPARE_WITH_TIMEOUT(mouseVersion->text(), QStringLiteral("v1.06"), 10000);
    QVERIFY(NoUpdateDialog(window));

    // The navigation button is hidden by design; the page is reached through it all the same.
    window->DevicePage()->findChild<QToolButton*>(QStringLiteral("Advanced"))->click();
    auto* page = window->DevicePage()->findChild<Advanced*>();
    QVERIFY(page->isVisible());
    auto* sleep = page->findChild<QComboBox*>(QStringLiteral("StopClose"));
    QVERIFY(sleep->isVisible());
    const int item = sleep->currentIndex() == 7 ? 6 : sleep->currentIndex() + 1;
    QTest::keyClick(sleep, sleep->currentIndex() == 7 ? Qt::Key_Up : Qt::Key_Down);
    const QList<int> codes{1, 3, 6, 12, 18, 30, 60, 90};
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    FlashDataMap mouse = hidusb::SimBus::mouseRecord(QStringLiteral("M1"));
    QCOMPARE(QList<int>({mouse.SleepTime, mouse.SleepTimeB}), QList<int>({codes[item], codes[item]}));

    // The curve: switched on, the custom curve chosen, its third point dragged on the plot.
    page->findChild<QCheckBox*>(QStringLiteral("checkBox_2"))->click();
    page->findChild<QCheckBox*>(QStringLiteral("checkBox_6"))->click();
    auto* plot = page->findChild<CurvePlotWidget*>(QStringLiteral("PicD"));
    const QPoint from = curve::ToPixel(g_curvePoints[2], plot->size()).toPoint();
    const QPoint to = curve::ToPixel(QPointF(30, 1.3), plot->size()).toPoint();
    QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, plot->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    mouse = hidusb::SimBus::mouseRecord(QStringLiteral("M1"));
    QCOMPARE(QList<int>({mouse.CurveEnable, mouse.CurveType, mouse.CurvePoints[2].Speed}), QList<int>({1, 3, 30}));
    QVERIFY(qAbs(mouse.CurvePoints[2].Factor100 - 130) <= 1);
}

// A receiver that reports long range on and refuses every change of it: the tile opens
// the session once, the box shows the reported mode and nobody is told anything. A user's
// click it refuses goes back, with a notice of its own; the session stays as it is.
void TstE2eProgram::longRangeTheReceiverRefuses()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    const QString receiver = QStringLiteral("R4");
    QVERIFY(UsbFinderC_SetLongRangeMode(hidusb::SimBus::path(receiver).constData(), true));
    hidusb::SimBus::refuseReceiverWrites(receiver, false, false, false, true);
    // Were an offline notice to restart the session, the receiver takes the mode from then
    // on: the restarts end, and the test tells of them.
    QObject watch;
    QObject::connect(PostMsg::Instance(), &PostMsg::SigMouseOffLineo, &watch,
                     [receiver] { hidusb::SimBus::refuseReceiverWrites(receiver, false, false, false, false); });
    const auto sessionStarts = [] { return CallsOf(QStringLiteral("UsbServerC_Start")).size(); };
    OfflineNotices notices(true);
    ProgramStart start;
    DialogMain* window = StartAndClickTile(start);
    QVERIFY(window);
    const auto* mouseVersion = window->DevicePage()->findChild<QLabel*>(QStringLiteral("MouseValue"));
    QTRY_COMPARE_WITH_TIMEOUT(mouseVersion->text(), QStringLiteral("v1.06"), 10000);
    const int started = sessionStarts();
    QVERIFY(started >= 1);
    // Longer than three rounds of a restarting session.
    QTest::qWait(4500);
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QCOMPARE(sessionStarts(), started);
    QCOMPARE(notices.Count(), 0);
    QCOMPARE(notices.Others(), 0);
    QVERIFY(!g_sessionRestartRequest);

    window->DevicePage()->findChild<QToolButton*>(QStringLiteral("Advanced"))->click();
    auto* box = window->DevicePage()->findChild<QWidget*>(QStringLiteral("FrameLongMode"))->findChild<QCheckBox*>();
    QVERIFY(box->isVisible());
    QVERIFY(box->isChecked());
    QCOMPARE(hidusb::SimBus::state(receiver).longRange, hidusb::LongRange::On);

    QString told;
    AnswerNextWith([&told](SmallDialog& notice) {
        told = notice.findChild<QLabel*>(QStringLiteral("label"))->text();
        ClickIn(&notice, "NewHong");
    });
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(PendingAnswers(), 0);
    QVERIFY(box->isChecked());
    QCOMPARE(hidusb::SimBus::state(receiver).longRange, hidusb::LongRange::On);
    QCOMPARE(told, LanguageText(g_langMouseAdvancedSettings, g_languageIndex, QStringLiteral("LongDistanceRefused")));
    QTest::qWait(2000);
    QCOMPARE(sessionStarts(), started);
    QCOMPARE(notices.Count(), 0);
    QVERIFY(!g_sessionRestartRequest);
}

// The sensor page of the running program: a report rate and a step of the current DPI
// stage reach the mouse, and the summary shows both.
void TstE2eProgram::sensorPageWritesRateAndDpi()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    ProgramStart start;
    DialogMain* window = StartAndClickTile(start);
    QVERIFY(window);
    const auto label = [window](const char* name) {
        return window->DevicePage()->findChild<QLabel*>(QLatin1String(name))->text();
    };
    QTRY_COMPARE_WITH_TIMEOUT(label("MouseValue"), QStringLiteral("v1.06"), 10000);
    QVERIFY(NoUpdateDialog(window));

    QTest::mouseClick(window->DevicePage()->findChild<QToolButton*>(QStringLiteral("SensorButton")), Qt::LeftButton);
    auto* page = window->DevicePage()->findChild<Sensor*>();
    QVERIFY(page->isVisible());
    const int dpiBefore = label("DpiValue").toInt();
    QVERIFY(dpiBefore > 0);
    QVERIFY(label("LodValue").endsWith(QLatin1String("mm"))); // the summary's lift-off row filled too

    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("Button125HZ")), Qt::LeftButton);
    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("AddLevelA")), Qt::LeftButton);
    QVERIFY(hidusb::SimBus::waitIdle(3000));

    const FlashDataMap mouse = hidusb::SimBus::mouseRecord(QStringLiteral("M1"));
    QCOMPARE(int(mouse.ReportRate), 8);
    QCOMPARE(label("ReportValue"), QStringLiteral("125Hz"));
    const DpiStageEntry& stage = mouse.DpiStages[mouse.CurrentDpiStage];
    QCOMPARE(DecodeStageDpi(stage.XCode, stage.HighNibbles, g_sensorModel), dpiBefore + 50);
    QCOMPARE(label("DpiValue"), QString::number(dpiBefore + 50));
    QVERIFY(SameImage(g_flashData, mouse));
}

// A lowered stage count that would leave the current stage out: when the mouse refuses the
// first of its writes, nothing more is sent, and the panel shows the stages and the count
// the mouse holds.
void TstE2eProgram::refusedWriteEndsALoweredStageCount()
{
    TestEnvironment env(TestEnvironment::ForHome());
    OfflineNotices notices;
    ProgramStart start;
    DialogMain* window = OpenDefaultSession(env, start);
    QVERIFY(window);
    QTest::mouseClick(window->DevicePage()->findChild<QToolButton*>(QStringLiteral("SensorButton")), Qt::LeftButton);
    auto* page = window->DevicePage()->findChild<Sensor*>();
    QVERIFY(page->isVisible());
    auto* count = page->findChild<QComboBox*>(QStringLiteral("ChooseEvent"));
    count->setCurrentIndex(3);
    auto* stage3 = page->findChild<QToolButton*>(QStringLiteral("YellowButton"));
    QVERIFY(stage3->isVisible());
    QTest::mouseClick(stage3, Qt::LeftButton);
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    const FlashDataMap before = hidusb::SimBus::mouseRecord(QStringLiteral("M1"));
    QCOMPARE(QList<int>({before.DpiStageCount, before.CurrentDpiStage}), QList<int>({4, 3}));
    const QString text3 = stage3->text();

    PageFixture::RefuseWrite(QStringLiteral("M1"), 1);
    count->setCurrentIndex(1);

    QCOMPARE(notices.Count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    const FlashDataMap after = hidusb::SimBus::mouseRecord(QStringLiteral("M1"));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&after), sizeof after),
             QByteArray(reinterpret_cast<const char*>(&before), sizeof before));
    QCOMPARE(count->currentIndex(), 3);
    QVERIFY(stage3->isVisible());
    QVERIFY(stage3->isChecked());
    QCOMPARE(stage3->text(), text3);
}

// A cable mouse beside its receiver, both behind the shipped images: the version report
// opens the update dialog, confirming it flashes the receiver and then the mouse, and
// the summary and the settings page show the new versions.
void TstE2eProgram::settingsFirmwareUpdate()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(env.ResetBus(
        hometest::Roster({hometest::Receiver(QStringLiteral("R4"), 4, 1),
                          hometest::CableMouse(QStringLiteral("M1"), 3, QStringLiteral("PairedTo = R4"))})));
    env.registry.setValue(g_mouseDriveTestKey, QStringLiteral("MouseVer103"), QStringLiteral("v1.05"));
    PrepareUserFolders();
    hidusb::UpgradeOutcome fast;
    fast.stepDelayMs = 20;
    hidusb::SimBus::setUpgradeOutcome(fast);

    ProgramStart start;
    DialogMain* window = StartAndClickTile(start);
    QVERIFY(window);
    QVERIFY(g_receiverCheckTimer && g_mouseCheckTimer);
    g_receiverCheckTimer->setInterval(20);
    g_mouseCheckTimer->setInterval(20);
    QTRY_VERIFY_WITH_TIMEOUT(g_repairDialog->isVisible(), 10000);
    auto* confirm = g_repairDialog->findChild<QAbstractButton*>(QStringLiteral("NewHong_2"));
    QTRY_COMPARE_WITH_TIMEOUT(confirm->text(), LanguageText(g_langMouseUpdate, 0, QStringLiteral("DialogUpgradeStart")),
                              10000);
    // The dialog's progress: values, then success (kind 2) once both are flashed.
    QStringList progress;
    PostMsg::Connect(&PostMsg::SigProgress, window,
                     [&progress](int value, int kind) { progress << QStringLiteral("%1,%2").arg(value).arg(kind); });
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(progress.contains(QStringLiteral("0,2")), 30000);
    QCOMPARE(progress.filter(QRegularExpression(QStringLiteral(",[^0]$"))), QStringList({QStringLiteral("0,2")}));
    QVERIFY(progress.contains(QStringLiteral("50,0")) && progress.contains(QStringLiteral("100,0")));
    QTRY_VERIFY_WITH_TIMEOUT(!g_updateBusy && !g_mouseCheckTimer->isActive(), 10000);
    const auto label = [window](const char* name) {
        return window->DevicePage()->findChild<QLabel*>(QLatin1String(name))->text();
    };
    QTRY_COMPARE_WITH_TIMEOUT(label("DongleValue"), QStringLiteral("v1.03"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(label("MouseValue"), QStringLiteral("v1.06"), 10000);
    QCOMPARE(label("label_5"), QStringLiteral("v1.03"));
    QCOMPARE(label("label_7"), QStringLiteral("v1.06"));
    const auto flashes = CallsOf(QStringLiteral("UsbUpgrade_Start"));
    QCOMPARE(flashes.size(), 2);
    QVERIFY(flashes[0].args.startsWith(QStringLiteral("type=211")));
    QVERIFY(flashes[1].args.startsWith(QStringLiteral("type=210")));
    QCOMPARE(hidusb::SimBus::state(QStringLiteral("R4")).firmware, 0x0103);
    QCOMPARE(hidusb::SimBus::state(QStringLiteral("M1")).firmware, 0x0106);
    QVERIFY(env.registry.value(g_mouseDriveTestKey, QStringLiteral("UpdateFailInfo")).isEmpty());

    QTest::mouseClick(g_repairDialog->findChild<QAbstractButton*>(QStringLiteral("CloseButton")), Qt::LeftButton);
    QTRY_VERIFY(!g_repairDialog->isVisible());
    QTest::mouseClick(window->DevicePage()->findChild<QToolButton*>(QStringLiteral("UpArrow")), Qt::LeftButton);
}

// A macro made and saved on the macro page, bound to a key on the button page, is still on
// the mouse after the mouse drops off the receiver and comes back.
void TstE2eProgram::macroBoundToKeyOutlivesReconnect()
{
    TestEnvironment env(TestEnvironment::ForHome());
    ProgramStart start;
    DialogMain* window = OpenDefaultSession(env, start);
    QVERIFY(window);
    QWidget* device = window->DevicePage();

    QTest::mouseClick(device->findChild<QToolButton*>(QStringLiteral("MacroButton")), Qt::LeftButton);
    auto* macroPage = device->findChild<Macro*>();
    kvtest::AnswerNextActive([](SmallDialog& dialog) {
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
    QVERIFY(WriteEmptyMacro(QStringLiteral("tab\tname"))); // no name of a macro: not listed
    PostMsg::Instance()->EmitSigAddMacroButton();
    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("Button8")), Qt::LeftButton);
    page->findChild<QStackedWidget*>(QStringLiteral("stackedWidget_2"))
        ->setCurrentWidget(page->findChild<QWidget*>(QStringLiteral("page_5")));
    QToolButton* bound = nullptr;
    QStringList listed;
    for (QToolButton* button : page->findChild<QScrollArea*>(QStringLiteral("scrollArea_7"))
                                   ->widget()
                                   ->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->text() == QLatin1String("bound"))
            bound = button;
        if (!button->text().isEmpty())
            listed << button->text();
    }
    QCOMPARE(listed, QStringList{"bound"});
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
    // The mouse reports its version again on the way back, which opens no update dialog.
    QVERIFY(NoUpdateDialog(window));

    QCOMPARE(macroOnMouse(), block);
    QCOMPARE(int(hidusb::SimBus::mouseRecord(QStringLiteral("M1")).KeyAssignments[7].Type),
             int(KeyFunctionType::Macro));
}

// An edit not yet saved outlives a language choice on the settings page, which reads the
// macros the mouse's keys hold into their files again; Save then writes it.
void TstE2eProgram::macroEditOutlivesALanguageChoice()
{
    TestEnvironment env(TestEnvironment::ForHome());
    ProgramStart start;
    DialogMain* window = OpenDefaultSession(env, start, QStringLiteral("kept"));
    QVERIFY(window);
    QWidget* device = window->DevicePage();
    MacroBlock onMouse{};
    QVERIFY(SetMacroBlockName(&onMouse, QStringLiteral("onmouse")));
    const KeyAssignment macroKey{uint8_t(KeyFunctionType::Macro), 3, 1};
    QVERIFY(SetKeyMacro(3, &macroKey, &onMouse));
    QVERIFY(WriteDeviceCache(g_selectedCacheName, FlashDataSnapshot())); // as an earlier visit leaves it

    QTest::mouseClick(device->findChild<QToolButton*>(QStringLiteral("MacroButton")), Qt::LeftButton);
    auto* page = device->findChild<Macro*>();
    auto* macros = page->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
    QTest::mouseClick(macros->viewport(), Qt::LeftButton, {}, macros->visualItemRect(macros->item(0)).center());
    page->AddKeyEventItem(QStringLiteral("K"), true);
    auto* save = page->findChild<QToolButton*>(QStringLiteral("Save"));
    QVERIFY(save->isEnabled());

    QTest::mouseClick(device->findChild<QToolButton*>(QStringLiteral("FormSetting")), Qt::LeftButton);
    auto* languages = device->findChild<FormSetting*>()->findChild<QComboBox*>(QStringLiteral("comboBox"));
    emit languages->activated(languages->currentIndex()); // the language already shown
    QTest::mouseClick(device->findChild<QToolButton*>(QStringLiteral("MacroButton")), Qt::LeftButton);

    QCOMPARE(macros->selectedItems().size(), 1);
    QCOMPARE(macros->selectedItems().first()->text(), QStringLiteral("kept"));
    QVERIFY(!macros->findItems(QStringLiteral("onmouse"), Qt::MatchExactly).isEmpty());
    auto* events = page->findChild<QListWidget*>(QStringLiteral("listWidgetKey"));
    QCOMPARE(events->count(), 1);
    QCOMPARE(events->item(0)->text(), QStringLiteral("K"));
    QVERIFY(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    QFile kept(platform::AppPaths::userPath(QStringLiteral("usersetting/MacroPage/kept.ini")));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(ParseMacroFile(kept.readAll(), g_mouseButtonName).items, (QVector<MacroFileItem>{{"K", false}}));
    QTest::mouseClick(device->findChild<QToolButton*>(QStringLiteral("UpArrow")), Qt::LeftButton);
}

// The mouse is switched off when its tile is clicked and comes back within the run: the
// summary shows its firmware version as the settings page does.
void TstE2eProgram::summaryShowsTheFirmwareOfAMouseBackFromOffline()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    hidusb::SimBus::setPowered(QStringLiteral("M1"), false);
    ProgramStart start;
    DialogMain* window = StartAndClickTile(start);
    QVERIFY(window);
    const auto label = [window](const char* name) {
        return window->DevicePage()->findChild<QLabel*>(QLatin1String(name))->text();
    };
    // The device page stands, without the mouse's version.
    QTRY_VERIFY_WITH_TIMEOUT(window->DevicePage()->isVisible() && g_sessionActive != 0, 10000);
    QTest::qWait(2000);
    QCOMPARE(label("label_7"), QString());

    hidusb::SimBus::setPowered(QStringLiteral("M1"), true);
    QTRY_COMPARE_WITH_TIMEOUT(label("label_7"), QStringLiteral("v1.06"), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(label("MouseValue"), QStringLiteral("v1.06"), 5000);
    QCOMPARE(label("DongleValue"), label("label_5"));
    QTest::mouseClick(window->DevicePage()->findChild<QToolButton*>(QStringLiteral("UpArrow")), Qt::LeftButton);
}

void TstE2eProgram::headerShowsAMouseThatStopsAnsweringOffline_data()
{
    QTest::addColumn<QString>("silence");
    QTest::newRow("switched off") << "power";
    QTest::newRow("boot mode behind its receiver") << "boot";
}

// The mouse behind the receiver goes silent: the header shows it offline, without a
// battery figure, until the mouse reports again.
void TstE2eProgram::headerShowsAMouseThatStopsAnsweringOffline()
{
    QFETCH(QString, silence);
    const QString mouse = QStringLiteral("M1");
    const auto silent = [&](bool on) {
        if (silence == QLatin1String("boot"))
            hidusb::SimBus::setMode(mouse, on ? hidusb::DeviceMode::Boot : hidusb::DeviceMode::Normal);
        else
            hidusb::SimBus::setPowered(mouse, !on);
    };
    TestEnvironment env(TestEnvironment::ForHome());
    ProgramStart start;
    DialogMain* window = OpenDefaultSession(env, start);
    QVERIFY(window);
    Dialog* page = window->DevicePage();
    auto* connection = page->findChild<QLabel*>(QStringLiteral("label_4"));
    const QString folder = QStringLiteral("shippedpictures:Dialog/");
    // The connection picture and the battery gauge's parts that show.
    const auto header = [&] {
        QStringList shown;
        for (const char* picture : {"OnLineWifi.png", "OnLineUsb.png", "DisOnline.png"})
            if (connection->styleSheet().contains(folder + QLatin1String(picture)))
                shown << QLatin1String(picture);
        for (const char* gauge : {"BatteryButtonC", "progressBar", "label_2"})
            if (page->findChild<QWidget*>(QLatin1String(gauge))->isVisible())
                shown << QLatin1String(gauge);
        return shown;
    };
    const auto figure = [page] { return page->findChild<QLabel*>(QStringLiteral("label_2"))->text(); };
    const QStringList online{"OnLineWifi.png", "BatteryButtonC", "progressBar", "label_2"};
    QTRY_COMPARE_WITH_TIMEOUT(header(), online, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(figure(), QStringLiteral("80%"), 10000);

    silent(true);
    QTRY_COMPARE_WITH_TIMEOUT(header(), QStringList{"DisOnline.png"}, 5000);
    // It stays so while the mouse is silent.
    QTest::qWait(1500);
    QCOMPARE(header(), QStringList{"DisOnline.png"});

    hidusb::SimBus::setBattery(mouse, 55, false);
    silent(false);
    QTRY_COMPARE_WITH_TIMEOUT(header(), online, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(figure(), QStringLiteral("55%"), 10000);
    QVERIFY(NoUpdateDialog(window));
}

void TstE2eProgram::normalStartAndRecordedKeysPrintNothing_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<bool>("trace"); // the program's steps are written
    QTest::addColumn<bool>("keys");  // the keys typed are written
    QTest::newRow("no logging rules") << QString() << false << false;
    QTest::newRow("trace turned on, still without the keys") << QStringLiteral("kv390x.trace=true") << true << false;
    QTest::newRow("keys asked for by name") << QStringLiteral("kv390x.keys=true") << false << true;
}

void TstE2eProgram::normalStartAndRecordedKeysPrintNothing()
{
    QFETCH(QString, rules);
    QFETCH(bool, trace);
    QFETCH(bool, keys);
    QLoggingCategory::setFilterRules(rules);
    const auto defaultRules = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    QVERIFY(WriteEmptyMacro(QStringLiteral("quiet")));

    QStringList messages;
    {
        const WarningCatcher catcher(true);
        ProgramStart start;
        DialogMain* window = StartAndClickTile(start);
        QVERIFY(window);
        QVERIFY(NoUpdateDialog(window));
        auto* page = window->DevicePage()->findChild<Macro*>();
        QTest::mouseClick(window->DevicePage()->findChild<QToolButton*>(QStringLiteral("MacroButton")), Qt::LeftButton);
        auto* macros = page->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
        QTest::mouseClick(macros->viewport(), Qt::LeftButton, {}, macros->visualItemRect(macros->item(0)).center());
        page->findChild<QAbstractButton*>(QStringLiteral("StartRecord"))->click();
        KVTEST_SHOW_ACTIVE(window); // the recorder hears keys only while the program is in front
        QTest::keyClick(window->windowHandle(), Qt::Key_K);
        page->findChild<QAbstractButton*>(QStringLiteral("StopRecord"))->click();
        QCOMPARE(page->findChild<QListWidget*>(QStringLiteral("listWidgetKey"))->item(0)->text(), QStringLiteral("K"));
        messages = WarningCatcher::messages();
    }
    const QString all = messages.join('|');
    if (!trace && !keys)
        QVERIFY2(messages.isEmpty(), qPrintable(all));
    QVERIFY2(messages.contains(QStringLiteral("Start")) == trace, qPrintable(all));
    // The key typed and the time between keys.
    const QRegularExpression keyLine(QStringLiteral("^macro (key|delay)"));
    QVERIFY2(!messages.filter(keyLine).isEmpty() == keys, qPrintable(all));
}

QTEST_MAIN(TstE2eProgram)
#include "tst_e2e_program.moc"
