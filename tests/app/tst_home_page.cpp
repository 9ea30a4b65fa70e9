// The home page's form, language choice, window buttons, repair hint, tile
// paging and keys, driven on the simulated bus.

#include "tst_home_support.h"

#include "app/DialogChange.h"
#include "pages/settings/UpDateRepair.h"
#include "widgets/MyConmboBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <memory>

using namespace hometest;

// Builds a DialogChange in every test through NewPage(), works it through its widgets or through
// PostMsg signals, and checks what comes out: widget state, values stored through MacroIni, hub
// events caught by a HubRecorder, and the g_ globals. init() supplies a new environment and bus
// before a test, and cleanup() drops them after it. The page is a local of the test function, so
// it is gone before the environment it runs on. The globals outlive both, which is why tests that
// pick a language put g_languageIndex back to 0.
class HomePageTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void formStandsWithItsWidgets();
    void languageItemsFollowTheSwitches();
    void choosingALanguageStoresAndAnnounces_data();
    void choosingALanguageStoresAndAnnounces();
    void silentSelectionNeitherStoresNorEmits();
    void textsFollowLanguageChanges();
    void windowButtonsAskTheTopWindow();
    void repairHintFollowsTheFailedUpdateRecord();
    void repairButtonOpensTheRepairDialog();
    void pagingButtons_data();
    void pagingButtons();
    void enterKeyHidesTheNoticeOrDoesNothing();
    void noticeCheckBoxIsStored();

private:
    // Hands over a page that has already heard the language announcement but is not shown yet. The
    // caller owns it, and tests that check visibility show it themselves.
    std::unique_ptr<DialogChange> NewPage()
    {
        auto page = std::make_unique<DialogChange>();
        // Comes after the constructor because a page that does not exist yet cannot react to the
        // announcement.
        PostMsg::Instance()->EmitSigAutoLan();
        return page;
    }

    std::unique_ptr<TestEnvironment> env;
};

void HomePageTest::init()
{
    env = std::make_unique<TestEnvironment>(TestEnvironment::ForHome());
    // A failure here makes Qt Test skip the test function, so no test runs on a bus that was not
    // set up. Tests needing other devices call ResetBus() again before they build the page.
    QVERIFY(env->ResetBus(DefaultRoster()));
    // The code is global and would keep the last test's value; once it is empty, a code found
    // later must come from the current test.
    g_languageCode.clear();
}

void HomePageTest::cleanup()
{
    env.reset();
}

void HomePageTest::formStandsWithItsWidgets()
{
    auto page = NewPage();
    const HomeWidgets ui(*page);
    QCOMPARE(g_homePage, page.get());
    // Equal minimum and maximum sizes fix the window at 1020 by 700, which the absolute geometries
    // below count on.
    QCOMPARE(page->minimumSize(), QSize(1020, 700));
    QCOMPARE(page->maximumSize(), QSize(1020, 700));
    QCOMPARE(g_homePictureDir, QStringLiteral("shippedpictures:DialogChange/"));
    QCOMPARE(g_homeDeviceTotal, 1);
    // choosingALanguageStoresAndAnnounces() casts this box to MyConmboBox without a check, so its
    // real type is proved here.
    QVERIFY(dynamic_cast<MyConmboBox*>(ui.comboBox));
    QCOMPARE(ui.comboBox->maxVisibleItems(), 5);
    QCOMPARE(ui.MinButton->geometry(), QRect(940, 10, 20, 20));
    QCOMPARE(ui.CloseButton->geometry(), QRect(980, 10, 20, 20));
    QCOMPARE(ui.stackedWidget->geometry(), QRect(65, 200, 894, 360));
    QCOMPARE(ui.Repair->geometry(), QRect(740, 8, 36, 33));
    QCOMPARE(ui.frameChange->styleSheet(),
             QStringLiteral("#frameChange{border-image: url(") + g_homePictureDir + QStringLiteral("MainBack.png);}"));
    QVERIFY(ui.FindVerlaebl->styleSheet().startsWith(QStringLiteral("QLabel{color: rgb(255,255,255;);}")));

    // isVisible() is false for any child of a window that is not shown, so the checks for hidden
    // widgets would pass without meaning if they ran before this.
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QVERIFY(!ui.FindVer->isVisible());
    QVERIFY(!ui.Repair->isVisible());
    QVERIFY(!ui.LeftButton->isVisible());
    QVERIFY(!ui.RightButton->isVisible());
    // Hidden widgets take their pictures when they first show.
    for (QWidget* hidden : {static_cast<QWidget*>(ui.FindVer), static_cast<QWidget*>(ui.NewHong),
                            static_cast<QWidget*>(ui.RightButton), static_cast<QWidget*>(ui.Repair)})
        QVERIFY2(hidden->styleSheet().isEmpty(), qPrintable(hidden->objectName()));
    ui.RightButton->show();
    QVERIFY(ui.RightButton->styleSheet().contains(g_homePictureDir + QStringLiteral("RightClick.png")));
    // Showing the notice also shows the button inside it, and that first show is what gives
    // NewHong its picture.
    ui.FindVer->show();
    QVERIFY(ui.NewHong->styleSheet().contains(QStringLiteral("WarningDialog/Confirm.png")));
    ui.RightButton->hide();
    ui.FindVer->hide();
    // The default bus: its one tile is built at once by the first scan.
    QCOMPARE(ui.stackedWidget->count(), 1);
    // With a tile present label_3 is shown and label_2 hidden, yet label_2 already holds its text
    // for the moment the last tile goes.
    QVERIFY(ui.label_3->isVisible());
    QVERIFY(!ui.label_2->isVisible());
    QCOMPARE(ui.label_2->text(), LanguageText(g_langMouseHome, 0, QStringLiteral("PleaseEnter")));
    // Rules out that the comparison above passed because both texts were empty.
    QVERIFY(!ui.label_2->text().isEmpty());

    // Destroying the page must also clear the global page pointer and the tile list, or they would
    // point at deleted widgets.
    page.reset();
    QCOMPARE(g_homePage, nullptr);
    QVERIFY(g_homeTileButtons.isEmpty());
}

void HomePageTest::languageItemsFollowTheSwitches()
{
    QString config = TestEnvironment::ShippedConfigText();
    // The first pattern does not touch the zh-CNtr line, because there "tr" and not "=" follows
    // "zh-CN"; that switch needs its own replacement.
    config.replace(QStringLiteral("zh-CN=1"), QStringLiteral("zh-CN=0"))
        .replace(QStringLiteral("zh-CNtr=1"), QStringLiteral("zh-CNtr=0"))
        .replace(QStringLiteral("Fr=0"), QStringLiteral("Fr=1"));
    // The configuration must be in place before the page is built, as the items are read off the
    // box straight afterwards.
    env->UseConfig(config);
    auto page = NewPage();
    QComboBox* combo = HomeWidgets(*page).comboBox;
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("English"));
    QCOMPARE(combo->itemText(1), QStringLiteral("French"));

    HubRecorder probe(HubRecorder::HomeSignals());
    // QComboBox does not emit activated() when the index is set by code, so the slot is called by
    // hand on the next line.
    combo->setCurrentIndex(1);
    page->on_comboBox_activated(1);
    QCOMPARE(g_languageCode, QStringLiteral("Fr"));
    // What is stored and announced is the position in the shortened list: French is 1 here, while
    // with the shipped switches 1 stands for simplified Chinese.
    QCOMPARE(MacroIni::Instance()->Value(QStringLiteral("Language"), QStringLiteral("Language")), QStringLiteral("1"));
    QCOMPARE(probe.events, QStringList({"SigAllLanguage(1)", "SigLanguageSameB(1)"}));
    page.reset();
    // Goes back to the first item, so the next test does not start with the language chosen here.
    g_languageIndex = 0;
}

void HomePageTest::choosingALanguageStoresAndAnnounces_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("code");
    QTest::newRow("simplified Chinese") << 1 << 1 << "cn";
    // Picking the item that is already current still counts as a choice, so this row expects the
    // full set of events both times.
    QTest::newRow("the current item again") << 0 << 0 << "en";
    QTest::newRow("traditional, then English") << 2 << 0 << "en";
}

// Makes two choices in a row and expects a pair of events for each, in order. For the row 2, 0
// that is SigAllLanguage(2), SigLanguageSameB(2), SigAllLanguage(0), SigLanguageSameB(0), while
// the stored value and the code show just the last choice.
void HomePageTest::choosingALanguageStoresAndAnnounces()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, code);
    auto page = NewPage();
    MyConmboBox* combo = static_cast<MyConmboBox*>(HomeWidgets(*page).comboBox);
    QCOMPARE(combo->count(), 3);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));

    HubRecorder probe(HubRecorder::HomeSignals());
    for (int index : {first, second}) {
        combo->setCurrentIndex(index);
        emit combo->activated(index); // as the popup does when an item is picked
    }
    QCOMPARE(g_languageIndex, second);
    QCOMPARE(g_languageCode, code);
    QCOMPARE(MacroIni::Instance()->Value(QStringLiteral("Language"), QStringLiteral("Language")),
             QString::number(second));
    QCOMPARE(probe.events, QStringList({QStringLiteral("SigAllLanguage(%1)").arg(first),
                                        QStringLiteral("SigLanguageSameB(%1)").arg(first),
                                        QStringLiteral("SigAllLanguage(%1)").arg(second),
                                        QStringLiteral("SigLanguageSameB(%1)").arg(second)}));
    g_languageIndex = 0;
}

// SigLanguageSameA moves the box and the language code without counting as a user's choice.
// Nothing is stored, and neither activated() nor a recorded hub event follows.
void HomePageTest::silentSelectionNeitherStoresNorEmits()
{
    auto page = NewPage();
    HubRecorder probe(HubRecorder::HomeSignals());
    // Writes a known value different from the index selected below, so that a wrongly stored 2
    // would show up in the last check.
    MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QStringLiteral("0"));
    QSignalSpy activated(HomeWidgets(*page).comboBox, qOverload<int>(&QComboBox::activated));
    PostMsg::Instance()->EmitSigLanguageSameA(2);
    QCOMPARE(HomeWidgets(*page).comboBox->currentIndex(), 2);
    QCOMPARE(g_languageCode, QStringLiteral("cntr"));
    QCOMPARE(activated.count(), 0);
    QVERIFY(probe.events.isEmpty());
    QCOMPARE(MacroIni::Instance()->Value(QStringLiteral("Language"), QStringLiteral("Language")), QStringLiteral("0"));
}

void HomePageTest::textsFollowLanguageChanges()
{
    auto page = NewPage();
    const HomeWidgets ui(*page);
    // Each index differs from the one before it, so a text that failed to change is noticed;
    // ending on 0 leaves the first language set.
    for (int index : {1, 2, 0}) {
        PostMsg::Instance()->EmitSigAllLanguage(index);
        QCOMPARE(ui.label_3->text(), LanguageText(g_langMouseHome, index, QStringLiteral("ClickIn")));
        QCOMPARE(ui.NoApear->text(), LanguageText(g_langMouseHome, index, QStringLiteral("NoApear")));
        QCOMPARE(ui.NewHong->text(), LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
        QCOMPARE(ui.FindVerlaebl->text(), LanguageText(g_langMouseUpdate, index, QStringLiteral("UpgradeTips")));
        QCOMPARE(g_homeTextOffline, LanguageText(g_langMouseInfoTips, index, QStringLiteral("DialogOffline")));
        QCOMPARE(g_homeTextNewVer, LanguageText(g_langMouseHome, index, QStringLiteral("NewVerTips")));
        QCOMPARE(g_homeTileLabels.size(), 1);
        // The tooltip of an existing tile must be put together again on a language change: the
        // offline text, a line break, then the pairing hint.
        QCOMPARE(g_homeTileLabels.first()->toolTip(),
                 g_homeTextOffline + QLatin1Char('\n')
                     + LanguageText(g_langMouseHome, index, QStringLiteral("PairTips_z")));
    }
    // The page now stands at language 0. If its text equalled that of language 1, the comparisons
    // in the loop would prove nothing.
    QVERIFY(ui.label_3->text() != LanguageText(g_langMouseHome, 1, QStringLiteral("ClickIn")));
}

void HomePageTest::windowButtonsAskTheTopWindow()
{
    auto page = NewPage();
    HubRecorder probe(HubRecorder::HomeSignals());
    // click() works on a page that is not shown, since it asks for an enabled button and not a
    // visible one. The two buttons differ only in the number they send, 2 and 3.
    HomeWidgets(*page).MinButton->click();
    HomeWidgets(*page).CloseButton->click();
    QCOMPARE(probe.events, QStringList({"SigChangeSize(2)", "SigChangeSize(3)"}));
}

void HomePageTest::repairHintFollowsTheFailedUpdateRecord()
{
    // The record has to exist before the page is built, because the hint is expected as soon as
    // the page is up.
    env->registry.setValue(RegistryKey(), QStringLiteral("UpdateFailInfo"), QStringLiteral("211,4,10,3"));
    auto page = NewPage();
    const HomeWidgets ui(*page);
    // The top window announces the language before it is shown.
    PostMsg::Instance()->EmitSigAllLanguage(0);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    const QString repairText = LanguageText(g_langMouseHome, 0, QStringLiteral("RepairDevice"));
    QVERIFY(ui.Repair->isVisible());
    QCOMPARE(ui.label_2->text(), repairText);

    // A language change keeps the repair prompt, in the new language.
    PostMsg::Instance()->EmitSigAllLanguage(1);
    QCOMPARE(ui.label_2->text(), LanguageText(g_langMouseHome, 1, QStringLiteral("RepairDevice")));
    PostMsg::Instance()->EmitSigAllLanguage(0);
    QCOMPARE(ui.label_2->text(), repairText);

    // The record removed: the next scan (a USB change) hides the button again.
    env->registry.remove(RegistryKey(), QStringLiteral("UpdateFailInfo"));
    hidusb::SimBus::unplug(QStringLiteral("R4"));
    // Polls, because the scan follows the unplugging after a delay and not within the call.
    QTRY_VERIFY(!ui.Repair->isVisible());
    QCOMPARE(ui.label_2->text(), LanguageText(g_langMouseHome, 0, QStringLiteral("PleaseEnter")));
    // Taking R4 out leaves no tile, so label_2 is now on screen with its normal prompt.
    QVERIFY(ui.label_2->isVisible());

    // The repair dialog's answers switch button and prompt.
    PostMsg::Instance()->EmitSigUpDateButton(false);
    // The argument reads the opposite way round from the button: false shows Repair and its
    // prompt, true hides them.
    QVERIFY(ui.Repair->isVisible());
    QCOMPARE(ui.label_2->text(), repairText);
    PostMsg::Instance()->EmitSigUpDateButton(true);
    QVERIFY(!ui.Repair->isVisible());
    QCOMPARE(ui.label_2->text(), LanguageText(g_langMouseHome, 0, QStringLiteral("PleaseEnter")));
}

void HomePageTest::repairButtonOpensTheRepairDialog()
{
    auto page = NewPage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    const HomeWidgets ui(*page);
    HubRecorder probe(HubRecorder::HomeSignals());

    // Before the settings page has built its repair dialog the button does nothing.
    g_repairDialog = nullptr;
    // The Repair button is hidden here, as there is no failed update, but click() still reaches
    // its handler.
    ui.Repair->click();
    QVERIFY(probe.events.isEmpty());

    UpDateRepair repair;
    // The global borrows a dialog that lives on this function's stack, so it is set back to null
    // before the function ends.
    g_repairDialog = &repair;
    repair.BeginRepair(1);
    ui.Repair->click();
    QCOMPARE(probe.events, QStringList({"SigRepairCheckUpdate"}));
    QVERIFY(repair.isVisible());
    // BeginRepair(1) ran before the click, and after it no repair may be pending any more.
    QVERIFY(!repair.RepairPending());
    QCOMPARE(repair.windowModality(), Qt::ApplicationModal);
    const QPoint centre = page->mapToGlobal(QPoint(page->width() / 2, page->height() / 2));
    // The dialog must open over the middle of the page, (510, 350) in page coordinates. Two pixels
    // in total, across plus down, are allowed for rounding.
    QVERIFY((repair.frameGeometry().center() - centre).manhattanLength() <= 2);
    repair.hide();
    g_repairDialog = nullptr;
}

void HomePageTest::pagingButtons_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<QString>("clicks");   // R or L
    QTest::addColumn<QString>("expected"); // after each click: page, Left shown, Right shown, e.g. "1LR"
    QTest::newRow("two pages") << 4 << "RL"
                               << "1L-,0-R";
    // On the middle of three pages one button is shown, and which one depends on the direction:
    // Right after paging right, Left after paging left.
    QTest::newRow("three pages") << 7 << "RRLL"
                                 << "1-R,2L-,1L-,0-R";
}

void HomePageTest::pagingButtons()
{
    QFETCH(int, devices);
    QFETCH(QString, clicks);
    QFETCH(QString, expected);
    QVERIFY(env->ResetBus(UnpairedReceivers(devices)));
    auto page = NewPage();
    const HomeWidgets ui(*page);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // Three tiles fill a page, and adding 2 before dividing rounds up: 4 devices give 6 / 3 = 2
    // pages, 7 give 9 / 3 = 3.
    QCOMPARE(ui.stackedWidget->count(), (devices + 2) / 3);
    QCOMPARE(ui.stackedWidget->currentIndex(), 0);
    QVERIFY(ui.RightButton->isVisible());
    QVERIFY(!ui.LeftButton->isVisible());

    const QStringList states = expected.split(QLatin1Char(','));
    for (int i = 0; i < clicks.size(); ++i) {
        (clicks.at(i) == QLatin1Char('R') ? ui.RightButton : ui.LeftButton)->click();
        // Packs page and buttons into one text, so that a failure shows all three at once; click i
        // is compared with item i of the expected list.
        const QString state = QStringLiteral("%1%2%3")
                                  .arg(ui.stackedWidget->currentIndex())
                                  .arg(ui.LeftButton->isVisible() ? QStringLiteral("L") : QStringLiteral("-"))
                                  .arg(ui.RightButton->isVisible() ? QStringLiteral("R") : QStringLiteral("-"));
        QCOMPARE(state, states.at(i));
        QVERIFY(!ui.label_2->isVisible());
        QVERIFY(ui.label_3->isVisible());
    }
}

void HomePageTest::enterKeyHidesTheNoticeOrDoesNothing()
{
    auto page = NewPage();
    const HomeWidgets ui(*page);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    HubRecorder probe(HubRecorder::HomeSignals());
    // With no notice open the key must leave no trace, neither a notice nor a hub event.
    PostMsg::Instance()->EmitSigEnterKey();
    QVERIFY(!ui.FindVer->isVisible());
    QVERIFY(probe.events.isEmpty());

    ui.FindVer->show();
    PostMsg::Instance()->EmitSigEnterKey();
    QVERIFY(!ui.FindVer->isVisible());
    ui.FindVer->show();
    ui.NewHong->click();
    QVERIFY(!ui.FindVer->isVisible());
    ui.FindVer->show();
    // The notice has a close button of its own. Unlike the page's CloseButton it sends no
    // SigChangeSize, which the last check confirms.
    ui.CloseButton_2->click();
    QVERIFY(!ui.FindVer->isVisible());
    QVERIFY(probe.events.isEmpty());
}

void HomePageTest::noticeCheckBoxIsStored()
{
    auto page = NewPage();
    const HomeWidgets ui(*page);
    // The first click ticks the box and stores "1", the second unticks it and stores "0", so both
    // directions are written at once.
    ui.NoApear->click();
    QCOMPARE(MacroIni::Instance()->Value(QStringLiteral("FindNew"), QStringLiteral("IsShow")), QStringLiteral("1"));
    ui.NoApear->click();
    QCOMPARE(MacroIni::Instance()->Value(QStringLiteral("FindNew"), QStringLiteral("IsShow")), QStringLiteral("0"));
}

// Supplies main() with the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(HomePageTest)
#include "tst_home_page.moc"
