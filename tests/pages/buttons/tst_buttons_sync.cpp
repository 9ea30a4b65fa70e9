// The button page follows the device: whole images from the report thread (through the
// hub's blocking connections) fill the rows and the debounce controls, the factory state
// stands in when no image exists, and the debounce controls write their values.

#include "ButtonPageSupport.h"
#include "CallLog.h"
#include "DialogAnswers.h"
#include "SessionSteps.h"

#include "device/PostMsg.h"
#include "pages/buttons/ButtonPageRules.h"

#include "SimBus.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

using namespace buttontest;
using kvtest::TestEnvironment;

namespace {

// Keys 0 to 5 with functions other than their factory ones, and the debounce values.
FlashDataMap SampleImage()
{
    // Keys 6 to 15 stay all zero, the same bytes as the "none" assignment given to key 3.
    FlashDataMap image{};
    image.KeyAssignments[0] = {1, 2, 0};  // right button
    image.KeyAssignments[1] = {4, 10, 3}; // fire key
    image.KeyAssignments[2] = {7, 0, 0};  // report rate switch
    image.KeyAssignments[3] = {0, 0, 0};  // none
    image.KeyAssignments[4] = {11, 1, 0}; // wheel up
    image.KeyAssignments[5] = {3, 2, 0};  // wheel right
    // The three debounce fields reach their combos by different rules: 12 and 4 are shown as item
    // indexes 12 and 4, while the wheel's 30 is shown as index 2, because its items run in tens
    // from 10.
    image.KeyDebounce = 12;
    image.ReleaseDebounce = 4;
    image.WheelDebounce = 30;
    image.SleepTime = 6;
    return image;
}

} // namespace

// Qt Test runs init and cleanup around each data row, so a page, its texts and its combos never
// carry over from one row to the next.
class ButtonSyncTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void imageFromReportThread_data();
    void imageFromReportThread();
    void keyCount_data();
    void keyCount();
    void factoryState();
    void reportedKeyDebounce();
    void debounceWrites_data();
    void debounceWrites();
    void debounceOffline_data();
    void debounceOffline();
    void keyDebounceSwitch();

private:
    // The lookup goes through m_page on each call and keeps no widget pointer, so it still works
    // after Rebuild has put another page in place.
    QString Text(const char* row) const { return Find<QToolButton>(m_page.get(), row)->text(); }
    QComboBox* Combo(const char* name) const { return Find<QComboBox>(m_page.get(), name); }
    QComboBox* KeyDebounce() const { return Combo("Debunce"); }
    void Rebuild(const QList<TestEnvironment::IniChange>& changes);

    // Declared before m_page so that it is destroyed after it: the environment outlives a page
    // that is still open when the test object goes.
    TestEnvironment m_env{TestEnvironment::ForSession()};
    PagePtr m_page;
};

void ButtonSyncTest::init()
{
    m_page = NewPageOnSession(m_env);
    QVERIFY(m_page);
}

// The page has to go first, because the last check expects that no worker remains once the page is
// destroyed. Answers a test armed but did not use are dropped here too, so they cannot meet a
// dialog of the next test.
void ButtonSyncTest::cleanup()
{
    m_page.reset();
    kvtest::ClearAnswers();
    QVERIFY(!g_worker);
}

// Swaps the page for one built on a changed copy of the shipped configuration. The old page is
// destroyed before the configuration changes, and the new one is created only afterwards, so
// neither sees the switch happen.
void ButtonSyncTest::Rebuild(const QList<TestEnvironment::IniChange>& changes)
{
    m_page.reset();
    m_env.UseConfig(TestEnvironment::ShippedConfigWith(changes));
    m_page = NewPage();
}

void ButtonSyncTest::imageFromReportThread_data()
{
    QTest::addColumn<bool>("fromImport");
    QTest::newRow("image read from the mouse") << false;
    QTest::newRow("imported image") << true;
}

// Each row copies the chooser text of its function; the combos show the image's values
// and run no change slot, so nothing is written back.
void ButtonSyncTest::imageFromReportThread()
{
    QFETCH(bool, fromImport);
    // The flag starts true for the device image and false for the import, so an import that raised
    // it would fail the check near the end.
    g_buttonPageLoaded = !fromImport;
    QSignalSpy sleep(PostMsg::Instance(), &PostMsg::SigLightToFrom);
    bool refreshingSeen = false;
    // The refreshing flag is down again by the time the emit returns, so it has to be sampled
    // while the page announces the sleep time. The lambda writes to a local by reference, which is
    // why it is disconnected before the function ends.
    const auto watch = connect(PostMsg::Instance(), &PostMsg::SigLightToFrom, this,
                               [&refreshingSeen] { refreshingSeen = g_buttonPageRefreshing; });
    if (fromImport)
        PostMsg::Instance()->EmitSigUpDataButtonUIC(SampleImage());
    else
        EmitFromReportThread([] { PostMsg::Instance()->EmitSigUpDataLightUIButton(SampleImage()); });
    disconnect(watch);

    // The expected texts follow the sample's keys: key 0 holds {1, 2, 0}, so the first row must
    // read like the chooser's RightKey_3 button, and key 1 with {4, 10, 3} like DPI_6.
    QCOMPARE(Text("FireKey"), Text("RightKey_3"));
    QCOMPARE(Text("RightKey"), Text("DPI_6"));
    QCOMPARE(Text("BackKey"), Text("DPI_2"));
    QCOMPARE(Text("TopMusic"), Text("DPI_5")); // key 3 is row 5
    QCOMPARE(Text("StartPause"), Text("VolumeUp_14"));
    QCOMPARE(Text("BackMusic"), Text("VolumeDown_2"));
    QCOMPARE(Combo("DebunceRelease")->currentIndex(), 4);
    // The image's 30 is the third item of 10, 20, 30, hence index 2.
    QCOMPARE(Combo("WheelDebunce")->currentIndex(), 2);
    QCOMPARE(KeyDebounce()->currentIndex(), 12);
    QCOMPARE(sleep.count(), 1);
    // The sleep time is announced as ten times the stored value: 6 becomes 60.
    QCOMPARE(sleep.first().first().toInt(), 60);
    QVERIFY(refreshingSeen);
    QVERIFY(!g_buttonPageRefreshing);
    QVERIFY(!fromImport == g_buttonPageLoaded); // the import leaves the loaded flag alone
    QCOMPARE(kvtest::CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), 0);
}

void ButtonSyncTest::keyCount_data()
{
    // Rows under "relabelled" must lose the marker text that keyCount puts on them, and rows under
    // "kept" must still carry it.
    QTest::addColumn<QString>("keyNumber");
    QTest::addColumn<QStringList>("relabelled");
    QTest::addColumn<QStringList>("kept");
    // Five keys means key indexes 0 to 4, which are these five rows. BackMusic is key 5, the first
    // one past the count.
    QTest::newRow("five keys") << "5" << QStringList{"FireKey", "RightKey", "BackKey", "TopMusic", "StartPause"}
                               << QStringList{"BackMusic", "Button7"};
    QTest::newRow("no key count") << "" << QStringList{} << QStringList{"FireKey", "BackMusic"};
    // An image holds 16 assignments, so a count of 40 must stop there; Button16, key 15, is the
    // last row filled.
    QTest::newRow("more keys than the image holds")
        << "40" << QStringList{"FireKey", "BackMusic", "Button16"} << QStringList{};
}

void ButtonSyncTest::keyCount()
{
    QFETCH(QString, keyNumber);
    QFETCH(QStringList, relabelled);
    QFETCH(QStringList, kept);
    Rebuild({{"Drive1", "KeyNumber", keyNumber}});
    // Chooser buttons are marked as well. A row that copies one then reads, say, "RightKey_3?",
    // which still differs from its own "FireKey?", so a copied text cannot pass for an untouched
    // row.
    for (QToolButton* row : m_page->findChildren<QToolButton*>())
        row->setText(row->objectName() + QStringLiteral("?"));
    FlashDataMap image = SampleImage();
    for (int k = 6; k < 16; ++k)
        image.KeyAssignments[k] = {4, 10, 0};
    EmitFromReportThread([image] { PostMsg::Instance()->EmitSigUpDataLightUIButton(image); });
    for (const QString& row : relabelled)
        QVERIFY2(Text(row.toLatin1()) != row + QStringLiteral("?"), qPrintable(row));
    for (const QString& row : kept)
        QCOMPARE(Text(row.toLatin1()), row + QStringLiteral("?"));
}

// No image: the chooser closes, the combos take index 2 and the key debounce the model's
// factory value; the rows keep their texts.
void ButtonSyncTest::factoryState()
{
    // Moved off page 0 first, so that the later index 0 can only come from the reset.
    Find<QStackedWidget>(m_page.get(), "stackedWidget")->setCurrentIndex(1);
    Find<QToolButton>(m_page.get(), "FireKey")->setText(QStringLiteral("kept"));
    QSignalSpy sleep(PostMsg::Instance(), &PostMsg::SigLightToFrom);
    EmitFromReportThread([] { PostMsg::Instance()->EmitSigFormReset(); });
    QCOMPARE(Find<QStackedWidget>(m_page.get(), "stackedWidget")->currentIndex(), 0);
    QCOMPARE(Find<QStackedWidget>(m_page.get(), "stackedWidget_2")->currentWidget()->objectName(),
             QStringLiteral("page_9"));
    QCOMPARE(Combo("DebunceRelease")->currentIndex(), 2);
    QCOMPARE(Combo("WheelDebunce")->currentIndex(), 2);
    QCOMPARE(KeyDebounce()->currentIndex(), 4); // the model's DebunceTime
    QCOMPARE(Text("FireKey"), QStringLiteral("kept"));
    QCOMPARE(sleep.count(), 1);
    QCOMPARE(sleep.first().first().toInt(), 60);
    QVERIFY(!g_buttonPageRefreshing);
}

// A debounce the mouse reports on its own is shown and announced, not written back, and
// gives no short-time notice.
void ButtonSyncTest::reportedKeyDebounce()
{
    // debounceWrites sets the same flag before its user edits. Setting it here means the missing
    // write below is not just the result of editing being switched off.
    g_userEditEnabled = true;
    QString noticed;
    // Records the class of a small dialog if one opens. None should, so the name stays empty and
    // cleanup drops the unused answer.
    kvtest::AnswerNextWith([&noticed](SmallDialog& dialog) { noticed = dialog.metaObject()->className(); });
    QSignalSpy announced(PostMsg::Instance(), &PostMsg::SigDebunce);
    EmitFromReportThread([] { PostMsg::Instance()->EmitSigUpDataDebunce(5); });
    QCOMPARE(KeyDebounce()->currentIndex(), 5);
    QCOMPARE(announced.count(), 1);
    QCOMPARE(noticed, QString());
    QCOMPARE(kvtest::CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), 0);
}

void ButtonSyncTest::debounceWrites_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("written");
    // Byte offsets into the record let one test body check three different fields.
    const int wheel = offsetof(FlashDataMap, WheelDebounce);
    const int release = offsetof(FlashDataMap, ReleaseDebounce);
    const int key = offsetof(FlashDataMap, KeyDebounce);
    // Wheel items write (index + 1) * 10, so index 3 gives 40, index 0 gives 10 and index 9 gives
    // 100. The other two combos write the index itself.
    QTest::newRow("fourth wheel item") << "WheelDebunce" << 3 << wheel << 40;
    QTest::newRow("first wheel item") << "WheelDebunce" << 0 << wheel << 10;
    QTest::newRow("last wheel item") << "WheelDebunce" << 9 << wheel << 100;
    QTest::newRow("release 0") << "DebunceRelease" << 0 << release << 0;
    QTest::newRow("release 17") << "DebunceRelease" << 17 << release << 17;
    QTest::newRow("key debounce 9") << "Debunce" << 9 << key << 9;
}

// A user's choice reaches the simulated mouse's memory at once.
void ButtonSyncTest::debounceWrites()
{
    QFETCH(QString, combo);
    QFETCH(int, index);
    QFETCH(int, offset);
    QFETCH(int, written);
    kvtest::TakeInImage(hidusb::SimBus::mouseRecord(QStringLiteral("M1")));
    // The sample sets the combos to 2, 4 and 12, and the data rows choose other indexes. QComboBox
    // emits no change for an index it already has, so an equal one would write nothing.
    EmitFromReportThread([] { PostMsg::Instance()->EmitSigUpDataLightUIButton(SampleImage()); });
    g_userEditEnabled = true;
    Combo(combo.toLatin1())->setCurrentIndex(index);
    const FlashDataMap mouse = hidusb::SimBus::mouseRecord(QStringLiteral("M1"));
    QCOMPARE(int(reinterpret_cast<const quint8*>(&mouse)[offset]), written);
    QCOMPARE(Combo(combo.toLatin1())->currentIndex(), index);
}

void ButtonSyncTest::debounceOffline_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("shown");
    // These are the indexes the sample image gives: 30 is item 2 of the wheel combo and 4 is item
    // 4 of the release combo.
    QTest::newRow("wheel") << "WheelDebunce" << 2;
    QTest::newRow("release") << "DebunceRelease" << 4;
}

// Offline: the notice, the combo back on the value the mouse last gave, the mouse unchanged.
void ButtonSyncTest::debounceOffline()
{
    QFETCH(QString, combo);
    QFETCH(int, shown);
    EmitFromReportThread([] { PostMsg::Instance()->EmitSigUpDataLightUIButton(SampleImage()); });
    // Taken after the image was shown and before the power goes, so the comparison at the end
    // covers the offline edit alone.
    const QByteArray before = hidusb::SimBus::mouseFlash(QStringLiteral("M1"));
    hidusb::SimBus::setPowered(QStringLiteral("M1"), false);
    kvtest::Settle();
    g_userEditEnabled = true;
    QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
    QSignalSpy changes(Combo(combo.toLatin1()), SIGNAL(currentIndexChanged(int)));
    Combo(combo.toLatin1())->setCurrentIndex(7);
    QCOMPARE(Combo(combo.toLatin1())->currentIndex(), shown);
    QCOMPARE(offline.count(), 1);
    // Only the step to index 7 is counted, so the return to the old index must happen without a
    // change signal.
    QCOMPARE(changes.count(), 1); // the way back runs no second write
    QCOMPARE(hidusb::SimBus::mouseFlash(QStringLiteral("M1")), before);
}

void ButtonSyncTest::keyDebounceSwitch()
{
    // The first click enables the key and release controls together and the second disables both.
    // The wheel combo hangs on a switch of its own, and none of the clicks sends anything to the
    // mouse.
    auto* box = Find<QAbstractButton>(m_page.get(), "KeyDebunce");
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(Find<QWidget>(m_page.get(), "DebunceButton")->isEnabled());
    QVERIFY(Combo("DebunceRelease")->isEnabled());
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!Find<QWidget>(m_page.get(), "DebunceButton")->isEnabled());
    QVERIFY(!Combo("DebunceRelease")->isEnabled());
    QTest::mouseClick(Find<QAbstractButton>(m_page.get(), "WheelDebunce_2"), Qt::LeftButton);
    QVERIFY(Combo("WheelDebunce")->isEnabled());
    QCOMPARE(kvtest::CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), 0);
}

QTEST_MAIN(ButtonSyncTest)
#include "tst_buttons_sync.moc"
