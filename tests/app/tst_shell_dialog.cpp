// The device page container: its seven pages in their stack, navigation, battery
// and connection, the navigation lock while a macro is recorded, the wait dialog,
// and leaving the page (cache written, session ended, home page asked for).

#include "tst_shell_support.h"

#include "app/Dialog.h"
#include "device/UpDataParam.h"
#include "device/Worker.h"
#include "widgets/StyleSheets.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>

using namespace shelltest;

namespace {
// Object names used for lookup by findChild. The order matters: sevenPagesInStackOrder collects
// the visible buttons in this order and compares the result as a list, so moving an entry changes
// what that test expects.
const char* const kNavigation[] = {"PreButton",    "Advanced",    "ButtonMain", "SensorButton",
                                   "LightsButton", "MacroButton", "FormSetting"};
} // namespace

// Each test gets a fresh environment and a fresh Dialog from init(). The tests drive the page
// through its buttons or through PostMsg signals and read the outcome from widgets, from the
// signals recorded by HubRecorder and from the calls the simulated bus has logged.
class TstShellDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sevenPagesInStackOrder();
    void navigationShowsItsPage_data();
    void navigationShowsItsPage();
    void summaryBackgroundLeavesThePagesAlone();
    void comboListsWaitUntilTheyAreNeeded();
    void batteryDisplay_data();
    void batteryDisplay();
    void connectionPicture();
    void navigationIsLockedWhileAMacroIsRecorded();
    void backArrowSavesTheCacheAndGoesHome_data();
    void backArrowSavesTheCacheAndGoesHome();
    void closeSavesTheCacheMinimiseDoesNot();
    void escapeAndF12AreConsumed();
    void waitDialogSitsAboveTheCentre_data();
    void waitDialogSitsAboveTheCentre();

private:
    QToolButton* Button(const char* name) const { return page_->findChild<QToolButton*>(QLatin1String(name)); }
    QStackedWidget* Stack() const { return page_->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetDialog")); }
    // Identifies the page by class name rather than by index, so the navigation tests do not
    // depend on the stack's order.
    QString CurrentPage() const { return QLatin1String(Stack()->currentWidget()->metaObject()->className()); }
    QString Background() const;
    // Built from the pair 10 and 3, the same pair the tests use for g_loadedCacheName and
    // ReadDeviceCache. All of these have to change together.
    QString CachePath() const { return DeviceCachePath(DeviceCacheName(10, 3)); }

    // Declared before page_, so that implicit destruction also takes the page down first, as
    // cleanup() does.
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<Dialog> page_;
    // Ends with a slash, because the tests append the bare picture name to it.
    QString pictures_;
};

// The bus gets its roster before the Dialog is constructed, so the page finds its devices from the
// start. If ResetBus fails, QVERIFY returns early and page_ stays null, which cleanup() tolerates.
void TstShellDialog::init()
{
    env_ = std::make_unique<TestEnvironment>(TestEnvironment::ForHome());
    QVERIFY(env_->ResetBus(hometest::DefaultRoster()));
    QDir().mkpath(platform::AppPaths::userPath(QStringLiteral("Device_Info")));
    page_ = std::make_unique<Dialog>(nullptr);
    pictures_ = QStringLiteral("shippedpictures:Dialog/");
}

void TstShellDialog::cleanup()
{
    // The page goes first, while the environment it was built in still stands.
    page_.reset();
    env_.reset();
}

// Checks the page in three states: built but hidden, shown, and destroyed. The hidden checks have
// to come before show(), because showing is what loads the background.
void TstShellDialog::sevenPagesInStackOrder()
{
    QStringList classes;
    for (int i = 0; i < Stack()->count(); ++i)
        classes << QLatin1String(Stack()->widget(i)->metaObject()->className());
    // The expected order is the stack's index order, which differs from the order of the
    // navigation buttons: Macro is at index 3 and Advanced at index 5.
    QCOMPARE(classes,
             QStringList({"PreVier", "Buttoninterface", "Sensor", "Macro", "LampLight", "Advanced", "FormSetting"}));
    QCOMPARE(Stack()->currentIndex(), 0);
    QVERIFY(g_worker);
    QVERIFY(g_repairDialog);
    // Built hidden, the page has not loaded its background yet.
    QCOMPARE(page_->findChild<QFrame*>(QStringLiteral("frame_2"))->styleSheet(), QString());

    page_->show();
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
    // isVisible() is true only when all the parents are shown too, so this list means something
    // only after show(). Of the seven buttons, Advanced and LightsButton have to be missing.
    QStringList visible;
    for (const char* name : kNavigation)
        if (Button(name)->isVisible())
            visible << QLatin1String(name);
    QCOMPARE(visible, QStringList({"PreButton", "ButtonMain", "SensorButton", "MacroButton", "FormSetting"}));
    QVERIFY(Button("PreButton")->isChecked());
    QVERIFY(!Button("SetButton")->isVisible());
    QVERIFY(!page_->findChild<QLabel*>(QStringLiteral("label"))->isVisible());
    QVERIFY(!page_->findChild<QLabel*>(QStringLiteral("label_3"))->isVisible());
    QCOMPARE(page_->size(), QSize(1020, 700));
    QCOMPARE(Background(), pictures_ + QStringLiteral("BackGround2.png"));
    QVERIFY(Button("CloseButton")->styleSheet().contains(pictures_ + QStringLiteral("CloseClick.png")));

    // The button page's worker ends with the page.
    QPointer<Worker> worker = g_worker;
    // Destroys the page in the middle of the test; the reset in cleanup() then finds a null
    // pointer and does nothing.
    page_.reset();
    hometest::Flush();
    // A QPointer turns null when its object is destroyed, so this proves the worker is really
    // gone, while the next check proves that the global pointer was cleared as well.
    QVERIFY(worker.isNull());
    QVERIFY(!g_worker);
}

// The signal column holds the one hub event the click has to cause, written as HubRecorder prints
// it; an empty string stands for no event at all.
void TstShellDialog::navigationShowsItsPage_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("pageClass");
    QTest::addColumn<QString>("signal");
    QTest::newRow("buttons") << "ButtonMain"
                             << "Buttoninterface"
                             << "SigAddMacroButton";
    QTest::newRow("sensor") << "SensorButton"
                            << "Sensor"
                            << "";
    QTest::newRow("macro") << "MacroButton"
                           << "Macro"
                           << "";
    QTest::newRow("settings") << "FormSetting"
                              << "FormSetting"
                              << "";
    // click() works on a hidden button as long as it is enabled, so the two pages without a
    // visible button can still be reached here.
    QTest::newRow("lighting (hidden)") << "LightsButton"
                                       << "LampLight"
                                       << "";
    QTest::newRow("advanced (hidden)") << "Advanced"
                                       << "Advanced"
                                       << "SigtVis(0)";
}

// Goes from the summary page to the row's page and back, checking the shown page, the checked
// button and the background picture on the way.
void TstShellDialog::navigationShowsItsPage()
{
    QFETCH(QString, button);
    QFETCH(QString, pageClass);
    QFETCH(QString, signal);
    page_->show();
    // Started after show(), so that it records only what the click brings about.
    HubRecorder probe(HubRecorder::ShellSignals());
    Button(button.toLatin1().constData())->click();
    QCOMPARE(CurrentPage(), pageClass);
    // An empty name has to become an empty list: a list holding one empty string has size 1 and
    // would never equal a recording without events.
    QCOMPARE(probe.events, signal.isEmpty() ? QStringList() : QStringList{signal});
    // Each isChecked() adds 0 or 1. A sum of 1 over the seven buttons, together with the check on
    // the clicked one, proves that the previous button was released.
    int checked = 0;
    for (const char* name : kNavigation)
        checked += Button(name)->isChecked();
    QCOMPARE(checked, 1);
    QVERIFY(Button(button.toLatin1().constData())->isChecked());
    QCOMPARE(Background(), pictures_ + QStringLiteral("BackGround.png"));
    QVERIFY(!Button("UpArrow")->isHidden());
    // Moving between pages must leave the driver session alone: no status, no exit and no new
    // start.
    QVERIFY(Calls({"UsbServer_SetPCDriverStatus", "UsbServer_Exit", "UsbServerC_Start"}).isEmpty());

    Button("PreButton")->click();
    QCOMPARE(CurrentPage(), QStringLiteral("PreVier"));
    QCOMPARE(Background(), pictures_ + QStringLiteral("BackGround2.png"));
}

namespace {
// Counts the widgets that are polished again (each gets a style change event).
class RepolishCounter : public QObject {
public:
    // Installed on the application object, the filter sees the events of the widgets inside the
    // page too, not just those of the page itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange && watched->isWidgetType())
            ++count;
        // False lets the event go on to its receiver; returning true would swallow the style
        // change and alter what is being measured.
        return false;
    }
    int count = 0;
};
} // namespace

// The background changes with the summary page, but no page is polished again for it.
void TstShellDialog::summaryBackgroundLeavesThePagesAlone()
{
    page_->show();
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
    // Created after the window is exposed, so the polishing that belongs to the first show is not
    // counted.
    RepolishCounter counter;
    qApp->installEventFilter(&counter);
    Button("SensorButton")->click();
    QCOMPARE(Background(), pictures_ + QStringLiteral("BackGround.png"));
    Button("PreButton")->click();
    QCOMPARE(Background(), pictures_ + QStringLiteral("BackGround2.png"));
    qApp->removeEventFilter(&counter);
    // Covers both directions, to the sensor page and back. Setting a new style sheet on the frame
    // for each change would polish its children again and raise the count.
    QCOMPARE(counter.count, 0);
}

// A combo box's pop-up window is built when it is first opened: the pages hold dozens of
// boxes whose lists most users never open. Opened, the list is the page's styled one.
void TstShellDialog::comboListsWaitUntilTheyAreNeeded()
{
    // The container class is private to Qt and has no public header, so it is recognised by its
    // class name among the direct children of the box.
    const auto hasPopup = [](const QComboBox* box) {
        const QObjectList parts = box->children();
        return std::any_of(parts.begin(), parts.end(),
                           [](const QObject* part) { return part->inherits("QComboBoxPrivateContainer"); });
    };
    page_->show();
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
    const QList<QComboBox*> boxes = page_->findChildren<QComboBox*>();
    // Guards the loop below, which would pass without checking anything if no boxes were found.
    QVERIFY(boxes.size() > 10);
    for (const QComboBox* box : boxes)
        QVERIFY2(!hasPopup(box), qPrintable(box->objectName()));

    Button("SensorButton")->click();
    auto* modes = page_->findChild<QComboBox*>(QStringLiteral("PerformanceOpen"));
    QVERIFY(modes);
    modes->showPopup();
    // Has to come before view(), since QComboBox::view() builds the container itself when there is
    // none and would hide a missing one.
    QVERIFY(hasPopup(modes));
    auto* list = qobject_cast<QListView*>(modes->view());
    QVERIFY(list);
    QCOMPARE(list->styleSheet(), StyleSheets::ComboPopupStyleSheet());
    // The list's window is the pop-up container, a window of its own, so its font has to be
    // checked apart from the page's.
    QCOMPARE(list->window()->font(), modes->font());
    modes->hidePopup();
}

// Works out which picture applies from the frame's style sheet text and its summaryPage property,
// without drawing anything. Returns an empty string when no rule matches, for example before the
// sheet is set.
QString TstShellDialog::Background() const
{
    // The picture of the frame's rule that matches it, as the frame's style draws it.
    auto* frame = page_->findChild<QFrame*>(QStringLiteral("frame_2"));
    // A bool property reads as "true" or "false" here. While the property is not set the string is
    // empty, and then only a rule without a selector can match.
    const QString shown = frame->property("summaryPage").toString();
    // Group 1 is the optional selector, group 2 its value and group 3 the picture. The pattern
    // follows the sheet's exact spelling, so a rule with other spacing is not seen.
    const QRegularExpression rule(
        QStringLiteral("#frame_2(\\[summaryPage=\"(true|false)\"\\])?\\{border-image: url\\(([^)]*)\\);\\}"));
    QString picture;
    // A later matching rule overwrites an earlier one. With summaryPage "false", a rule for "true"
    // is passed over and the one for "false" supplies the picture.
    for (auto it = rule.globalMatch(frame->styleSheet()); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(1).isEmpty() || match.captured(2) == shown)
            picture = match.captured(3);
    }
    return picture;
}

void TstShellDialog::batteryDisplay_data()
{
    QTest::addColumn<bool>("charging");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("chunk");
    // 15 and 16 are the two sides of the colour limit: 15 still gives the red chunk, 16 the green
    // one. The rows also vary the percent sign, so 16 without it reads "16".
    QTest::newRow("15 is red") << false << 15 << true << "15%"
                               << "rgb(152, 43, 34)";
    QTest::newRow("16 is green, charging") << true << 16 << false << "16"
                                           << "rgb(0, 255, 153)";
    QTest::newRow("full") << false << 100 << true << "100%"
                          << "rgb(0, 255, 153)";
}

void TstShellDialog::batteryDisplay()
{
    QFETCH(bool, charging);
    QFETCH(int, level);
    QFETCH(bool, percent);
    QFETCH(QString, text);
    QFETCH(QString, chunk);
    EmitFromReportThread([=] { PostMsg::Instance()->EmitSigBattery(charging, level, percent); });
    QCOMPARE(page_->findChild<QLabel*>(QStringLiteral("label_2"))->text(), text);
    // The page is never shown in this test, so isVisible() would be false either way; isHidden()
    // tells whether the label itself was hidden.
    QCOMPARE(page_->findChild<QLabel*>(QStringLiteral("label"))->isHidden(), !charging);
    auto* bar = page_->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    QCOMPARE(bar->value(), level);
    // The sheet is compared as a whole string, so a change of mere spacing in it fails here too.
    QCOMPARE(bar->styleSheet(), QStringLiteral("#progressBar{border: none;background-color: transparent;}"
                                               "#progressBar::chunk {background-color: ")
                                    + chunk + QStringLiteral(";}"));
}

// The first argument picks the picture, true for the cable and false for wireless. The label
// starts without a sheet, so the first comparison cannot pass on a leftover.
void TstShellDialog::connectionPicture()
{
    auto* label = page_->findChild<QLabel*>(QStringLiteral("label_4"));
    QVERIFY(label->styleSheet().isEmpty());
    PostMsg::Instance()->EmitSigIsUsb(true, true);
    QCOMPARE(label->styleSheet(),
             QStringLiteral("QLabel{border-image: url(") + pictures_ + QStringLiteral("OnLineUsb.png);}"));
    EmitFromReportThread([] { PostMsg::Instance()->EmitSigIsUsb(false, true); });
    // Retried, because a signal emitted on another thread may reach the label only when this
    // thread's event loop runs.
    QTRY_COMPARE(label->styleSheet(),
                 QStringLiteral("QLabel{border-image: url(") + pictures_ + QStringLiteral("OnLineWifi.png);}"));
}

void TstShellDialog::navigationIsLockedWhileAMacroIsRecorded()
{
    // Lists the enabled buttons in a fixed order. The last three are not navigation, and they have
    // to stay usable so that the user can leave during a recording.
    const auto enabled = [this] {
        QStringList names;
        for (const char* name : {"PreButton", "Advanced", "ButtonMain", "SensorButton", "LightsButton", "MacroButton",
                                 "FormSetting", "UpArrow", "MinButton", "CloseButton"})
            if (Button(name)->isEnabled())
                names << QLatin1String(name);
        return names;
    };
    PostMsg::Instance()->EmitSigStartRecord(0);
    QCOMPARE(enabled(), QStringList({"UpArrow", "MinButton", "CloseButton"}));
    // Both 0 and 2 lock the navigation. The value that ends a recording is 1, which the back arrow
    // sends, as backArrowSavesTheCacheAndGoesHome shows.
    PostMsg::Instance()->EmitSigStartRecord(2);
    QCOMPARE(enabled(), QStringList({"UpArrow", "MinButton", "CloseButton"}));

    // Leaving ends the recording, which frees the navigation again.
    Button("UpArrow")->click();
    // Ten is the length of the name list in the lambda, so every button listed there is enabled
    // again.
    QCOMPARE(enabled().size(), 10);
}

void TstShellDialog::backArrowSavesTheCacheAndGoesHome_data()
{
    QTest::addColumn<QString>("roster");
    QTest::addColumn<bool>("imageArrived");
    QTest::newRow("mouse online") << hometest::DefaultRoster() << true;
    QTest::newRow("mouse offline") << hometest::Roster({hometest::Receiver("R4", 4, 1)}) << true;
    // Without an image the page has nothing from the device to save, so no cache file may appear.
    QTest::newRow("no image since start") << hometest::DefaultRoster() << false;
}

void TstShellDialog::backArrowSavesTheCacheAndGoesHome()
{
    QFETCH(QString, roster);
    QFETCH(bool, imageArrived);
    // Replaces the roster from init() while the page already exists; the offline row keeps the
    // receiver but has no mouse.
    QVERIFY(env_->ResetBus(roster));
    // A file left from before would make the read below succeed although nothing was written.
    QFile::remove(CachePath());
    const FlashDataMap image = PatternImage(5);
    g_flashData = image;
    // The loaded cache name marks the image as arrived. When it is left unset, g_flashData holds
    // data but must not be written out.
    if (imageArrived)
        g_loadedCacheName = DeviceCacheName(10, 3);
    // Leaves the summary page first, so that the final check on PreButton proves that the back
    // arrow resets the navigation.
    Button("SensorButton")->click();
    HubRecorder probe(HubRecorder::ShellSignals());

    Button("UpArrow")->click();

    FlashDataMap cached{};
    QCOMPARE(ReadDeviceCache(DeviceCacheName(10, 3), &cached), imageArrived);
    if (imageArrived)
        QVERIFY(SameImage(cached, image));
    // The macro page, connected before this probe, answers SigSetMacroPage first.
    QCOMPARE(probe.events,
             QStringList({"SigTouchkey", "SigChangeMainDialog(0)", "SigStartRecord(1)", "SigSetMacroPage"}));
    // The order counts: the mouse is told that the driver has gone before the session ends.
    QCOMPARE(Calls({"UsbServer_SetPCDriverStatus", "UsbServer_Exit"}),
             QStringList({"UsbServer_SetPCDriverStatus(0)", "UsbServer_Exit()"}));
    QVERIFY(Button("PreButton")->isChecked());
}

void TstShellDialog::closeSavesTheCacheMinimiseDoesNot()
{
    g_flashData = PatternImage(9);
    // Gives the page something to save, so the missing file after minimising proves a decision and
    // not a lack of data.
    g_loadedCacheName = DeviceCacheName(10, 3);
    QFile::remove(CachePath());
    HubRecorder probe(HubRecorder::ShellSignals());
    Button("MinButton")->click();
    QCOMPARE(probe.events, QStringList{"SigChangeSize(0)"});
    QVERIFY(!QFile::exists(CachePath()));

    Button("CloseButton")->click();
    // The probe was not cleared, so the entry from minimising still comes first.
    QCOMPARE(probe.events, QStringList({"SigChangeSize(0)", "SigChangeSize(1)"}));
    FlashDataMap cached{};
    QVERIFY(ReadDeviceCache(DeviceCacheName(10, 3), &cached));
    QVERIFY(SameImage(cached, PatternImage(9)));
}

// A QKeyEvent starts out accepted and a plain widget ignores it, so Escape and F12 staying
// accepted shows that the page takes them. Key A is the counter-check that other keys pass
// through.
void TstShellDialog::escapeAndF12AreConsumed()
{
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_F12), int(Qt::Key_A)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(page_.get(), &press);
        QCOMPARE(press.isAccepted(), key != Qt::Key_A);
    }
}

void TstShellDialog::waitDialogSitsAboveTheCentre_data()
{
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<bool>("resetMode");
    QTest::newRow("session start") << QList<int>{0} << false;
    QTest::newRow("forced reload") << QList<int>{1} << true;
    // Index 1 sets ResetMode and index 0 has to clear it again, so the mode of an earlier wait
    // must not stick.
    QTest::newRow("session start after a forced reload") << QList<int>{1, 0} << false;
}

void TstShellDialog::waitDialogSitsAboveTheCentre()
{
    QFETCH(QList<int>, indexes);
    QFETCH(bool, resetMode);
    // Moved off the screen's corner, so that a dialog placed without the page's origin would miss
    // the expected position.
    page_->move(100, 50);
    page_->show();
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
    UpDataParam* dialog = nullptr;
    for (int index : indexes) {
        // Armed before the signal, because the emit does not come back until the modal dialog is
        // closed. A dialog of another class leaves the pointer null, which the check after the
        // loop catches.
        AnswerNextWith([&dialog](SmallDialog& modal) {
            dialog = qobject_cast<UpDataParam*>(&modal);
            modal.close();
        });
        PostMsg::Instance()->EmitSigUpDataParam(index);
        // Zero means the armed answer was used, so the dialog did open for this index.
        QCOMPARE(PendingAnswers(), 0);
    }
    QVERIFY(dialog);
    QCOMPARE(dialog->ResetMode, resetMode);
    const QPoint origin = page_->mapToGlobal(QPoint(0, 0));
    // Centred on the page and then raised by 20. On a page 1020 wide, a dialog 300 wide would
    // start (1020 - 300) / 2 = 360 to the right of the page's left edge.
    QCOMPARE(dialog->pos(), QPoint(origin.x() + (page_->width() - dialog->width()) / 2,
                                   origin.y() + (page_->height() - dialog->height()) / 2 - 20));
}

QTEST_MAIN(TstShellDialog)
#include "tst_shell_dialog.moc"
