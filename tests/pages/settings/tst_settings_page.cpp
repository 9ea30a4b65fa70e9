// The settings page's form: what the constructor sets up, the texts and the re-layout
// by language, the company line and the version slots.

#include "PageFixture.h"
#include "SessionSteps.h"

#include "device/GlobalState.h"
#include "device/MacroIni.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/settings/FormSetting.h"
#include "pages/settings/UpDateRepair.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace kvtest;

namespace {

// Keeps a test environment and a live settings page together for the length of one test. The
// constructor builds the page at once; a test that changes something the page reads while it is
// built, such as a stored setting or the language code, calls Create() again afterwards. Tests
// then drive the page through hub signals or direct slot calls and read the result from child
// widgets, found by object name, and from the globals the page writes.
struct SettingsPage {
    PageFixture fixture;
    std::unique_ptr<FormSetting> page;

    SettingsPage() { Create(); }
    // The dialog hangs on a global, not on this struct, so it is deleted here and the pointer
    // nulled; otherwise the next test would start with a pointer to a dead dialog. The page goes
    // first, while the dialog still exists.
    ~SettingsPage()
    {
        page.reset();
        delete g_repairDialog;
        g_repairDialog = nullptr;
    }
    // On a second call the new page is fully built before the assignment destroys the old one, so
    // for a moment both exist. Widget pointers taken from the old page are dead afterwards.
    void Create()
    {
        page = std::make_unique<FormSetting>(nullptr);
        page->show();
    }
    // A missing name ends the whole test program through qFatal: QVERIFY cannot be used here,
    // because it leaves by a plain return and this function must return a pointer. The default
    // QWidget is enough for position and visibility; reading a text needs the concrete type.
    template <typename T = QWidget>
    T* Get(const char* name) const
    {
        T* widget = page->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    // Hub signals the hub recorder leaves out, as "SigAddVer(1,v1.03)".
    QStringList versionEvents;
    // The page is the connections' context, so they end with it: call this after the last
    // Create(). Both signals go into one list, which lets a test check their order too. The bool
    // is written as a number, so an available receiver update reads "SigAddUpdate(1,1)".
    void RecordVersionSignals()
    {
        PostMsg::Connect(&PostMsg::SigAddVer, page.get(), [this](int type, const QString& version) {
            versionEvents << QStringLiteral("SigAddVer(%1,%2)").arg(type).arg(version);
        });
        PostMsg::Connect(&PostMsg::SigAddUpdate, page.get(), [this](int type, bool available) {
            versionEvents << QStringLiteral("SigAddUpdate(%1,%2)").arg(type).arg(available);
        });
    }
    // QLabel and QAbstractButton share no base class with text(), so a label is tried first and a
    // button second. A name that is neither ends the run in Get().
    QString Text(const char* name) const
    {
        if (auto* label = page->findChild<QLabel*>(QLatin1String(name)))
            return label->text();
        return Get<QAbstractButton>(name)->text();
    }
};

} // namespace

class SettingsPageTest : public QObject {
    Q_OBJECT
private slots:
    void construction();
    void autoStartBox_data();
    void autoStartBox();
    void texts();
    void versionRowsByLanguage_data();
    void versionRowsByLanguage();
    void companyLine_data();
    void companyLine();
    void versionSlots();
    void upgradeButtonStyle_data();
    void upgradeButtonStyle();
    void scrollKeepsTheVersionLabel();
    void noNewerImageKeepsTheDialogClosed();
};

void SettingsPageTest::construction()
{
    SettingsPage settings;
    // These checks mean something only because Create() has shown the page: a child of a hidden
    // window reports isVisible() as false whatever its own state.
    QVERIFY(!settings.Get("Receive_2")->isVisible());
    QVERIFY(!settings.Get("NewLabel")->isVisible());
    QVERIFY(!settings.Get("toolButton_2")->isVisible());
    QVERIFY(!settings.Get("toolButton_3")->isVisible());
    QCOMPARE(settings.Get("TitleButton_5")->pos(), QPoint(40, 430));
    QCOMPARE(settings.Get("label_9")->pos(), QPoint(70, 423));
    QCOMPARE(settings.Get("checkBox")->pos(), QPoint(40, 460));
    QCOMPARE(settings.Get("label_10")->pos(), QPoint(70, 460));
    QCOMPARE(settings.Get("toolButton")->pos(), QPoint(40, 500));
    QCOMPARE(settings.Get("pushButton")->pos(), QPoint(60, 500));
    QCOMPARE(settings.page->size(), QSize(883, 630));
    QVERIFY(g_repairDialog);
    QVERIFY(!g_repairDialog->isVisible());
    // Both stage timers belong to the page and stand ready at one tick a second, but neither may
    // run before an update is started.
    for (QTimer* timer : {g_receiverCheckTimer, g_mouseCheckTimer}) {
        QVERIFY(timer);
        QCOMPARE(timer->parent(), settings.page.get());
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(!timer->isActive());
    }
    // The timers die with the page as its children, and both globals must then read null, so that
    // code testing them cannot reach a deleted timer.
    settings.page.reset();
    QVERIFY(!g_receiverCheckTimer && !g_mouseCheckTimer);
}

void SettingsPageTest::autoStartBox_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("checked");
    QTest::newRow("one") << "1" << true;
    // A null string tells the test to store nothing at all, which differs from the stored "0"
    // below. Only the exact text "1" checks the box; "2" does not count as on.
    QTest::newRow("missing") << QString() << false;
    QTest::newRow("two") << "2" << false;
    QTest::newRow("zero") << "0" << false;
}

void SettingsPageTest::autoStartBox()
{
    QFETCH(QString, stored);
    QFETCH(bool, checked);
    SettingsPage settings;
    if (!stored.isNull())
        MacroIni::Instance()->SetValue(QStringLiteral("AutoStart"), QStringLiteral("Enable"), stored);
    // The fixture comes with the first page, so the value can be stored only after that page
    // exists. The second page is the one that reads it while being built.
    settings.Create();
    QCOMPARE(settings.Get<QAbstractButton>("checkBox")->isChecked(), checked);
}

void SettingsPageTest::texts()
{
    SettingsPage settings;
    // Emptied so that the comparison below proves the language signal fills it, rather than
    // finding a text left from earlier.
    g_wiredModeText.clear();
    for (const int index : {0, 1}) {
        emit PostMsg::Instance()->SigAllLanguage(index);
        const auto text = [index](const LanguageTable& table, const char* key) {
            return LanguageText(table, index, QLatin1String(key));
        };
        // With an empty table entry the next comparison would hold even if the signal had done
        // nothing, as the global was just cleared.
        QVERIFY(!text(g_langMouseHome, "WiredMode").isEmpty());
        QCOMPARE(g_wiredModeText, text(g_langMouseHome, "WiredMode"));
        QCOMPARE(settings.Text("label"), text(g_langMouseHome, "Version") + QStringLiteral("1.0.2.0"));
        QCOMPARE(settings.Text("label_2"), text(g_langMouseSettings, "Language"));
        QCOMPARE(settings.Text("label_4"), text(g_langMouseSettings, "DongleVersion"));
        QCOMPARE(settings.Text("label_8"), text(g_langMousePair, "PairTool"));
        QCOMPARE(settings.Text("pushButton_2"), text(g_langMousePair, "Pair"));
        QCOMPARE(settings.Text("Receive_2"), text(g_langMouseUpdate, "Upgrade"));
        QCOMPARE(settings.Text("label_10"), text(g_langMouseHome, "AutoOpen"));
        QCOMPARE(settings.Text("Reset"), text(g_langMouseSettings, "Restore"));
        QCOMPARE(settings.Text("label_12"), text(g_langMouseSettings, "Restore"));
        QCOMPARE(settings.Text("pushButton"), text(g_langMouseHome, "WindowSet"));
        // This widget is a QTextEdit, neither label nor button, so Text() would end the run on it.
        QCOMPARE(settings.Get<QTextEdit>("NewLabel")->toPlainText(), text(g_langMouseHome, "LabelTip"));
    }
}

void SettingsPageTest::versionRowsByLanguage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QPoint>("receiver");
    QTest::addColumn<QPoint>("receiverMark");
    QTest::addColumn<QPoint>("mouse");
    QTest::addColumn<QPoint>("mouseMark");
    QTest::newRow("en") << "en" << QPoint(220, 155) << QPoint(460, 160) << QPoint(220, 185) << QPoint(460, 190);
    QTest::newRow("ko") << "ko" << QPoint(150, 155) << QPoint(460, 160) << QPoint(150, 185) << QPoint(460, 190);
    // The four places are set independently: here the receiver's mark moves to x 530 while the
    // mouse's stays at 460, and in the "Fr" row the two version labels differ, 245 against 275.
    // The heights are the same in all rows.
    QTest::newRow("ar") << "ar" << QPoint(350, 155) << QPoint(530, 160) << QPoint(350, 185) << QPoint(460, 190);
    QTest::newRow("ja") << "ja" << QPoint(280, 155) << QPoint(460, 160) << QPoint(280, 185) << QPoint(460, 190);
    QTest::newRow("pl") << "pl" << QPoint(235, 155) << QPoint(460, 160) << QPoint(235, 185) << QPoint(460, 190);
    QTest::newRow("pty") << "pty" << QPoint(275, 155) << QPoint(460, 160) << QPoint(275, 185) << QPoint(460, 190);
    QTest::newRow("De") << "De" << QPoint(205, 155) << QPoint(460, 160) << QPoint(205, 185) << QPoint(460, 190);
    QTest::newRow("Fr") << "Fr" << QPoint(245, 155) << QPoint(460, 160) << QPoint(275, 185) << QPoint(460, 190);
    // Outside the table nothing moves: the form's places stay.
    QTest::newRow("unknown") << "xx" << QPoint(230, 155) << QPoint(460, 160) << QPoint(230, 185) << QPoint(460, 190);
}

void SettingsPageTest::versionRowsByLanguage()
{
    QFETCH(QString, code);
    SettingsPage settings;
    // The rows are placed while the page is built, so the code is set first and a new page made.
    // The page from the constructor was laid out under the previous code.
    g_languageCode = code;
    settings.Create();
    // QTEST compares with the named column of the current data row, which is why this function
    // fetches only the code.
    QTEST(settings.Get("label_5")->pos(), "receiver");
    QTEST(settings.Get("toolButton_2")->pos(), "receiverMark");
    QTEST(settings.Get("label_7")->pos(), "mouse");
    QTEST(settings.Get("toolButton_3")->pos(), "mouseMark");
}

void SettingsPageTest::companyLine_data()
{
    QTest::addColumn<int>("index");
    // Both columns are positions in the first company entry. Language index 2, for example, shows
    // item 1 on pushButton_4 and item 2 on pushButton_3, while index 3 goes back to items 0 and 3.
    QTest::addColumn<int>("name");
    QTest::addColumn<int>("web");
    QTest::newRow("0") << 0 << 0 << 3;
    QTest::newRow("1") << 1 << 1 << 2;
    QTest::newRow("2") << 2 << 1 << 2;
    QTest::newRow("3") << 3 << 0 << 3;
}

void SettingsPageTest::companyLine()
{
    QFETCH(int, index);
    QFETCH(int, name);
    QFETCH(int, web);
    SettingsPage settings;
    // first() must not be called on an empty list, so the test stops here if no company entry was
    // loaded.
    QVERIFY(!g_companyInfo.isEmpty());
    emit PostMsg::Instance()->SigAllLanguage(index);
    QCOMPARE(settings.Text("pushButton_4"), g_companyInfo.first().at(name));
    QCOMPARE(settings.Text("pushButton_3"), g_companyInfo.first().at(web));
}

void SettingsPageTest::versionSlots()
{
    SettingsPage settings;
    settings.RecordVersionSignals();
    // The numbering turns round on the way out: slot type 0 is the receiver but is announced as
    // SigAddVer type 1, and slot type 1 is the mouse, announced as type 0. Type 2 is ignored, so
    // "v9.99" reaches neither a label nor the event list.
    settings.page->SlotLabelText(0, QStringLiteral("v1.03"));
    settings.page->SlotLabelText(1, QStringLiteral("v1.06"));
    settings.page->SlotLabelText(2, QStringLiteral("v9.99"));
    QCOMPARE(settings.Text("label_5"), QStringLiteral("v1.03"));
    QCOMPARE(settings.Text("label_7"), QStringLiteral("v1.06"));
    QCOMPARE(g_selectedDevice.ReceiverVersion, QStringLiteral("v1.03"));
    QCOMPARE(g_selectedDevice.MouseVersion, QStringLiteral("v1.06"));
    QCOMPARE(settings.versionEvents,
             QStringList({QStringLiteral("SigAddVer(1,v1.03)"), QStringLiteral("SigAddVer(0,v1.06)")}));

    settings.versionEvents.clear();
    // Value 6 empties both version labels and announces the empty versions, receiver first, just
    // as filled ones are.
    emit PostMsg::Instance()->SigSetver(6);
    QVERIFY(settings.Text("label_5").isEmpty());
    QVERIFY(settings.Text("label_7").isEmpty());
    QCOMPARE(settings.versionEvents, QStringList({QStringLiteral("SigAddVer(1,)"), QStringLiteral("SigAddVer(0,)")}));
}

void SettingsPageTest::upgradeButtonStyle_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("waiting");
    QTest::newRow("true") << "true" << true;
    // The flag travels as text and its letter case counts: only "true" marks an update as waiting.
    QTest::newRow("True") << "True" << false;
    QTest::newRow("empty") << "" << false;
}

void SettingsPageTest::upgradeButtonStyle()
{
    QFETCH(QString, flag);
    QFETCH(bool, waiting);
    SettingsPage settings;
    settings.RecordVersionSignals();
    // This one signal sets the receiver's label, announces version and availability in that order,
    // and picks the upgrade button's pictures.
    emit PostMsg::Instance()->SigLabelTextB(QStringLiteral("v1.02"), flag);
    QCOMPARE(settings.Text("label_5"), QStringLiteral("v1.02"));
    QCOMPARE(settings.versionEvents, QStringList({QStringLiteral("SigAddVer(1,v1.02)"),
                                                  QStringLiteral("SigAddUpdate(1,%1)").arg(waiting ? 1 : 0)}));
    const QString sheet = settings.Get("Receive_2")->styleSheet();
    // The two file names need separate checks: "WaitUpdateHover.png" does not contain
    // "WaitUpdate.png", so the normal and the hover picture are each proved.
    QCOMPARE(sheet.contains(QStringLiteral("WaitUpdate.png")), waiting);
    QCOMPARE(sheet.contains(QStringLiteral("WaitUpdateHover.png")), waiting);
    QCOMPARE(sheet.contains(QStringLiteral("Confirm.png")), !waiting);
}

void SettingsPageTest::scrollKeepsTheVersionLabel()
{
    SettingsPage settings;
    const QPoint origin = settings.Get("label")->pos();
    settings.page->SlotScroolChange(7);
    // A scroll value of 7 puts the label 17 pixels below its starting place, 10 more than the
    // value itself; x does not change.
    QCOMPARE(settings.Get("label")->pos(), origin + QPoint(0, 17));
}

// A cable mouse and its receiver already at the shipped versions: the check finds
// nothing newer, the upgrade button says so and the dialog stays closed, also on the
// next request, until a device-page scan (SetVer 4) gives the button back.
void SettingsPageTest::noNewerImageKeepsTheDialogClosed()
{
    SettingsPage settings;
    // The bus is replaced before IdentifiedDevice is asked for M1 and R4, since both names come
    // from this roster.
    QVERIFY(settings.fixture.env.ResetBus(
        QStringLiteral("[Bus]\nDevices = R4, M1\nLatencyMs = 1\nAutoPairMs = 0\nPersist = 0\n\n"
                       "[R4]\nKind = receiver\nClass = 4\nPort = 1\n\n"
                       "[M1]\nKind = mouse\nPort = 3\nCable = 1\nPairedTo = R4\n")));
    DeviceAllInfo mouse = IdentifiedDevice(QStringLiteral("M1"));
    DeviceAllInfo receiver = IdentifiedDevice(QStringLiteral("R4"));
    receiver.UsbAddress = QByteArray("\x01\x02\x03", 3);
    SetSelectedDevice(mouse);
    // The test fills the globals itself: the mouse is selected, both devices are in the scan list,
    // and the update's Cid is the mouse's.
    g_scannedDevices = {mouse, receiver};
    g_updateCid = mouse.Cid; // as the version report's availability test leaves it
    settings.page->SlotLabelText(0, QStringLiteral("v1.03"));
    settings.page->SlotLabelText(1, QStringLiteral("v1.06"));
    const QString newTips = LanguageText(g_langKeyboardUpdate, 0, QStringLiteral("newTips"));
    QVERIFY(!newTips.isEmpty());

    emit PostMsg::Instance()->SigUpdateFrame(true);
    QCOMPARE(settings.Text("Receive_2"), newTips);
    QVERIFY(!g_repairDialog->isVisible());
    // v1.02 is older than the receiver's image, yet the dialog must stay closed: after "nothing
    // newer" the button's state holds the request back, not the version comparison.
    settings.page->SlotLabelText(0, QStringLiteral("v1.02"));
    emit PostMsg::Instance()->SigUpdateFrame(true);
    QVERIFY(!g_repairDialog->isVisible());

    emit PostMsg::Instance()->SigSetver(4);
    QCOMPARE(settings.Text("Receive_2"), LanguageText(g_langMouseUpdate, 0, QStringLiteral("Upgrade")));
    // No label was set again after the reset, so the v1.02 given above is what now makes the
    // update available.
    emit PostMsg::Instance()->SigUpdateFrame(true);
    QVERIFY(g_repairDialog->isVisible());
    QCOMPARE(g_repairDialog->windowModality(), Qt::ApplicationModal);
    QCOMPARE(g_repairDialog->findChild<QLabel*>(QStringLiteral("ToolText_2"))->text(),
             LanguageText(g_langMouseHome, 0, QStringLiteral("ReadyUpdate")));
    const QPoint corner = settings.page->mapToGlobal(QPoint(0, 0));
    // Centred on the page in screen coordinates, then 75 pixels left and 65 up. With a page 883
    // wide, a dialog of 400 would start at (883 - 400) / 2 - 75 = 166 from the page's left edge.
    QCOMPARE(g_repairDialog->pos(), corner
                                        + QPoint((settings.page->width() - g_repairDialog->width()) / 2 - 75,
                                                 (settings.page->height() - g_repairDialog->height()) / 2 - 65));
    QCOMPARE(g_updateImageCount.load(), 1); // the receiver only
    // While a stage flashes, the devices' version reports neither close nor re-check it.
    g_updateBusy = true;
    // No flash runs here: the busy flag and the running view are set by hand. The two requests
    // that follow would otherwise hide the dialog and put the ReadyUpdate text back.
    g_repairDialog->ShowRepairRunning();
    emit PostMsg::Instance()->SigUpdateFrame(false);
    emit PostMsg::Instance()->SigUpdateFrame(true);
    QVERIFY(g_repairDialog->isVisible());
    QCOMPARE(g_repairDialog->findChild<QLabel*>(QStringLiteral("ToolText_2"))->text(),
             LanguageText(g_langMouseHome, 0, QStringLiteral("WarnUpdate")));
    // The flash ends with its end view; then the dialog may close.
    g_updateBusy = false;
    // The flag is dropped first, then the end is reported as kind 2. After that the same close
    // request that was ignored above hides the dialog.
    emit PostMsg::Instance()->SigProgress(0, 2);
    emit PostMsg::Instance()->SigUpdateFrame(false);
    QVERIFY(!g_repairDialog->isVisible());
    // The scan list is global and would otherwise carry these two devices into whatever runs next
    // in this program.
    g_scannedDevices.clear();
}

QTEST_MAIN(SettingsPageTest)
#include "tst_settings_page.moc"
