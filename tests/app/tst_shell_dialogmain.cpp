// The top window: the stored language, switching between home and device page,
// the tray road, the keys, the offline notice, the Space key's pairing and firmware
// checks, dragging, and the orderly shut-down.

#include "ActiveWindow.h"
#include "tst_shell_support.h"

#include "app/Dialog.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "app/Match.h"
#include "app/mytoolButtonEnter.h"
#include "device/GlobalState.h"
#include "language/LanguageTables.h"
#include "pages/buttons/Buttoninterface.h"
#include "pages/macro/MacroStore.h"
#include "pages/settings/FormSetting.h"
#include "pages/settings/UpDateRepair.h"
#include "platform/FolderWatch.h"
#include "platform/JudgedFolder.h"
#include "widgets/ContainReset.h"
#include "widgets/MouseOffLine.h"
#include "widgets/PagePictures.h"
#include "widgets/UpDateWarning.h"

#include "ArtWriter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QWindow>

using namespace shelltest;

// Each test builds its own DialogMain, sends it hub signals or real input, and compares the
// visible page, the recorded signals and the logged driver calls. Qt Test runs the slots in the
// order of their declaration, which matters for the last one.
class TstShellDialogMain : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void storedLanguageIsPublished_data();
    void storedLanguageIsPublished();
    void switchesBetweenHomeAndDevicePage();
    void backgroundsPaintTheirPixels_data();
    void backgroundsPaintTheirPixels();
    void tilesPaintTheirPixels();
    void pagesTakeTheirPicturesWhenTheyFirstShow_data();
    void pagesTakeTheirPicturesWhenTheyFirstShow();
    void devicePageBuiltLateHasTheScaledFonts();
    void devicePageBuiltLateSpeaksTheChosenLanguage();
    void devicePageBuiltInSlicesTakesTheMacroFolderAsTheSearchJudgedIt();
    void devicePageFinishedUnderAnOpenDialogLeavesItsTexts_data();
    void devicePageFinishedUnderAnOpenDialogLeavesItsTexts();
    void trayRoad();
    void withoutTrayTheWindowMinimises();
    void withoutTrayTheDriverComesBackWithTheWindow_data();
    void withoutTrayTheDriverComesBackWithTheWindow();
    void withoutWindowManagerTheWindowInUseDrivesTheMouse_data();
    void withoutWindowManagerTheWindowInUseDrivesTheMouse();
    void keys();
    void offlineNotice();
    void spaceOnTheDevicePagePairsAndRestartsTheReports();
    void spaceOnTheHomePage_data();
    void spaceOnTheHomePage();
    void wiredModeNoticeOnATileClickHasItsText();
    void duplicateNoticeWaitsForTheWindow();
    void dragging();
    void shutDownInOrder();
    // Has to stay the last slot, because the event loops of this process are no longer usable
    // after it.
    void exitEntryEndsTheEventLoop();

private:
    // A second call builds the new window before the old one is destroyed, since the assignment
    // releases the old object last. The fixed position keeps the expected dialog coordinates
    // predictable.
    void NewWindow()
    {
        window_ = std::make_unique<DialogMain>();
        window_->move(200, 100);
        KVTEST_SHOW_ACTIVE(window_.get());
    }
    QWidget* Shown() const
    {
        return window_->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetMain"))->currentWidget();
    }
    // Calling DevicePage() builds the device page if it does not exist yet, so do not use this
    // where a test depends on the page being absent.
    QString DevicePageShows() const
    {
        auto* stack = window_->DevicePage()->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetDialog"));
        return QLatin1String(stack->currentWidget()->metaObject()->className());
    }

    std::unique_ptr<TestEnvironment> env_;
    // Declared after env_, so the window is destroyed first even without cleanup().
    std::unique_ptr<DialogMain> window_;
};

// Builds no window: many tests have to set the roster, the registry, the tray or a global before
// the constructor runs, and then call NewWindow() themselves.
void TstShellDialogMain::init()
{
    env_ = std::make_unique<TestEnvironment>(TestEnvironment::ForHome());
    QVERIFY(env_->ResetBus(hometest::DefaultRoster()));
}

void TstShellDialogMain::cleanup()
{
    window_.reset();
    // The tray override is global, so it is taken back here to keep it out of the next test. The
    // window has gone by then and no longer depends on it.
    platform::ClearTrayAvailableForTesting();
    env_.reset();
}

// An older registry value wins over the stored one and replaces it, as "2" does over "1". An old
// "0" is dropped without effect. An index without an enabled language, such as 7, publishes 0 but
// leaves the stored text as it was.
void TstShellDialogMain::storedLanguageIsPublished_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("oldRegistryValue");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("storedAfter");
    QTest::newRow("stored choice") << "1"
                                   << "" << 1 << "1";
    QTest::newRow("older release's choice moves over") << "1"
                                                       << "2" << 2 << "2";
    QTest::newRow("older release's 0 is only removed") << "1"
                                                       << "0" << 1 << "1";
    QTest::newRow("no choice") << ""
                               << "" << 0 << "";
    QTest::newRow("index of no enabled language") << "7"
                                                  << "" << 0 << "7";
}

void TstShellDialogMain::storedLanguageIsPublished()
{
    QFETCH(QString, stored);
    QFETCH(QString, oldRegistryValue);
    QFETCH(int, index);
    QFETCH(QString, storedAfter);
    const QString oldKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\KV390X\\KV390X\\KV390X");
    // An empty column means that the value is not written at all, which is a different case from
    // writing an empty one.
    if (!stored.isEmpty())
        MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), stored);
    if (!oldRegistryValue.isEmpty())
        env_->registry.setValue(oldKey, QStringLiteral("LanguageIndex"), oldRegistryValue);
    // Has to exist before the window, because the language signals are sent while the window is
    // being set up.
    HubRecorder probe(HubRecorder::ShellSignals());
    NewWindow();

    QCOMPARE(g_languageIndex, index);
    // Cuts off whatever came before SigAutoLan. From there on the list has to match to its end, so
    // nothing may follow SigAllLanguage. If SigAutoLan is missing, the comparison fails.
    QCOMPARE(probe.events.mid(probe.events.indexOf(QStringLiteral("SigAutoLan"))),
             QStringList({"SigAutoLan", QStringLiteral("SigLanguageSameA(%1)").arg(index),
                          QStringLiteral("SigLanguageSameB(%1)").arg(index),
                          QStringLiteral("SigAllLanguage(%1)").arg(index)}));
    QCOMPARE(MacroIni::Instance()->Value(QStringLiteral("Language"), QStringLiteral("Language")), storedAfter);
    // The old value must be gone in each row, or it would override the user's next choice at the
    // following start.
    QVERIFY(env_->registry.value(oldKey, QStringLiteral("LanguageIndex")).isEmpty());
    QCOMPARE(Shown(), window_->HomePage());
    QCOMPARE(window_->size(), QSize(1020, 700));
    QVERIFY(window_->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!window_->TrayIcon()->isVisible());
    QCOMPARE(window_->TrayIcon()->toolTip(), QStringLiteral("KV390X"));
}

// Goes through the arguments of SigChangeMainDialog: 1 and 2 show the device page and 0 returns to
// the home page. Only the return ends the session. The log is cleared between the steps, so that
// each count belongs to one step.
void TstShellDialogMain::switchesBetweenHomeAndDevicePage()
{
    NewWindow();
    // Leaves the summary page, so that the later check for PreVier proves that going home resets
    // the device page.
    window_->DevicePage()->findChild<QToolButton*>(QStringLiteral("SensorButton"))->click();
    hidusb::SimBus::clearLog();
    PostMsg* hub = PostMsg::Instance();

    hub->EmitSigChangeMainDialog(1);
    QCOMPARE(Shown(), window_->DevicePage());
    QVERIFY(g_userEditEnabled);
    // One entry for two names, and the next check needs StartUsbChanged to be there, so entering
    // the device page ends no session.
    QCOMPARE(Calls({"StartUsbChanged", "UsbServer_Exit"}).size(), 1);
    QVERIFY(Calls({"StartUsbChanged"}).first().contains(QStringLiteral("600")));

    // Both globals are set so that a change shows: the edit flag has to come back to true, while
    // the session has to stay at 1.
    g_userEditEnabled = false;
    g_sessionActive = 1;
    hub->EmitSigChangeMainDialog(2);
    QVERIFY(g_userEditEnabled);
    QCOMPARE(Shown(), window_->DevicePage());
    QCOMPARE(g_sessionActive.load(), 1);

    HubRecorder probe(HubRecorder::ShellSignals());
    hidusb::SimBus::clearLog();
    hub->EmitSigChangeMainDialog(0);
    QCOMPARE(Shown(), window_->HomePage());
    QCOMPARE(g_sessionActive.load(), 0);
    // The probe hears each signal after the pages, so nested signals come first.
    QCOMPARE(probe.events,
             QStringList({"SigTouchkey", "SigSecondPageChange", "SigMainPageChange", "SigChangeMainDialog(0)"}));
    QCOMPARE(DevicePageShows(), QStringLiteral("PreVier"));
    QCOMPARE(Calls({"UsbServer_Exit", "StartUsbChanged"}).size(), 2);
    // The session has to end before the watch for plugged devices starts again.
    QVERIFY(Calls({"UsbServer_Exit", "StartUsbChanged"}).first().startsWith(QStringLiteral("UsbServer_Exit")));

    hidusb::SimBus::clearLog();
    // With argument 4 the window neither hides nor closes, and no driver call is made.
    hub->EmitSigChangeSize(4);
    QVERIFY(window_->isVisible());
    QVERIFY(Calls({"UsbServer_SetPCDriverStatus", "UsbServer_Exit", "StopUsbChanged"}).isEmpty());
}

// An empty button means that the page is checked as it opens. The picture is written as
// folder/name, which is also the key for the search in the picture table.
void TstShellDialogMain::backgroundsPaintTheirPixels_data()
{
    QTest::addColumn<bool>("devicePage");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("picture");
    QTest::newRow("home page") << false << QString() << "frameChange"
                               << "DialogChange/MainBack.png";
    QTest::newRow("summary page") << true << QString() << "frame_2"
                                  << "Dialog/BackGround2.png";
    QTest::newRow("sensor page") << true << "SensorButton"
                                 << "frame_2"
                                 << "Dialog/BackGround.png";
}

// The shipped backgrounds take the cheapest form that decodes to the painted pixels:
// each page looks exactly as it does with the painted picture, alpha channel and all.
// The device page's background is loaded only when that page shows.
void TstShellDialogMain::backgroundsPaintTheirPixels()
{
    QFETCH(bool, devicePage);
    QFETCH(QString, button);
    QFETCH(QString, frame);
    QFETCH(QString, picture);
    NewWindow();
    if (devicePage) {
        // findChild on the window looks without building anything, whereas DevicePage() on the
        // next line builds the page. The order of the two is what proves the late construction.
        QVERIFY2(!window_->findChild<QFrame*>(frame), "the device page is built when it is first needed");
        auto* unshown = window_->DevicePage()->findChild<QFrame*>(frame);
        QVERIFY(unshown);
        // Built ahead of use, it takes the summary page's background before anything polishes.
        QVERIFY(!unshown->isVisible());
        QVERIFY(unshown->styleSheet().contains(QStringLiteral("shippedpictures:Dialog/BackGround2.png")));
        // No rule of the sheet picks a picture until the page shows: the build decodes neither.
        QVERIFY(!unshown->property("summaryPage").isValid());
        // Showing the page lets a rule of its sheet apply; up to here the summaryPage property was
        // not set.
        PostMsg::Instance()->EmitSigChangeMainDialog(1);
        if (!button.isEmpty())
            window_->DevicePage()->findChild<QToolButton*>(button)->click();
    }
    auto* background = window_->findChild<QFrame*>(frame);
    QVERIFY(background);
    QVERIFY(background->styleSheet().contains("shippedpictures:" + picture));
    // Grabs the whole window and not the bare picture, so the way transparent parts blend with
    // what lies below is compared too.
    const QImage shipped = window_->grab().toImage();

    // Stays null when the table has no such picture, and the check after the loop then stops the
    // test before the pointer is used.
    const artgen::Picture* entry = nullptr;
    for (const artgen::Picture& p : artgen::pictureTable())
        if (p.folder + '/' + p.name == picture)
            entry = &p;
    QVERIFY(entry);
    const QImage painted = artgen::render(*entry);
    QVERIFY(painted.hasAlphaChannel());
    // The folder is deleted when this function ends. The painted file has to exist until the
    // second grab, because the style sheet loads it from disk.
    QTemporaryDir dir;
    const QString file = dir.filePath(entry->name);
    QVERIFY(painted.save(file, "png"));
    // Replaces the frame's whole sheet by one plain rule, so the two grabs differ only in where
    // the picture comes from.
    background->setStyleSheet(QStringLiteral("#%1{border-image: url(%2);}").arg(frame, file));
    const QImage reference = window_->grab().toImage();
    // Makes sure that a full window was compared and not two equally empty images.
    QCOMPARE(shipped.size(), QSize(1020, 700));
    QVERIFY(shipped == reference);
}

// A tile is stored laid over the window background it stands on: the page looks
// exactly as it does with the tile painted on a transparent canvas.
void TstShellDialogMain::tilesPaintTheirPixels()
{
    NewWindow();
    // first() must not be called on an empty list, so the test stops here if no tile was made.
    QVERIFY(!g_homeTileButtons.isEmpty());
    QToolButton* tile = g_homeTileButtons.first();
    const QString shippedFile = g_homePictureDir + QStringLiteral("OnLine1.png");
    QVERIFY(tile->styleSheet().contains(shippedFile));
    // The stored tile is opaque because its ground is already painted in. With an alpha channel
    // the comparison below would not test that form.
    QVERIFY(!QImage(shippedFile).hasAlphaChannel());
    // Taken before the tile's sheet is changed; afterwards the shipped look is gone.
    const QImage shipped = window_->grab().toImage();

    artgen::Picture transparent;
    for (const artgen::Picture& p : artgen::pictureTable())
        if (p.folder == QLatin1String("DialogChange") && p.name == QLatin1String("OnLine1.png"))
            transparent = p;
    // The table entry needs a ground colour. If it had none, removing it would change nothing and
    // the test would compare like with like.
    QVERIFY(transparent.ground.isValid());
    // An invalid colour means no ground, so the tile is rendered on a transparent canvas and
    // blends with the real window background.
    transparent.ground = QColor();
    const QImage painted = artgen::render(transparent);
    QVERIFY(painted.hasAlphaChannel());
    QTemporaryDir dir;
    const QString file = dir.filePath(transparent.name);
    QVERIFY(painted.save(file, "png"));
    // Swaps only the path, so that the tile's other rules stay in force for the comparison.
    tile->setStyleSheet(tile->styleSheet().replace(shippedFile, file));
    QVERIFY(window_->grab().toImage() == shipped);
}

// Every widget's font size below `page`, in the order they were made.
QStringList FontSizes(const QWidget* page)
{
    // Each entry holds class, object name and point size, so a failed comparison names the widget.
    // The page itself is not listed, as findChildren returns only its descendants.
    QStringList sizes;
    for (const QWidget* w : page->findChildren<QWidget*>())
        sizes << QStringLiteral("%1 %2 %3")
                     .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                     .arg(w->font().pointSizeF());
    return sizes;
}

// The device page is built on the first tile click, after the window's fonts were
// scaled for the screen: it shows the sizes it would have had, scaled with the window.
void TstShellDialogMain::pagesTakeTheirPicturesWhenTheyFirstShow_data()
{
    // Pairs the class name of each page with its navigation button. The lighting and advanced
    // buttons are hidden but can still be clicked.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("button");
    QTest::newRow("buttons") << "Buttoninterface"
                             << "ButtonMain";
    QTest::newRow("sensor") << "Sensor"
                            << "SensorButton";
    QTest::newRow("macro") << "Macro"
                           << "MacroButton";
    QTest::newRow("lighting") << "LampLight"
                              << "LightsButton";
    QTest::newRow("advanced") << "Advanced"
                              << "Advanced";
    QTest::newRow("settings") << "FormSetting"
                              << "FormSetting";
}

// The device page built after start polishes its pages without their pictures (a start
// that never opens a device decodes none); each page has them all by the time it shows:
// it draws as it does once every widget in it is polished afresh.
void TstShellDialogMain::pagesTakeTheirPicturesWhenTheyFirstShow()
{
    QFETCH(QString, page);
    QFETCH(QString, button);
    // Builds a new window with its device page and returns the page whose own class name matches,
    // or null if there is none. Each call replaces the previous window, so pointers from an
    // earlier call are dead afterwards.
    const auto builtAfterStart = [this, &page]() -> QWidget* {
        NewWindow();
        Dialog* device = window_->ReadyDevicePage();
        for (QWidget* widget : device->findChildren<QWidget*>())
            if (page == QLatin1String(widget->metaObject()->className()))
                return widget;
        return nullptr;
    };

    // Held: the page as it stands lacks what its pictures draw.
    QWidget* built = builtAfterStart();
    QVERIFY(built);
    // The pictures have to be held at this point, otherwise the grab below would already contain
    // them and the first half would prove nothing.
    QVERIFY(PagePictures::Held());
    const QImage held = built->grab().toImage();
    PagePictures::Release();
    PagePictures::Repolish(built);
    // The drawing has to change once the pictures are released. This shows that the page really
    // depends on them, which gives the second half its meaning.
    QVERIFY(built->grab().toImage() != held);

    // Shown: it has them all, as every widget in it polished afresh draws them.
    built = builtAfterStart();
    QVERIFY(built);
    QVERIFY(PagePictures::Held());
    Dialog* device = window_->DevicePage();
    PostMsg::Instance()->EmitSigChangeMainDialog(1);
    device->findChild<QToolButton*>(button)->click();
    QVERIFY(built->isVisible());
    // Opening the page has to release the pictures by itself; the test does not call Release() in
    // this half.
    QVERIFY(!PagePictures::Held());
    // Grabbed before DrawnAfresh polishes the widgets, so it holds what a user sees when the page
    // opens.
    const QImage opened = built->grab().toImage();
    QVERIFY(DrawnAfresh(built) == opened);
}

// Reaches the scaled page by two roads, building first and scaling first, and expects the same
// sizes from both.
void TstShellDialogMain::devicePageBuiltLateHasTheScaledFonts()
{
    constexpr double factor = 0.8;
    NewWindow();
    // This call builds the device page, so the scaling that follows reaches it together with the
    // rest of the window.
    const QStringList unscaled = FontSizes(window_->DevicePage());
    window_->ScaleFonts(factor);
    const QStringList scaledWithTheWindow = FontSizes(window_->DevicePage());
    // If scaling changed nothing, the comparison further down would pass without meaning.
    QVERIFY(scaledWithTheWindow != unscaled);

    NewWindow();
    window_->ScaleFonts(factor);
    // Noted before DevicePage() builds the page. Were the late build to scale the whole window
    // again, a home font of 10 would go to 8 and then to 6.4, and the last check would catch it.
    const QStringList home = FontSizes(window_->HomePage());
    QCOMPARE(FontSizes(window_->DevicePage()), scaledWithTheWindow);
    QCOMPARE(FontSizes(window_->HomePage()), home);
}

// A language chosen on the home page before any tile was clicked is the one the
// device page is built in; the home page keeps it.
void TstShellDialogMain::devicePageBuiltLateSpeaksTheChosenLanguage()
{
    NewWindow();
    auto* combo = window_->HomePage()->findChild<QComboBox*>(QStringLiteral("comboBox"));
    // At least two languages are needed, because index 1 is chosen next.
    QVERIFY(combo && combo->count() > 1);
    combo->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated, which QComboBox sends only for a choice by the
    // user, so the signal is invoked by hand.
    QVERIFY(QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, 1)));
    QCOMPARE(g_languageIndex, 1);

    const QString chosen = LanguageText(g_langMouseSettings, 1, QStringLiteral("DeviceInfo"));
    // The two languages have to differ in this text, or a page built in language 0 would pass as
    // well.
    QVERIFY(chosen != LanguageText(g_langMouseSettings, 0, QStringLiteral("DeviceInfo")));
    // DevicePage() builds the page here, after the choice was made, which is the order this test
    // is about.
    auto* settings = window_->DevicePage()->findChild<FormSetting*>();
    QVERIFY(settings);
    QCOMPARE(settings->findChild<QLabel*>(QStringLiteral("label_3"))->text(), chosen);
    // The settings page lists the languages and shows the chosen one.
    auto* settingsCombo = settings->findChild<QComboBox*>(QStringLiteral("comboBox"));
    QCOMPARE(settingsCombo->count(), combo->count());
    QCOMPARE(settingsCombo->currentIndex(), 1);
    // Filling the settings page's own list must change neither the home page's choice nor the
    // global index.
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(g_languageIndex, 1);
}

// Every text a dialog shows, by object name.
QStringList Texts(const QWidget* dialog)
{
    // One "name=text" entry for each label and then for each button. The order stays the same
    // while the dialog's widgets do, so two lists taken at different times can be compared
    // directly.
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->objectName() + QLatin1Char('=') + label->text();
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        texts << button->objectName() + QLatin1Char('=') + button->text();
    return texts;
}

// While the start's search judges the macro folder, the device page built in idle slices lets
// the passes go by (none of them waits for the search) and lists the folder once the judgement
// is in, each file as the search judged it.
void TstShellDialogMain::devicePageBuiltInSlicesTakesTheMacroFolderAsTheSearchJudgedIt()
{
    const QString folder = MacroStore::Folder();
    QVERIFY(QDir().mkpath(folder));
    // Without notice of changes in the folder no judgement is kept, so there would be nothing to
    // test and the case is skipped.
    if (!platform::FolderWatch::Start(folder))
        QSKIP("the system does not tell this folder's changes: no search keeps its judgement");
    for (const char* name : {"Judged.ini", "Kept.ini"}) {
        QFile file(folder + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content is one digit and a line feed, so a full write returns 2.
        QCOMPARE(file.write("1\n"), qint64(2));
    }
    // Announces that a judgement of this folder is on its way. It has to come before the window is
    // built, so that the build knows to wait.
    platform::JudgedFolder::Expect(folder);
    const QByteArray path = QFile::encodeName(folder);
    // The search, here on this thread, in the middle of the folder.
    auto judging = std::make_unique<platform::JudgedFolder::Judging>(path, path);
    for (const char* name : {"Judged.ini", "Kept.ini"}) {
        struct stat entry { };
        // lstat describes the entry itself and does not follow a link. The file must exist by now,
        // so this comes after the writing loop.
        QCOMPARE(::lstat(QFile::encodeName(folder + "/" + name).constData(), &entry), 0);
        // A judgement the file does not deserve: only the one kept leaves it out.
        judging->Note(name, entry,
                      name == QByteArray("Judged.ini") ? platform::PathFault::WritableByOthers
                                                       : platform::PathFault::None);
    }
    NewWindow();
    // Called while the judgement is still open, so the build has to run up to the step that needs
    // it and stop there.
    window_->BuildDevicePageWhenIdle();
    window_->HomePage()->update();
    // The first half of the condition protects the second: the Dialog may not exist yet in the
    // early tries.
    QTRY_VERIFY(window_->findChild<Dialog*>() && window_->findChild<Dialog*>()->NextStepWaits());
    // A while of passes: the build stays before the listing.
    QTest::qWait(300);
    QVERIFY(window_->findChild<Dialog*>()->NextStepWaits());
    // The button page lists the macro folder, so it must not exist before the judgement is in.
    QVERIFY(!window_->findChild<Buttoninterface*>());

    // Only now may the waiting step go on. Until Done() the judgement counts as unfinished, even
    // though both files have been noted.
    judging->Done();
    judging.reset();
    QTRY_VERIFY_WITH_TIMEOUT(window_->findChild<Dialog*>()->IsBuilt(), 20000);
    auto* macros = window_->DevicePage()->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
    // Judged.ini was noted as faulty although the file itself is ordinary. One remaining entry,
    // shown without its ending as "Kept", proves that the page used the noted judgement and did
    // not look for itself.
    QCOMPARE(macros->count(), 1);
    QCOMPARE(macros->item(0)->text(), QStringLiteral("Kept"));
    // Takes the announcement back, since it is kept outside this test and a later window would
    // otherwise still expect a judgement.
    platform::JudgedFolder::Expect(QString());
}

// The roster and the stored mouse version decide which dialog the Space key opens: only the
// receiver outdated, only the mouse outdated, or no mouse version known. spaceOnTheHomePage_data
// covers the same choice in full.
void TstShellDialogMain::devicePageFinishedUnderAnOpenDialogLeavesItsTexts_data()
{
    QTest::addColumn<QString>("roster");
    QTest::addColumn<QString>("storedMouseVersion");
    QTest::addColumn<QString>("dialog");
    const QString receiverAt103 = hometest::Roster(
        {hometest::Receiver("R4", 4, 1, "Firmware = 0x0103"), hometest::Mouse("M1", 3, "PairedTo = R4")});
    QTest::newRow("receiver update question") << hometest::DefaultRoster() << "v1.06"
                                              << "ContainReset";
    QTest::newRow("cable notice") << receiverAt103 << "v1.05"
                                  << "UpDateWarning";
    QTest::newRow("pairing dialog after a pairing") << hometest::DefaultRoster() << ""
                                                    << "Match";
}

// The device page is built in idle slices while the home page shows: a dialog opened
// there meanwhile keeps its texts when the build ends.
void TstShellDialogMain::devicePageFinishedUnderAnOpenDialogLeavesItsTexts()
{
    QFETCH(QString, roster);
    QFETCH(QString, storedMouseVersion);
    QFETCH(QString, dialog);
    QVERIFY(env_->ResetBus(roster));
    if (!storedMouseVersion.isEmpty())
        env_->registry.setValue(g_mouseDriveTestKey, QStringLiteral("MouseVer103"), storedMouseVersion);
    NewWindow();
    // Nothing of the device page may exist yet, or the build would not take place under the
    // dialog.
    QVERIFY(!window_->findChild<Dialog*>());

    // Filled inside the callback while the dialog is open, and compared only after it has closed.
    QStringList before;
    QStringList after;
    bool built = false;
    // Has to be set before the key is pressed, because the dialog holds up the key click until it
    // is closed.
    hometest::ModalWatch watch([&](QWidget* modal) {
        if (auto* pairing = qobject_cast<Match*>(modal)) {
            // Paired: the caption says so.
            PostMsg::Instance()->EmitSigTimerStop();
            PostMsg::Instance()->EmitSigButtonEnable(1);
            QVERIFY(pairing->findChild<QAbstractButton*>(QStringLiteral("MatchButton"))->text()
                    == LanguageText(g_langMousePair, g_languageIndex, QStringLiteral("PairSuccess")));
        }
        // Taken after the change of caption above, so the list holds the state that has to
        // survive.
        before = Texts(modal);
        window_->BuildDevicePageWhenIdle();
        window_->HomePage()->update();
        // Waiting runs the event loop inside the callback, so the idle slices go on while the
        // dialog stays open. It gives up after ten seconds and leaves built false.
        built = QTest::qWaitFor(
            [this] {
                auto* page = window_->findChild<Dialog*>();
                return page && page->IsBuilt();
            },
            10000);
        after = Texts(modal);
        // Closed even when the build did not finish, so that the key click can return and the
        // checks below report the failure.
        modal->close();
    });
    QTest::keyClick(window_->windowHandle(), Qt::Key_Space);
    QVERIFY(watch.Done());
    QVERIFY(built);
    // Two empty lists would be equal as well, so the dialog must have had texts to lose.
    QVERIFY(before.size() > 1);
    QCOMPARE(after, before);

    // The pages built meanwhile speak the language.
    auto* settings = window_->DevicePage()->findChild<FormSetting*>();
    // The build must not skip the language either: leaving the dialog alone is right only if the
    // new pages still get their texts.
    auto* settingsCombo = settings->findChild<QComboBox*>(QStringLiteral("comboBox"));
    QVERIFY(settingsCombo->count() > 1);
    QCOMPARE(settingsCombo->currentIndex(), g_languageIndex);
    QCOMPARE(settings->findChild<QLabel*>(QStringLiteral("label_3"))->text(),
             LanguageText(g_langMouseSettings, g_languageIndex, QStringLiteral("DeviceInfo")));
}

// Follows the window into the tray and back by three ways: a click, a double click and the menu.
// The driver status is logged apart for each, since only the click on the device page sends it
// again.
void TstShellDialogMain::trayRoad()
{
    // Set before the window is built, so that it finds a tray whatever the test machine offers.
    platform::SetTrayAvailableForTesting(true);
    NewWindow();
    PostMsg* hub = PostMsg::Instance();
    // On the device page, hiding tells the mouse that the driver has gone; the home page part at
    // the end of this test shows the contrast.
    hub->EmitSigChangeMainDialog(1);
    hidusb::SimBus::clearLog();

    hub->EmitSigChangeSize(0);
    QVERIFY(!window_->isVisible());
    QVERIFY(window_->TrayIcon()->isVisible());
    QCOMPARE(Calls({"UsbServer_SetPCDriverStatus"}), QStringList{"UsbServer_SetPCDriverStatus(0)"});
    QMenu* menu = window_->TrayMenu();
    QCOMPARE(window_->TrayIcon()->contextMenu(), menu);
    // Open, a separator and exit. The positions 0 and 2 are used for triggering later, here and in
    // exitEntryEndsTheEventLoop.
    QCOMPARE(menu->actions().size(), 3);
    QCOMPARE(menu->actions().at(0)->text(), LanguageText(g_langMouseHome, 0, QStringLiteral("OpenMain")));
    QVERIFY(menu->actions().at(1)->isSeparator());
    QCOMPARE(menu->actions().at(2)->text(), LanguageText(g_langMouseHome, 0, QStringLiteral("Exit")));

    // A language change while hidden shows at the next hide.
    hub->EmitSigAllLanguage(1);
    QCOMPARE(menu->actions().at(0)->text(), LanguageText(g_langMouseHome, 0, QStringLiteral("OpenMain")));
    // Hiding again builds a new menu with the texts of the current language. The old pointer is
    // used only for the comparison after this.
    hub->EmitSigChangeSize(0);
    QVERIFY(window_->TrayMenu() != menu);
    QCOMPARE(window_->TrayMenu()->actions().at(0)->text(),
             LanguageText(g_langMouseHome, 1, QStringLiteral("OpenMain")));

    // Hidden twice, yet one activation acts once.
    hidusb::SimBus::clearLog();
    // A connection added at every hide would answer twice by now. The list with exactly one status
    // call would show it.
    emit window_->TrayIcon()->activated(QSystemTrayIcon::Trigger);
    QVERIFY(window_->isVisible());
    QVERIFY(!window_->TrayIcon()->isVisible());
    QCOMPARE(Calls({"UsbServer_SetPCDriverStatus"}), QStringList{"UsbServer_SetPCDriverStatus(1)"});

    // Double click restores without the driver status; so does the menu entry on the home page.
    hub->EmitSigChangeSize(0);
    hidusb::SimBus::clearLog();
    emit window_->TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
    QVERIFY(window_->isVisible());
    QVERIFY(Calls({"UsbServer_SetPCDriverStatus"}).isEmpty());

    // Going home first makes this the home page's way into the tray, which uses argument 2 and
    // sends no driver status in either direction.
    hub->EmitSigChangeMainDialog(0);
    hub->EmitSigChangeSize(2);
    QVERIFY(!window_->isVisible());
    hidusb::SimBus::clearLog();
    window_->TrayMenu()->actions().at(0)->trigger();
    QVERIFY(window_->isVisible());
    QVERIFY(!window_->TrayIcon()->isVisible());
    QVERIFY(Calls({"UsbServer_SetPCDriverStatus"}).isEmpty());
}

void TstShellDialogMain::withoutTrayTheWindowMinimises()
{
    // Overrides a tray that the test machine may have, so the window has to take the other way.
    platform::SetTrayAvailableForTesting(false);
    NewWindow();
    PostMsg::Instance()->EmitSigChangeSize(2);
    // Retried, because the platform may report the minimised state only after some events have
    // been handled.
    QTRY_VERIFY(window_->isMinimized());
    QVERIFY(!window_->TrayIcon()->isVisible());
}

// Only the device page talks to the mouse, so the home page row expects empty lists both times.
void TstShellDialogMain::withoutTrayTheDriverComesBackWithTheWindow_data()
{
    QTest::addColumn<bool>("devicePage");
    QTest::addColumn<QStringList>("minimised");
    QTest::addColumn<QStringList>("restored");
    QTest::newRow("device page") << true << QStringList{"UsbServer_SetPCDriverStatus(0)"}
                                 << QStringList{"UsbServer_SetPCDriverStatus(1)"};
    QTest::newRow("home page") << false << QStringList() << QStringList();
}

// Without a tray the minimise buttons minimise the window; the device page's tells the
// mouse the driver has gone, and the driver is back when the window is.
void TstShellDialogMain::withoutTrayTheDriverComesBackWithTheWindow()
{
    QFETCH(bool, devicePage);
    QFETCH(QStringList, minimised);
    QFETCH(QStringList, restored);
    platform::SetTrayAvailableForTesting(false);
    NewWindow();
    if (devicePage)
        PostMsg::Instance()->EmitSigChangeMainDialog(1);
    hidusb::SimBus::clearLog();
    // 0 is what the device page's minimise button sends and 2 is the home page's request.
    PostMsg::Instance()->EmitSigChangeSize(devicePage ? 0 : 2);
    QTRY_VERIFY(window_->isMinimized());
    QCOMPARE(Calls({"UsbServer_SetPCDriverStatus"}), minimised);

    hidusb::SimBus::clearLog();
    // Stands in for the user bringing the window back. The driver status has to follow from the
    // change of state alone, as no hub signal is sent.
    window_->showNormal();
    QTRY_VERIFY(!window_->isMinimized());
    QCOMPARE(Calls({"UsbServer_SetPCDriverStatus"}), restored);
    // Once only: a later change of the window's state is not a return.
    hidusb::SimBus::clearLog();
    // Maximising and going back are changes of state as well, but the window was not minimised
    // before them, so they must not send the status again.
    window_->showMaximized();
    window_->showNormal();
    QVERIFY(Calls({"UsbServer_SetPCDriverStatus"}).isEmpty());
}

void TstShellDialogMain::withoutWindowManagerTheWindowInUseDrivesTheMouse_data()
{
    QTest::addColumn<bool>("byKey"); // the window used by a key, else by a click
    QTest::newRow("a click") << false;
    QTest::newRow("a key") << true;
}

// Without a window manager (a bare X server, as the offscreen platform) the minimise request
// leaves the window on the screen, where it is still used: the mouse is driven again, and the
// next "−" tells the mouse again that the driver has gone.
void TstShellDialogMain::withoutWindowManagerTheWindowInUseDrivesTheMouse()
{
    QFETCH(bool, byKey);
    platform::SetTrayAvailableForTesting(false);
    NewWindow();
    PostMsg::Instance()->EmitSigChangeMainDialog(1);
    // Input sent to the QWindow takes the way of real input and Qt picks the widget. The window's
    // own handling of input is thus part of the test.
    QWindow* handle = window_->windowHandle();
    auto* minimise = window_->DevicePage()->findChild<QToolButton*>(QStringLiteral("MinButton"));
    QVERIFY(minimise && minimise->isVisible());
    // The click goes to the window, so the button's centre has to be given in window coordinates.
    const QPoint onMinimise = minimise->mapTo(window_.get(), minimise->rect().center());
    const QStringList off{"UsbServer_SetPCDriverStatus(0)"};
    const QStringList on{"UsbServer_SetPCDriverStatus(1)"};

    hidusb::SimBus::clearLog();
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, onMinimise);
    QTRY_VERIFY(window_->isMinimized());
    QCOMPARE(Calls({"UsbServer_SetPCDriverStatus"}), off);
    // Shows the special condition of this test: the state says minimised while the window is still
    // on the screen.
    QVERIFY(handle->isExposed()); // nothing took the window off the screen

    hidusb::SimBus::clearLog();
    // Shift has no function of its own in this window, so only its being input counts. The click
    // goes to the middle near the lower edge, at (510, 660) for a window of 1020 by 700.
    if (byKey)
        QTest::keyClick(handle, Qt::Key_Shift);
    else
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, QPoint(window_->width() / 2, window_->height() - 40));
    // The input has to clear the minimised state. If it stayed, the next minimise request would
    // change nothing and the mouse would not be told.
    QTRY_VERIFY(!window_->isMinimized());
    QCOMPARE(Calls({"UsbServer_SetPCDriverStatus"}), on);

    // The second "−" acts as the first.
    hidusb::SimBus::clearLog();
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, onMinimise);
    QTRY_VERIFY(window_->isMinimized());
    QCOMPARE(Calls({"UsbServer_SetPCDriverStatus"}), off);
    // Restored by the platform (a window manager), the input no longer counts twice.
    hidusb::SimBus::clearLog();
    window_->showNormal();
    QTRY_VERIFY(!window_->isMinimized());
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, QPoint(window_->width() / 2, window_->height() - 40));
    // showNormal() has already sent the status once. The click after it must not add a second one,
    // so the list still holds a single entry.
    QCOMPARE(Calls({"UsbServer_SetPCDriverStatus"}), on);
}

void TstShellDialogMain::keys()
{
    NewWindow();
    HubRecorder probe(HubRecorder::ShellSignals());
    QWindow* handle = window_->windowHandle();
    // Return and the keypad's Enter are different key codes, and both have to lead to the same
    // signal.
    QTest::keyClick(handle, Qt::Key_Return);
    QTest::keyClick(handle, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(probe.events, QStringList({"SigEnterKey", "SigEnterKey"}));

    QTest::keyClick(handle, Qt::Key_Escape);
    QTest::keyClick(handle, Qt::Key_F12);
    // QDialog closes on Escape by default, so a window that is still visible shows that the key
    // was caught.
    QVERIFY(window_->isVisible());

    // While a macro is recorded no key acts, not even Space.
    probe.events.clear();
    g_macroRecording = true;
    {
        // Closes a dialog that opens against expectation, so a failure is reported instead of
        // leaving the test stuck in a modal loop.
        hometest::ModalWatch watch([](QWidget* modal) { modal->close(); });
        QTest::keyClick(handle, Qt::Key_Return);
        QTest::keyClick(handle, Qt::Key_Space);
        QVERIFY(!watch.Done());
    }
    QVERIFY(probe.events.isEmpty());
    QVERIFY(window_->isVisible());
}

void TstShellDialogMain::offlineNotice()
{
    NewWindow();
    // Both flags are cleared first, so finding them true inside the notice proves that the signal
    // set them, and did so before the notice opened.
    g_offlinePending = false;
    g_sessionRestartRequest = false;
    QPoint noticePos;
    QString shown;
    AnswerNextWith([&](SmallDialog& modal) {
        shown = QString::fromLatin1(modal.metaObject()->className());
        noticePos = modal.pos();
        QVERIFY(g_offlinePending);
        QVERIFY(g_sessionRestartRequest);
        modal.close();
    });
    PostMsg::Instance()->EmitSigMouseOffLineo(1);
    QCOMPARE(shown, QStringLiteral("MouseOffLine"));
    // The signal's argument is kept as the kind of notice.
    QCOMPARE(g_offlineNoticeKind, 1);
    const QPoint origin = window_->mapToGlobal(QPoint(0, 0));
    // Centred and raised by 20, for a notice of 300 by 140. With the window at (200, 100) that
    // gives 200 + 360 = 560 and 100 + 280 - 20 = 360.
    QCOMPARE(noticePos, QPoint(origin.x() + (1020 - 300) / 2, origin.y() + (700 - 140) / 2 - 20));
}

void TstShellDialogMain::spaceOnTheDevicePagePairsAndRestartsTheReports()
{
    NewWindow();
    PostMsg::Instance()->EmitSigChangeMainDialog(1);
    hidusb::SimBus::clearLog();
    // Set to the opposite of the expected value. Pairing from the device page has to set it, while
    // spaceOnTheHomePage expects it to be cleared.
    g_pairFromClickedTile = false;
    hometest::ModalWatch watch([](QWidget* modal) { modal->close(); }, "Match");
    QTest::keyClick(window_->windowHandle(), Qt::Key_Space);
    QVERIFY(watch.Done());
    QVERIFY(g_pairFromClickedTile);
    const QStringList starts = Calls({"UsbServerC_Start"});
    // last() must not be called on an empty list, so this check comes first.
    QVERIFY(!starts.isEmpty());
    const QString path = QLatin1Char('"') + QString::fromLatin1(g_devicePath) + QLatin1Char('"');
    // Only the latest start counts, as there may be several. Its first two arguments both have to
    // be the path of the current device, quoted as the log writes it.
    QVERIFY2(starts.last().startsWith(QStringLiteral("UsbServerC_Start(") + path + QStringLiteral(", ") + path),
             qPrintable(starts.last()));
}

// Update dialogs open only when exactly one side is outdated. With both or none outdated, or the
// mouse version unknown, Space opens the pairing dialog. A mouse on a cable and a second device
// both leave the key without effect.
void TstShellDialogMain::spaceOnTheHomePage_data()
{
    QTest::addColumn<QString>("roster");
    QTest::addColumn<QString>("storedMouseVersion");
    QTest::addColumn<QString>("opens");
    const QString receiverAt102 = hometest::DefaultRoster();
    const QString receiverAt103 = hometest::Roster(
        {hometest::Receiver("R4", 4, 1, "Firmware = 0x0103"), hometest::Mouse("M1", 3, "PairedTo = R4")});
    QTest::newRow("no mouse version known") << receiverAt102 << ""
                                            << "Match";
    QTest::newRow("both updates") << receiverAt102 << "v1.05"
                                  << "Match";
    QTest::newRow("receiver update only") << receiverAt102 << "v1.06"
                                          << "ContainReset";
    QTest::newRow("mouse update only") << receiverAt103 << "v1.05"
                                       << "UpDateWarning";
    QTest::newRow("no update") << receiverAt103 << "v1.06"
                               << "Match";
    QTest::newRow("a mouse on a cable") << hometest::Roster({hometest::CableMouse("M2", 2)}) << ""
                                        << "";
    QTest::newRow("two devices") << hometest::Roster({hometest::Receiver("R4", 4, 1), hometest::Receiver("R1", 1, 2)})
                                 << ""
                                 << "";
}

void TstShellDialogMain::spaceOnTheHomePage()
{
    QFETCH(QString, roster);
    QFETCH(QString, storedMouseVersion);
    QFETCH(QString, opens);
    QVERIFY(env_->ResetBus(roster));
    // Set before the key is pressed, because the row with the receiver update goes through a whole
    // simulated upgrade, which has to succeed.
    hidusb::SimBus::setUpgradeOutcome({hidusb::UpgradeResult::Succeed, {0, 100}, 5});
    if (!storedMouseVersion.isEmpty())
        env_->registry.setValue(g_mouseDriveTestKey, QStringLiteral("MouseVer103"), storedMouseVersion);
    // The window itself provides the notice's text in the current language.
    g_wiredModeText.clear();
    NewWindow();
    const QString wiredMode = LanguageText(g_langMouseHome, g_languageIndex, QStringLiteral("WiredMode"));
    QVERIFY(!wiredMode.isEmpty());
    // The opposite of what pairing from the home page has to leave behind.
    g_pairFromClickedTile = true;

    QStringList opened;
    QString warningText;
    bool repairBegun = false;
    // Lives outside the callback, because the repair dialog may still be open when the code that
    // creates its watch has returned.
    std::unique_ptr<hometest::ModalWatch> repairWatch;
    hometest::ModalWatch watch([&](QWidget* modal) {
        opened << QLatin1String(modal->metaObject()->className());
        if (auto* question = qobject_cast<ContainReset*>(modal)) {
            // Accepting leads to the repair dialog, which begins the repair of the receiver.
            repairWatch = std::make_unique<hometest::ModalWatch>(
                [&](QWidget* repair) {
                    opened << QLatin1String(repair->metaObject()->className());
                    auto* dialog = qobject_cast<UpDateRepair*>(repair);
                    // Read at once when the dialog opens, before the wait below gives the repair
                    // time to finish.
                    repairBegun = dialog && dialog->RepairPending() && dialog->RepairMode() == 0;
                    // The dialog stays while the flash runs; it closes once the end view is there.
                    auto* close = repair->findChild<QAbstractButton*>(QStringLiteral("CloseButton"));
                    const bool closable = QTest::qWaitFor([close] { return close && close->isEnabled(); }, 10000);
                    // Closed whether or not the wait succeeded, so that a stuck repair cannot
                    // block the test. The check after it then reports the failure.
                    repair->close();
                    QVERIFY2(closable, "the repair dialog keeps its close button disabled");
                },
                "UpDateRepair");
            hometest::ClickIn(question, "OK");
            // The question closes through its OK button, so the general close at the end of the
            // callback must not follow.
            return;
        }
        // The text is read while the dialog still exists and is compared after the key click has
        // returned.
        if (auto* warning = qobject_cast<UpDateWarning*>(modal))
            warningText = warning->findChild<QLabel*>(QStringLiteral("label"))->text();
        modal->close();
    });
    QTest::keyClick(window_->windowHandle(), Qt::Key_Space);
    // For these rows success means that no dialog came up, so the checks on opened dialogs do not
    // apply.
    if (opens.isEmpty()) {
        QVERIFY(!watch.Done());
        return;
    }
    QVERIFY(watch.Done());
    // value(0) gives an empty string for an empty list, so a missing dialog fails the comparison
    // instead of stopping the program.
    QCOMPARE(opened.value(0), opens);
    if (opens == QLatin1String("Match"))
        QCOMPARE(g_pairFromClickedTile, false);
    if (opens == QLatin1String("UpDateWarning")) {
        QVERIFY(warningText == g_wiredModeText);
        // The global was emptied before the window was built. Equal texts alone could both be
        // empty, so the language table decides.
        QCOMPARE(warningText, wiredMode);
    }
    if (opens == QLatin1String("ContainReset")) {
        QCOMPARE(opened, QStringList({"ContainReset", "UpDateRepair"}));
        QVERIFY(repairBegun);
    }
}

void TstShellDialogMain::wiredModeNoticeOnATileClickHasItsText()
{
    // Two receivers of one mouse, which answers through the second; the mouse's
    // image is newer than its stored version, the first receiver's is not.
    QVERIFY(env_->ResetBus(hometest::Roster(
        {hometest::Receiver("R1", 1, 1, "Firmware = 0x0103"), hometest::Receiver("R4", 4, 2),
         hometest::Mouse("MX", 5, "PairedTo = R1\nPowered = 0"), hometest::Mouse("M1", 6, "PairedTo = R4")})));
    env_->registry.setValue(g_mouseDriveTestKey, QStringLiteral("MouseVer103"), QStringLiteral("v1.05"));
    // Emptied, so that a text in the notice can only come from the window built next.
    g_wiredModeText.clear();
    NewWindow();
    // One tile for each receiver; the click below goes to the first, whose own mouse is not
    // powered.
    QCOMPARE(g_homeTileButtons.size(), 2);
    QString shown;
    QString text;
    hometest::ModalWatch watch([&](QWidget* modal) {
        shown = QLatin1String(modal->metaObject()->className());
        if (auto* label = modal->findChild<QLabel*>(QStringLiteral("label")))
            text = label->text();
        modal->close();
    });
    QTest::mouseClick(g_homeTileButtons.first(), Qt::LeftButton);
    QVERIFY(watch.Done());
    QCOMPARE(shown, QStringLiteral("UpDateWarning"));
    QVERIFY(!text.isEmpty());
    QCOMPARE(text, LanguageText(g_langMouseHome, g_languageIndex, QStringLiteral("WiredMode")));

    // It follows the language.
    PostMsg::Instance()->EmitSigAllLanguage(1);
    // The stored text has to be renewed by the language signal alone, with no notice open and no
    // new window.
    QCOMPARE(g_wiredModeText, LanguageText(g_langMouseHome, 1, QStringLiteral("WiredMode")));
    QVERIFY(g_wiredModeText != text);
}

void TstShellDialogMain::duplicateNoticeWaitsForTheWindow()
{
    // Two identical receivers plugged in at start.
    QVERIFY(env_->ResetBus(
        hometest::Roster({hometest::Receiver("RA", 1, 1), hometest::Receiver("RB", 1, 2),
                          hometest::Mouse("MA", 5, "PairedTo = RA"), hometest::Mouse("MB", 6, "PairedTo = RB")})));
    bool windowShown = false;
    QPoint noticePos;
    QPoint homeCentre;
    // Set before the window is constructed, so that a notice opening too early would be caught as
    // well.
    hometest::ModalWatch watch(
        [&](QWidget* modal) {
            // window_ stays null until the constructor has returned, so a notice opened from
            // within it would leave windowShown false.
            windowShown = window_ && window_->isVisible();
            noticePos = modal->pos();
            if (window_) {
                QWidget* home = window_->HomePage();
                const QPoint origin = home->mapToGlobal(QPoint(0, 0));
                // Exactly centred on the home page, without the 20 by which the offline notice is
                // raised.
                homeCentre = QPoint(origin.x() + (home->width() - modal->width()) / 2,
                                    origin.y() + (home->height() - modal->height()) / 2);
            }
            modal->close();
        },
        "QuestiondialogB");
    // Does the steps of NewWindow() one by one, because the state between building and showing has
    // to be checked.
    window_ = std::make_unique<DialogMain>();
    // Nothing is shown while the window is being built.
    QVERIFY(!watch.Done());
    QVERIFY(g_homeTileButtons.isEmpty());
    window_->move(200, 100);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // Retried, as the notice may come only some events after the window has been exposed.
    QTRY_VERIFY(watch.Done());
    QVERIFY(windowShown);
    QCOMPARE(noticePos, homeCentre);
    // An unset point is (0, 0) and would fail here. Lying beyond the window's corner, the notice
    // was placed after the window had moved.
    QVERIFY(homeCentre.x() > 200 && homeCentre.y() > 100);
    // Shown once.
    hometest::Flush();
    QVERIFY(!QApplication::activeModalWidget());
}

// Sends hand-made mouse events, so that any combination of pressed buttons can be tried, including
// ones that real input rarely gives.
void TstShellDialogMain::dragging()
{
    NewWindow();
    const QPoint start = window_->pos();
    QWidget* target = window_.get();
    // The global position is worked out from where the window stands at that moment, so events
    // sent after a move remain consistent.
    const auto press = [&](QPoint local, Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseButtonPress, local, window_->mapToGlobal(local), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    const auto move = [&](QPoint local, Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseMove, local, window_->mapToGlobal(local), Qt::NoButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    const auto release = [&] {
        QMouseEvent event(QEvent::MouseButtonRelease, QPoint(), QPoint(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };

    press(QPoint(50, 40), Qt::RightButton);
    move(QPoint(80, 60), Qt::RightButton);
    QCOMPARE(window_->pos(), start);
    // With both buttons held the window still has to stay: dragging needs the left button alone.
    move(QPoint(80, 60), Qt::LeftButton | Qt::RightButton);
    QCOMPARE(window_->pos(), start);
    move(QPoint(80, 60), Qt::LeftButton);
    // The press was at (50, 40) and the move goes to (80, 60), so the window follows by the
    // difference of (30, 20).
    QCOMPARE(window_->pos(), start + QPoint(30, 20));
    release();
    // Without the release this move would shift the window by another (70, 50). It must not move,
    // although the left button is still given as held.
    move(QPoint(120, 90), Qt::LeftButton);
    QCOMPARE(window_->pos(), start + QPoint(30, 20));
}

// Shuts down once from each page, since the device page has one more call to make than the home
// page.
void TstShellDialogMain::shutDownInOrder()
{
    NewWindow();
    PostMsg::Instance()->EmitSigChangeMainDialog(1);
    hidusb::SimBus::clearLog();
    QSignalSpy finished(window_.get(), &QDialog::finished);
    PostMsg::Instance()->EmitSigChangeSize(1);
    // The order counts: the mouse learns that the driver has gone, then the watch for devices
    // stops, and the session ends last.
    QCOMPARE(Calls({"UsbServer_SetPCDriverStatus", "StopUsbChanged", "UsbServer_Exit"}),
             QStringList({"UsbServer_SetPCDriverStatus(0)", "StopUsbChanged()", "UsbServer_Exit()"}));
    QVERIFY(!window_->isVisible());
    QCOMPARE(finished.size(), 1);

    // From the home page the driver status is not sent.
    window_->show();
    PostMsg::Instance()->EmitSigChangeMainDialog(0);
    // Going home has itself ended a session and logged calls, so the log is cleared before the
    // closing that is being tested.
    hidusb::SimBus::clearLog();
    PostMsg::Instance()->EmitSigChangeSize(3);
    QCOMPARE(Calls({"UsbServer_SetPCDriverStatus", "StopUsbChanged", "UsbServer_Exit"}),
             QStringList({"StopUsbChanged()", "UsbServer_Exit()"}));
    QVERIFY(!window_->isVisible());
}

// Last: ending the application's event loops cannot be undone within this process.
void TstShellDialogMain::exitEntryEndsTheEventLoop()
{
    platform::SetTrayAvailableForTesting(true);
    NewWindow();
    // Hiding into the tray is what gives the menu the entry triggered below.
    PostMsg::Instance()->EmitSigChangeSize(2);
    hidusb::SimBus::clearLog();
    QEventLoop loop;
    // Fires as soon as the loop runs; triggered before exec(), the request to end would find no
    // running loop.
    QTimer::singleShot(0, window_->TrayMenu()->actions().at(2), &QAction::trigger);
    // A way out if the entry does nothing. The code 7 tells this case apart from the regular end,
    // which returns 0.
    QTimer::singleShot(3000, &loop, [&loop] { loop.exit(7); });
    QCOMPARE(loop.exec(), 0);
    // The entry only ends the loop. The driver calls of the closing buttons are not made by it,
    // and the log was cleared after hiding so that this can be seen.
    QVERIFY(Calls({"UsbServer_SetPCDriverStatus", "StopUsbChanged", "UsbServer_Exit"}).isEmpty());
}

QTEST_MAIN(TstShellDialogMain)
#include "tst_shell_dialogmain.moc"
