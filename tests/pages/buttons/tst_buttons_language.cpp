// Every text of the button page follows the chosen language, and the rows relabel from the
// live or the cached image when the language changes.

#include "ButtonPageSupport.h"
#include "CallLog.h"
#include "SessionSteps.h"

#include "device/DeviceCache.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "platform/FixedScreenMetrics.h"

#include "SimBus.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

using namespace buttontest;
using kvtest::TestEnvironment;

namespace {

// Language changes are driven through the button page and checked on its real widgets. Each test
// starts on a fresh page with no cached image. It then sets the language index and emits the
// language signal, and reads texts, fonts, tooltips or combo items straight after, so the page
// must have finished by the time the emit returns. The language code is a second global beside the
// index and has to be set before the emit. Data functions supply rows to the test of the same
// name. The last test also sets the cached image, the live image and the online flag, which
// together decide the row labels.
constexpr int kEnglish = 0;
constexpr int kSimplifiedChinese = 1;

} // namespace

class ButtonLanguageTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void englishTexts_data();
    void englishTexts();
    void chineseDiffers();
    void categoryFont_data();
    void categoryFont();
    void tooltipsOfIndexFive();
    void dpiLockByCode_data();
    void dpiLockByCode();
    void debounceUnits();
    void profileItemsTakePrefix();
    void relabelFromImage_data();
    void relabelFromImage();

private:
    // Works for buttons only; labels, combo boxes, fonts and tooltips are read through Find with
    // their own widget type.
    QString Text(const char* name) const { return Find<QAbstractButton>(m_page.get(), name)->text(); }
    // Stores the index before emitting, so a slot that reads the global sees the same language as
    // the signal's argument. It leaves g_languageCode alone; a test that needs another code sets
    // it first.
    void Language(int index)
    {
        g_languageIndex = index;
        PostMsg::Instance()->EmitSigAllLanguage(index);
    }

    TestEnvironment m_env{TestEnvironment::Options{true, 0, -1}};
    // Declared after m_env so that it is destroyed first: the page never outlives the environment
    // it was built on.
    PagePtr m_page;
};

void ButtonLanguageTest::init()
{
    m_page = NewPageOnSession(m_env);
    QVERIFY(m_page);
    // The cache name comes from the selected device, so this must follow the session set-up. The
    // file is then removed because a cache written by an earlier test would otherwise change the
    // labels here.
    SetSelectedCacheName(DeviceCacheName(g_selectedDevice.Cid, g_selectedDevice.Mid));
    QFile::remove(DeviceCachePath(g_selectedCacheName));
    // Some tests switch the code to another language, and it is a global that would carry over.
    // The index needs no reset, since each test calls Language before it reads a text.
    g_languageCode = QStringLiteral("en");
}

void ButtonLanguageTest::cleanup()
{
    // The page goes first because its destruction ends the worker; the check below would fail
    // while a page is still alive.
    m_page.reset();
    // categoryFont installs a screen object that lives on its own stack, so the pointer is cleared
    // before the next page is built.
    platform::ScreenMetrics::setInstanceForTesting(nullptr);
    QVERIFY(!g_worker);
}

void ButtonLanguageTest::englishTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Pairs of widget name and expected English text. Several widgets share a text, such as the
    // three reading "DPI cycle", so a row is identified by its widget. DPI_3 expects Chinese even
    // in English because its text comes from the form.
    const QList<std::pair<const char*, const char*>> rows = {{"FireKey", "Left button"},
                                                             {"RightKey", "Right button"},
                                                             {"BackKey", "Middle button"},
                                                             {"StartPause", "Forward button"},
                                                             {"TopMusic", "Back button"},
                                                             {"BackMusic", "DPI cycle"},
                                                             {"Button7", "DPI+"},
                                                             {"Button8", "DPI-"},
                                                             {"Button16", "DPI cycle"},
                                                             {"LeftKey_3", "Left button"},
                                                             {"ForWardKey", "Forward button"},
                                                             {"DPI_2", "Report rate switch"},
                                                             {"DPI_6", "Fire key"},
                                                             {"DPI_8", "Key combination"},
                                                             {"DPI_5", "Disabled"},
                                                             {"DPI_13", "Vertical wheel"},
                                                             {"DPI_11", "Horizontal wheel"},
                                                             {"DPI_10", "Macro"},
                                                             {"DPI_7", "DPI switch"},
                                                             {"DPI_12", "Multimedia"},
                                                             {"DPI_4", "DPI Lock"},
                                                             {"VolumeUp_8", "DPI cycle"},
                                                             {"VolumeUp_2", "Wheel left"},
                                                             {"VolumeDown_14", "Wheel down"},
                                                             {"ImportData", "Import"},
                                                             {"OutputData", "Export"},
                                                             {"Player", "Media player"},
                                                             {"StartPause_2", "Play/Pause"},
                                                             {"DPI_3", "配置切换"},
                                                             {"VolumeUp_9", "DPI+"}};
    // The name serves as both the row's tag and its data, so a failure names the widget. QTest
    // turns the char pointers into QString, which matches the column types.
    for (const auto& [name, text] : rows)
        QTest::newRow(name) << name << text;
}

void ButtonLanguageTest::englishTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    Language(kEnglish);
    QCOMPARE(Text(name.toLatin1()), text);
}

// The same widgets in another language read other texts; the form texts that no table
// provides stay.
void ButtonLanguageTest::chineseDiffers()
{
    Language(kEnglish);
    const QStringList names = {"FireKey", "DPI_6", "Player", "ImportData"};
    QStringList english;
    for (const QString& name : names)
        english << Text(name.toLatin1());
    // The code changes before the signal goes out, because the texts are rebuilt during the emit.
    g_languageCode = QStringLiteral("cn");
    Language(kSimplifiedChinese);
    for (int i = 0; i < names.size(); ++i) {
        // An empty text would also differ from the English one, so the next check alone would pass
        // for a missing translation.
        QVERIFY(!Text(names[i].toLatin1()).isEmpty());
        QVERIFY2(Text(names[i].toLatin1()) != english[i], qPrintable(names[i]));
    }
    QCOMPARE(Find<QLabel>(m_page.get(), "label_3")->text().isEmpty(), false);
    QCOMPARE(Text("DPI_3"), QStringLiteral("配置切换"));
}

void ButtonLanguageTest::categoryFont_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<qreal>("first");
    QTest::addColumn<qreal>("later");
    // The test's screen has 144 DPI, which is 1.5 times the usual 96. Index 0 therefore goes from
    // 9 to 9 / 1.5 = 6 points, and index 4 from 7 to about 4.67.
    QTest::newRow("index 0") << 0 << 9.0 << 6.0;
    QTest::newRow("index 4") << 4 << 7.0 << 7.0 / 1.5;
}

// The first pass keeps the nominal size (start-up scales the window after it); every later
// pass scales by the screen's DPI itself.
void ButtonLanguageTest::categoryFont()
{
    QFETCH(int, index);
    QFETCH(qreal, first);
    QFETCH(qreal, later);
    platform::FixedScreenMetrics screen(144);
    platform::ScreenMetrics::setInstanceForTesting(&screen);
    Language(index);
    QCOMPARE(Find<QWidget>(m_page.get(), "DPI_10")->font().pointSizeF(), first);
    QCOMPARE(Find<QWidget>(m_page.get(), "DPI_10")->font().family(), QStringLiteral("微软雅黑"));
    // Repeating the same index shows that the size depends on whether a pass has run before, not
    // on a change of language.
    Language(index);
    for (const char* name : {"LeftKey_3", "DPI_3", "DPI_10"})
        QCOMPARE(Find<QWidget>(m_page.get(), name)->font().pointSizeF(), later);
    QCOMPARE(Find<QWidget>(m_page.get(), "Player")->font().pointSize(), 9); // the form's own
}

void ButtonLanguageTest::tooltipsOfIndexFive()
{
    // Index 5 must exist in all four tables before it is selected. Only the two texts inserted
    // below are given, so other lookups there find nothing.
    for (LanguageTable* table :
         {&g_langMouseKey, &g_langMouseKeyOptions, &g_langMouseMacro, &g_langMouseProfileOptions})
        table->resize(6);
    g_langMouseKey[5].insert(QStringLiteral("Import"), QStringLiteral("Imp"));
    g_langMouseKey[5].insert(QStringLiteral("Export"), QStringLiteral("Exp"));
    Language(5);
    QCOMPARE(Find<QWidget>(m_page.get(), "ImportData")->toolTip(), QStringLiteral("Imp"));
    QCOMPARE(Find<QWidget>(m_page.get(), "OutputData")->toolTip(), QStringLiteral("Exp"));
    QCOMPARE(Text("FireKey"), QString()); // no labels in that language
    // Going back to English must clear the tooltips, or the texts of index 5 would stay on the
    // buttons.
    Language(kEnglish);
    QCOMPARE(Find<QWidget>(m_page.get(), "ImportData")->toolTip(), QString());
    QCOMPARE(Find<QWidget>(m_page.get(), "OutputData")->toolTip(), QString());
}

void ButtonLanguageTest::dpiLockByCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    // Code and index are set against each other on purpose. "cn" gives the Chinese text with
    // English tables, and "en" gives the English text with Chinese ones, so the code alone
    // decides. "De" shows another code getting the English text.
    QTest::newRow("cn") << "cn" << kEnglish << "DPI锁定";
    QTest::newRow("cntr") << "cntr" << kEnglish << "DPI锁定";
    QTest::newRow("en with Chinese tables") << "en" << kSimplifiedChinese << "DPI Lock";
    QTest::newRow("De") << "De" << kEnglish << "DPI Lock";
}

void ButtonLanguageTest::dpiLockByCode()
{
    QFETCH(QString, code);
    QFETCH(int, index);
    QFETCH(QString, text);
    g_languageCode = code;
    Language(index);
    QCOMPARE(Text("DPI_4"), text);
}

// Only the item texts change: the selections stay, and no change slot runs.
void ButtonLanguageTest::debounceUnits()
{
    auto* release = Find<QComboBox>(m_page.get(), "DebunceRelease");
    auto* wheel = Find<QComboBox>(m_page.get(), "WheelDebunce");
    auto* key = Find<QComboBox>(m_page.get(), "Debunce");
    // The selections are made before editing is enabled and the log is cleared, so these changes
    // can't count as calls in the final check. They are non-zero, so a reset to the first item
    // would be noticed.
    release->setCurrentIndex(4);
    wheel->setCurrentIndex(2);
    // With editing off, the final check could pass merely because a change slot had nothing to do.
    g_userEditEnabled = true;
    hidusb::SimBus::clearLog();
    Language(kEnglish);
    QCOMPARE(release->count(), 31);
    QCOMPARE(release->itemText(0), QStringLiteral("0ms"));
    QCOMPARE(release->itemText(30), QStringLiteral("30ms"));
    QCOMPARE(wheel->count(), 10);
    // The wheel list starts at 10ms, not 0ms: ten items run from 10ms to 100ms, while the other
    // two lists have 31 items each.
    QCOMPARE(wheel->itemText(0), QStringLiteral("10ms"));
    QCOMPARE(wheel->itemText(9), QStringLiteral("100ms"));
    QCOMPARE(key->count(), 31);
    QCOMPARE(key->itemText(7), QStringLiteral("7ms"));
    QCOMPARE(release->currentIndex(), 4);
    QCOMPARE(wheel->currentIndex(), 2);
    QCOMPARE(kvtest::CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), 0);
}

// With a cached image the profile items take the new prefix and keep their selection;
// the summary hears the current item once.
void ButtonLanguageTest::profileItemsTakePrefix()
{
    // An empty image is enough, because the test needs a cache to exist but none of its contents.
    QVERIFY(WriteDeviceCache(g_selectedCacheName, FlashDataMap{}));
    auto* profiles = Find<QComboBox>(m_page.get(), "ProjectChoose");
    profiles->addItems({"1", "2", "3"});
    profiles->setCurrentIndex(1);
    // Both spies start after the items are filled and selected, so they count only what the
    // relabelling causes.
    QSignalSpy changes(profiles, SIGNAL(currentIndexChanged(int)));
    QSignalSpy announced(PostMsg::Instance(), &PostMsg::SigAddConfig);
    Language(kEnglish);
    QCOMPARE(profiles->itemText(0), QStringLiteral("Profile 1"));
    QCOMPARE(profiles->itemText(2), QStringLiteral("Profile 3"));
    QCOMPARE(profiles->currentIndex(), 1);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.first().first().toString(), QStringLiteral("Profile 2"));
}

void ButtonLanguageTest::relabelFromImage_data()
{
    QTest::addColumn<bool>("cached");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("fireKey");
    // The live image is set in this case too, and the mouse is online, yet the default label is
    // expected: without a cache the live image is not used.
    QTest::newRow("no cache: defaults") << false << true << "Left button";
    QTest::newRow("cache, mouse offline: the cache") << true << false << "Fire key";
    QTest::newRow("cache, mouse online: the live image") << true << true << "Right button";
}

void ButtonLanguageTest::relabelFromImage()
{
    QFETCH(bool, cached);
    QFETCH(bool, online);
    QFETCH(QString, fireKey);
    // The old page is destroyed before the new one is built, since a plain assignment would
    // construct the second page while the first still existed. The configuration changes in
    // between, so the new page starts with four keys.
    m_page.reset();
    m_env.UseConfig(TestEnvironment::ShippedConfigWith({{"Drive1", "KeyNumber", "4"}}));
    m_page = NewPage();
    FlashDataMap cache{};
    // Keys 0 and 4 get the same assignment, which reads "Fire key". With four keys the valid ones
    // are 0 to 3, so key 4 must not reach its row although the image holds a value for it.
    cache.KeyAssignments[0] = {4, 10, 0};
    cache.KeyAssignments[4] = {4, 10, 0};
    if (cached)
        QVERIFY(WriteDeviceCache(g_selectedCacheName, cache));
    FlashDataMap live{};
    live.KeyAssignments[0] = {1, 2, 0};
    live.KeyAssignments[3] = {7, 0, 0};
    live.KeyAssignments[4] = {7, 0, 0};
    // Set even when the mouse is offline, so that "Fire key" in that case proves the cache was
    // chosen over a live image that says "Right button".
    g_flashData = live;
    g_deviceOnline = online;
    Language(kEnglish);
    QCOMPARE(Text("FireKey"), fireKey);
    QCOMPARE(Text("StartPause"), QStringLiteral("Forward button")); // key 4: beyond the model's four keys
    if (cached && online)
        QCOMPARE(Text("TopMusic"), QStringLiteral("Report rate switch")); // key 3 is row 5

    // The same image in another language: the rows follow it.
    g_languageCode = QStringLiteral("cn");
    Language(kSimplifiedChinese);
    // The expected text is taken from the page's own button for the same function, which has
    // already been translated: RightKey_3 for the live image, DPI_6 for the cache, LeftKey_3 for
    // the default.
    QCOMPARE(Text("FireKey"), Text(cached ? (online ? "RightKey_3" : "DPI_6") : "LeftKey_3"));
    // The comparison above would also hold if both buttons had stayed English, so the text must
    // differ from the English one as well.
    QVERIFY(Text("FireKey") != fireKey);
}

QTEST_MAIN(ButtonLanguageTest)
#include "tst_buttons_language.moc"
