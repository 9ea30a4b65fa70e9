// The button page's form: its objects and their states after construction, the groups,
// the macro list and the style sheets built from Config.ini and the picture folder.

#include "ButtonPageSupport.h"
#include "WarningCatcher.h"

#include "device/Worker.h"
#include "platform/AppPaths.h"
#include "widgets/MyConmboBox.h"
#include "widgets/PagePictures.h"
#include "widgets/StyleSheets.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QtTest>

using namespace buttontest;
using kvtest::TestEnvironment;

// Keeps one TestEnvironment for the whole run and a new page for each test function or data row:
// init() builds the page and cleanup() destroys it. The tests that need other files, another
// colour or a warning catcher drop m_page first, change the surroundings and call NewPage() again,
// because the results they look for come from building the page.
class ButtonFormTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void objects_data();
    void objects();
    void rowCreationOrder();
    void pagesByIndex();
    void idleState();
    void macroPanel();
    void sheets_data();
    void sheets();
    void everyPictureExists();
    void colourFromConfig();
    void languageChangeKeepsProfile();
    void formNamesOnceEach();
    void everySheetParses();

private:
    // Declared before m_page on purpose: members are destroyed in reverse order, so a page that is
    // still alive goes before the environment it was built in.
    TestEnvironment m_env{TestEnvironment::ForSession()};
    PagePtr m_page;
};

// The order matters: configuration, globals and bus are put back before NewPage(), so the page is
// built on a known state and not on what the last test left. If the bus check fails, QVERIFY
// returns here and no page is built.
void ButtonFormTest::init()
{
    m_env.UseConfig(QString());
    kvtest::ResetGlobals();
    QVERIFY(m_env.ResetBus());
    m_page = NewPage();
}

void ButtonFormTest::cleanup()
{
    m_page.reset();
    // The worker's life is tied to the page's: idleState() finds g_worker set while the page
    // exists, and here it has to be null as soon as the page is gone.
    QVERIFY(!g_worker);
}

// A sample of the form's objects, with the state each must have straight after construction.
// Geometry is relative to the parent, so moving a parent leaves its children's rows unchanged,
// while giving a widget another parent changes both the name and the numbers.
void ButtonFormTest::objects_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<int>("pointSize");

    // The object name serves twice, as the row's tag in the test report and as the first column,
    // so a name can stand in the table just once without making the report ambiguous.
    auto row = [](const char* name, const char* cls, const char* parent, QRect geometry, bool hidden, bool enabled,
                  bool checkable, int pt) {
        QTest::newRow(name) << name << cls << parent << geometry << hidden << enabled << checkable << pt;
    };
    // A default QRect() has zero width and height, so isNull() is true and objects() skips the
    // geometry check. Rows whose position is not pinned down use it.
    row("MainWindow", "QFrame", "Buttoninterface", QRect(), false, true, false, -2);
    row("label", "QLabel", "MainWindow", QRect(30, 30, 20, 14), false, true, false, -2);
    row("widget", "QWidget", "MainWindow", QRect(220, 0, 432, 356), false, true, false, -2);
    row("OutputData", "QToolButton", "MainWindow", QRect(780, 350, 90, 26), false, true, false, 10);
    row("ImportData", "QToolButton", "MainWindow", QRect(680, 350, 90, 26), false, true, false, 10);
    row("groupBox", "QGroupBox", "MainWindow", QRect(7, 380, 862, 216), false, true, false, -2);
    row("ProjectChoose", "MyConmboBox", "MainWindow", QRect(60, 25, 128, 24), false, true, false, 11);
    row("Number1", "QToolButton", "widget", QRect(96, 177, 38, 38), false, true, false, 16);
    row("Number6", "QToolButton", "widget", QRect(166, 73, 38, 38), false, true, false, 16);
    row("Number7", "QToolButton", "widget", QRect(500, 60, 38, 38), false, true, false, 16);
    row("Number16", "QToolButton", "widget", QRect(500, 260, 38, 38), false, true, false, 16);
    // A label and its row button share a centre line: the label is 24 high at y 6 and the button
    // 26 high at y 5, so both are centred at 18. The fourth pair keeps the same offset of one, at
    // 110 and 109. Move them together.
    row("ButtonLabel1", "QLabel", "scrollAreaWidgetContents_11", QRect(0, 6, 24, 24), false, true, false, 16);
    row("FireKey", "QToolButton", "scrollAreaWidgetContents_11", QRect(30, 5, 262, 26), false, true, true, 11);
    row("ButtonLabel4", "QLabel", "scrollAreaWidgetContents_11", QRect(0, 110, 24, 24), false, true, false, 16);
    row("StartPause", "QToolButton", "scrollAreaWidgetContents_11", QRect(30, 109, 262, 26), false, true, true, 11);
    row("Button16", "QToolButton", "scrollAreaWidgetContents_11", QRect(30, 529, 262, 26), false, true, true, 11);
    row("scrollArea_11", "QScrollArea", "groupBox", QRect(150, 2, 480, 212), false, true, false, -2);
    // The stack overlaps its siblings and its parent: it starts at x 445 while scrollArea_11
    // reaches to 630, and it spans y -11 to 230 in a box 216 high, so the parent clips its top and
    // bottom edges. The order of the siblings therefore decides what is seen and clicked.
    row("stackedWidget", "QStackedWidget", "groupBox", QRect(445, -11, 201, 241), false, true, false, -2);
    row("groupBox_4", "QGroupBox", "groupBox", QRect(643, -11, 211, 241), false, true, false, -2);
    row("stackedWidget_2", "QStackedWidget", "groupBox_4", QRect(0, 0, 213, 238), false, true, false, -2);
    row("DPI_3", "QToolButton", "scrollAreaWidgetContents_4", QRect(), true, true, true, 8);
    row("DPI_9", "QToolButton", "scrollAreaWidgetContents_4", QRect(), true, true, true, 6);
    row("DPI_6", "MyToolButton", "scrollAreaWidgetContents_4", QRect(), false, true, true, 8);
    row("DPI_8", "MyToolButton", "scrollAreaWidgetContents_4", QRect(), false, true, true, 8);
    row("DPI_13", "QToolButton", "scrollAreaWidgetContents_4", QRect(), false, true, true, 6);
    row("DPI_12", "QToolButton", "scrollAreaWidgetContents_4", QRect(), false, true, true, 7);
    row("Player", "QToolButton", "scrollAreaWidgetContents_3", QRect(), false, true, true, 9);
    row("groupBox_2", "QGroupBox", "page_9", QRect(10, 0, 200, 241), false, true, false, -2);
    row("label_3", "QLabel", "groupBox_2", QRect(35, 20, 161, 31), false, true, false, 9);
    // The one disabled object in the table. isEnabled() also takes the parents into account, so
    // the enabled rows around it show that groupBox_2 itself is enabled and that this state
    // belongs to the widget alone.
    row("DebunceButton", "DebounceTime", "groupBox_2", QRect(59, 50, 131, 30), false, false, false, -2);
    row("KeyDebunce", "QCheckBox", "groupBox_2", QRect(10, 17, 21, 31), false, true, true, 11);
    row("label_4", "QLabel", "groupBox_2", QRect(10, 60, 51, 21), false, true, false, 10);
    // From here to WheelDebunce the objects are hidden but still built, placed and filled;
    // idleState() counts the items of two of these combo boxes.
    row("label_5", "QLabel", "groupBox_2", QRect(10, 96, 51, 21), true, true, false, 10);
    row("DebunceRelease", "MyConmboBox", "groupBox_2", QRect(59, 90, 131, 30), true, true, false, 11);
    row("line", "QFrame", "groupBox_2", QRect(10, 140, 175, 3), true, true, false, -2);
    row("WheelDebunce_2", "QCheckBox", "groupBox_2", QRect(10, 150, 21, 31), true, true, true, 11);
    row("label_6", "QLabel", "groupBox_2", QRect(35, 154, 161, 31), true, true, false, 11);
    row("WheelDebunce", "MyConmboBox", "groupBox_2", QRect(59, 180, 131, 30), true, true, false, 11);
    row("scrollArea_12", "QScrollArea", "page_10", QRect(0, 10, 205, 220), false, true, false, -2);
}

// A font size of -2 stands for "not set by the form" (the application default).
void ButtonFormTest::objects()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(bool, hidden);
    QFETCH(bool, enabled);
    QFETCH(bool, checkable);
    QFETCH(int, pointSize);

    QWidget* w = Find(m_page.get(), name);
    QVERIFY2(w, qPrintable(name));
    if (className == QLatin1String("MyConmboBox"))
        QVERIFY(dynamic_cast<MyConmboBox*>(w)); // the combo box class has no meta-object of its own
    else
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    // Checked on its own so that a widget without a parent fails here instead of crashing in the
    // next line.
    QVERIFY(w->parentWidget());
    QCOMPARE(w->parentWidget()->objectName(), parentName);
    if (!geometry.isNull())
        QCOMPARE(w->geometry(), geometry);
    // isHidden() reads the widget's own flag, not whether it can be seen. A button inside a page
    // that is not in front still counts as not hidden, which isVisible() would report differently.
    QCOMPARE(w->isHidden(), hidden);
    QCOMPARE(w->isEnabled(), enabled);
    // For labels, frames and other widgets that are not buttons the cast gives null and the
    // checkable column is not looked at; their rows simply say false.
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        QCOMPARE(button->isCheckable(), checkable);
        QVERIFY(!button->isChecked());
    }
    if (pointSize != -2)
        QCOMPARE(w->font().pointSize(), pointSize);
}

// children() gives the objects in the order they were added, which is also their stacking order,
// so a change in the order of construction shows up here. The whole list is compared, so a stray
// extra child fails too.
void ButtonFormTest::rowCreationOrder()
{
    QStringList names;
    for (const QObject* child : Find(m_page.get(), QStringLiteral("scrollAreaWidgetContents_11"))->children())
        names << child->objectName();
    // The order is not a plain alternation: six label and button pairs come first, then Button7
    // before its label, then blocks of buttons followed by their labels. The 14 names here plus 5,
    // 5, 4 and 4 below make 32, a button and a label for each of 16 rows.
    QStringList expected = {"ButtonLabel1", "FireKey",      "ButtonLabel2", "RightKey",     "ButtonLabel3",
                            "BackKey",      "ButtonLabel4", "StartPause",   "ButtonLabel5", "TopMusic",
                            "ButtonLabel6", "BackMusic",    "Button7",      "ButtonLabel7"};
    for (int n = 8; n <= 12; ++n)
        expected << QStringLiteral("Button%1").arg(n);
    for (int n = 8; n <= 12; ++n)
        expected << QStringLiteral("ButtonLabel%1").arg(n);
    for (int n = 13; n <= 16; ++n)
        expected << QStringLiteral("Button%1").arg(n);
    for (int n = 13; n <= 16; ++n)
        expected << QStringLiteral("ButtonLabel%1").arg(n);
    QCOMPARE(names, expected);
}

void ButtonFormTest::pagesByIndex()
{
    // A missing stack gives an empty list because the loop tests the pointer first, so the
    // comparison below reports the difference and nothing is dereferenced.
    auto pageNames = [this](const char* stack) {
        auto* stacked = Find<QStackedWidget>(m_page.get(), QLatin1String(stack));
        QStringList names;
        for (int i = 0; stacked && i < stacked->count(); ++i)
            names << stacked->widget(i)->objectName();
        return names;
    };
    QCOMPARE(pageNames("stackedWidget"), QStringList({"page", "page_2"}));
    // The index does not follow the number in the name: page_9 is at index 4 and page_4 at index
    // 5. Code that switches this stack by index depends on this order.
    QCOMPARE(pageNames("stackedWidget_2"),
             QStringList({"page_3", "page_5", "page_6", "page_8", "page_9", "page_4", "page_7", "page_10"}));

    // Looks at direct children and keeps the buttons, so a layout or label among the contents does
    // not disturb the list.
    auto buttons = [this](const char* contents) {
        QStringList names;
        for (const QObject* child : Find(m_page.get(), QLatin1String(contents))->children())
            if (qobject_cast<const QAbstractButton*>(child))
                names << child->objectName();
        return names;
    };
    QCOMPARE(buttons("scrollAreaWidgetContents_4"),
             QStringList({"LeftKey_3", "RightKey_3", "MidKey", "BackKey_2", "ForWardKey", "DPI_2", "DPI_3", "DPI_6",
                          "DPI_8", "DPI_5", "DPI_13", "DPI_11", "DPI_4", "DPI_9", "DPI_7", "DPI_12", "DPI_10"}));
    QCOMPARE(buttons("scrollAreaWidgetContents_10"),
             QStringList({"VolumeUp_11", "VolumeUp_12", "VolumeUp_13", "VolumeUp_16", "VolumeUp_15", "VolumeUp_19",
                          "VolumeUp_20", "VolumeUp_22", "VolumeUp_18", "VolumeUp_24", "VolumeUp_23", "VolumeUp_21"}));
    QCOMPARE(buttons("scrollAreaWidgetContents_9"), QStringList({"VolumeUp_8", "VolumeUp_9", "VolumeUp_10"}));
    QCOMPARE(buttons("scrollAreaWidgetContents_3").size(), 18);
}

// What the page shows before a key is picked and before a mouse has filled it: the first page of
// the left stack, page_9 in the right one, filled debounce lists, an empty profile list and no
// button checked.
void ButtonFormTest::idleState()
{
    const QWidget* page = m_page.get();
    QCOMPARE(Find<QStackedWidget>(page, "stackedWidget")->currentWidget()->objectName(), QStringLiteral("page"));
    QCOMPARE(Find<QStackedWidget>(page, "stackedWidget_2")->currentWidget()->objectName(), QStringLiteral("page_9"));
    QCOMPARE(Find<QScrollArea>(page, "scrollArea_11")->frameShape(), QFrame::NoFrame);

    auto* release = Find<QComboBox>(page, "DebunceRelease");
    // 31 items with "30" at index 30 means that index and text agree at the end of the list, as
    // they do when it starts at 0.
    QCOMPARE(release->count(), 31);
    QCOMPARE(release->itemText(30), QStringLiteral("30"));
    QCOMPARE(release->maxVisibleItems(), 5);
    auto* wheel = Find<QComboBox>(page, "WheelDebunce");
    QCOMPARE(wheel->count(), 10);
    // Here the index is not the value: index 9, the last of ten, reads "100".
    QCOMPARE(wheel->itemText(9), QStringLiteral("100"));
    QCOMPARE(wheel->maxVisibleItems(), 5);
    auto* profiles = Find<QComboBox>(page, "ProjectChoose");
    QVERIFY(qobject_cast<QListView*>(profiles->view()));
    QCOMPARE(profiles->maxVisibleItems(), 10);
    QCOMPARE(profiles->count(), 0);

    // The groups are direct children of the page and come back in the order they were created.
    // macroPanel() relies on this when it takes the group at index 2.
    const QList<QButtonGroup*> groups = page->findChildren<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
    QList<int> sizes;
    for (const QButtonGroup* group : groups) {
        // An exclusive group may start with nothing checked; once a button is checked, a click can
        // no longer clear it without checking another one.
        QVERIFY(group->exclusive());
        QVERIFY(!group->checkedButton());
        sizes << group->buttons().size();
    }
    // The second size, 17, is the number of buttons pagesByIndex() lists for
    // scrollAreaWidgetContents_4. The third grows with the macro files: two files make it 43 in
    // macroPanel().
    QCOMPARE(sizes, QList<int>({16, 17, 41, 16})); // no macro files: no macro buttons
    QVERIFY(g_worker);
    // Building the page creates the worker but does not start it.
    QVERIFY(!g_worker->isRunning());
    QVERIFY(QDir(platform::AppPaths::userPath(QStringLiteral("usersetting/MainPage"))).exists());
}

void ButtonFormTest::macroPanel()
{
    // The macro files have to be in the folder before the page is built, so the page from init()
    // is dropped and a new one made after the files are written.
    m_page.reset();
    const QString macros = platform::AppPaths::userPath(QStringLiteral("usersetting/MacroPage"));
    QVERIFY(QDir().mkpath(macros));
    // Created out of order and with a foreign suffix: the panel has to sort the names, cut off
    // ".ini" and ignore x.xml, which leaves A and B. The files are empty, so the names alone make
    // the buttons.
    for (const char* file : {"B.ini", "A.ini", "x.xml"}) {
        QFile f(macros + QLatin1Char('/') + QLatin1String(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    m_page = NewPage();
    const QWidget* panel = Find<QScrollArea>(m_page.get(), "scrollArea_7")->widget();
    QStringList texts;
    int hiddenFillers = 0;
    for (const QToolButton* button : panel->findChildren<QToolButton*>()) {
        // A filler has to meet the three conditions together: hidden, disabled and without text. A
        // button that misses one of them lands in texts and breaks that comparison instead of
        // going unnoticed.
        if (button->isHidden() && !button->isEnabled() && button->text().isEmpty())
            ++hiddenFillers;
        else
            texts << button->text();
    }
    QCOMPARE(texts, QStringList({"A", "B"}));
    QCOMPARE(hiddenFillers, 5);
    const QList<QButtonGroup*> groups = m_page->findChildren<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
    // 41 buttons without macros plus A and B. The five fillers are not members of the group.
    QCOMPARE(groups.at(2)->buttons().size(), 43);
    // The folder outlives the page, so it is removed here; otherwise pages built by later tests
    // would list A and B.
    QDir(macros).removeRecursively();
}

namespace {

// The result is joined directly to file names such as "mouse0.png", so it has to end with a path
// separator.
QString Pictures()
{
    return PagePictures::Dir(QStringLiteral("Buttoninterface"));
}

} // namespace

// The expected sheets are spelled out in full and matched as text, so a changed space or semicolon
// in the page's sheet fails a row even when it would draw the same. Pieces used by several rows
// are kept in locals.
void ButtonFormTest::sheets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sheet");
    const QString p = Pictures();
    const QString white = QStringLiteral("255,255,255");
    const QString listPage = "QToolButton{color: rgb(" + white + ";);border-image: url(" + p
                             + "CMenuTitle.png);}QToolButton:checked{color: rgb(" + white + ";);border-image: url(" + p
                             + "CMenuTitleChecked.png); }";
    const QString combo = "QComboBox{border: 1px solid gray; color: rgb(230,233,237); border-image: url(" + p
                          + "ComboboxBack.png);}QComboBox::drop-down:button{border-radius:5px; background:rgb(37,42,49);} "
                            "QComboBox::down-arrow{image: url("
                          + p + "Menu.png); right: 8px; }QComboBox::down-arrow:on{ image: url(" + p
                          + "MenuClicked.png);}QComboBox QAbstractItemView::item{height:25px;}QComboBox "
                            "QAbstractItemView {outline: 0px solid gray; border: 1px  solid gray;color: "
                            "rgb(230,233,237); border-image: url("
                          + p
                          + "ComboboxTextBack.png);selection-background-color: rgb(0,145,213); }";
    // A template for the category buttons: %1 is the normal picture, %2 the checked one, and %3 an
    // extra rule for the normal state, empty for LeftKey_3. The three-argument arg() fills them in
    // one pass, by number and not by position, so %3 may stand before %2.
    const QString category =
        "QToolButton{border:0px;color: rgb(255,255,255);background-position:center;"
        "background-repeat:no-repeat;background-image: url("
        + p + "%1);%3}QToolButton:checked{color: rgb(255,255,255);background-image: url(" + p + "%2);}";
    QTest::newRow("widget") << "widget"
                            << "#widget{border:0px;background-position:center;background-repeat:no-repeat;"
                               "background-image: url("
                                   + p + "mouse0.png);}";
    QTest::newRow("page_3") << "page_3" << listPage;
    QTest::newRow("page_9") << "page_9" << listPage;
    QTest::newRow("scrollAreaWidgetContents_3") << "scrollAreaWidgetContents_3"
                                                << "background-color:transparent;border:none;";
    // The profile box is the shared combo sheet with one more rule for the disabled state;
    // DebunceRelease in the next row has the shared part alone.
    QTest::newRow("ProjectChoose") << "ProjectChoose" << combo + "QComboBox:disabled{color: rgb(0, 0, 0);}";
    QTest::newRow("DebunceRelease") << "DebunceRelease" << combo;
    QTest::newRow("label_3") << "label_3"
                             << "QLabel{color: rgb(255,255,255;);}";
    QTest::newRow("KeyDebunce") << "KeyDebunce"
                                << "QCheckBox{color: rgb(255,255,255;);}QCheckBox::indicator:checked {image: url(" + p
                                       + "CheckBoxChecked.png);}QCheckBox::indicator:unchecked {image: url(" + p
                                       + "CheckBox.png);}";
    QTest::newRow("ImportData") << "ImportData"
                                << "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;"
                                   "color: rgb(255,255,255;);border-image: url("
                                       + p + "Reset.png);}QToolButton:hover{border-image: url(" + p
                                       + "ResetHover.png); }QToolButton:pressed{border-image: url(" + p
                                       + "ResetClick.png); }";
    QTest::newRow("Number1") << "Number1"
                             << "QToolButton{color: rgb(0, 0, 0);border:0px;background-position:center;"
                                "background-repeat:no-repeat;background-image: url("
                                    + p + "NumberOrigin.png);}QToolButton:hover{background-image: url(" + p
                                    + "NumberHover.png);}QToolButton:pressed{padding-left: 0px;background-image: url("
                                    + p + "NumberClick.png);}";
    QTest::newRow("LeftKey_3") << "LeftKey_3" << category.arg("BMenuTitle.png", "BMenuTitleChecked.png", "");
    QTest::newRow("RightKey_3") << "RightKey_3"
                                << category.arg("BMenuTitle.png", "BMenuTitleChecked.png", "color: rgb(255,255,255;);");
    QTest::newRow("DPI_4") << "DPI_4"
                           << category.arg("BMenuTitleB.png", "BMenuTitleCheckedB.png", "color: rgb(255,255,255;);");
    QTest::newRow("label") << "label"
                           << "#label{border:0px;color: rgb(255, 255, 255);background-position:center;"
                              "background-repeat:no-repeat;background-image: url("
                                  + p + "Config.png);}";
    QTest::newRow("groupBox") << "groupBox"
                              << "#groupBox {border: 0;background-image: url(" + p + "TiltleBack.png);}";
    QTest::newRow("groupBox_4") << "groupBox_4"
                                << "#groupBox_4 {border: 0;}";
    QTest::newRow("groupBox_2") << "groupBox_2"
                                << "#groupBox_2 {border: 0;}";
    QTest::newRow("scrollArea_7") << "scrollArea_7"
                                  << "#scrollArea_7{border: 0;}";
}

void ButtonFormTest::sheets()
{
    QFETCH(QString, name);
    QFETCH(QString, sheet);
    QWidget* w = Find(m_page.get(), name);
    QVERIFY(w);
    if (name == QLatin1String("widget")) {
        // The mouse picture follows the model at run time: a sheet of the widget's own.
        QCOMPARE(w->styleSheet(), sheet);
        return;
    }
    // The page's sheet carries the widget's rules, tied to its name; the widget has none of its own.
    // The lists' pages and contents style the buttons inside them.
    const bool list = name.startsWith(QLatin1String("page_"))
                      || name.startsWith(QLatin1String("scrollAreaWidgetContents"));
    const auto reach = list ? StyleSheets::Reach::Inside : StyleSheets::Reach::Widget;
    QVERIFY2(m_page->styleSheet().contains(StyleSheets::Scoped(name, sheet, reach)), qPrintable(m_page->styleSheet()));
    // In Qt a widget's own sheet wins over its parent's where they conflict, so a leftover sheet
    // here could override the page's rules.
    QCOMPARE(w->styleSheet(), QString());
}

void ButtonFormTest::everyPictureExists()
{
    // Captures the text between "url(" and the next closing bracket, so a path with a closing
    // bracket in it would be cut short.
    const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
    QSet<QString> files;
    QList<QWidget*> widgets = m_page->findChildren<QWidget*>();
    // findChildren() does not return the object it is called on, and the page's own sheet holds
    // most of the rules checked by sheets().
    widgets.append(m_page.get());
    for (const QWidget* widget : qAsConst(widgets)) {
        auto it = url.globalMatch(widget->styleSheet());
        while (it.hasNext())
            files.insert(it.next().captured(1));
    }
    // Keeps the loop below from passing on nothing: if the sheets held no pictures, there would be
    // no file to fail on. The set counts a picture once however many sheets use it.
    QVERIFY(files.size() >= 24);
    for (const QString& file : qAsConst(files)) {
        if (file == QLatin1String(":/ChooserBack.png"))
            continue; // the chooser's own frame picture is left out on purpose
        // Besides existing, a picture has to come from this page's own folder, so a path into
        // another page's pictures fails even when that file is there.
        QVERIFY2(file.startsWith(Pictures()), qPrintable(file));
        QVERIFY2(QFile::exists(file), qPrintable(file));
    }
}

// The configured colour reaches the sheet when the page is built, so the configuration is swapped
// between destroying the old page and making the new one. The text "1,2,3" goes into rgb() as
// written, where sheets() expects 255,255,255 with the usual configuration.
void ButtonFormTest::colourFromConfig()
{
    m_page.reset();
    m_env.UseConfig(TestEnvironment::ShippedConfigWith({{"Option", "ButtonColor", "1,2,3"}}));
    m_page = NewPage();
    QVERIFY(m_page->styleSheet().contains("QToolButton#page_3,#page_3 QToolButton{color: rgb(1,2,3;);border-image: url("
                                          + Pictures() + "CMenuTitle.png"));
}

void ButtonFormTest::languageChangeKeepsProfile()
{
    auto* profiles = Find<QComboBox>(m_page.get(), "ProjectChoose");
    // The list is empty after construction, so the test fills it to have a selection that could be
    // lost.
    profiles->addItems({"1", "2", "3", "4"});
    profiles->setCurrentIndex(2);
    auto* row = Find<QToolButton>(m_page.get(), "FireKey");
    // A text that no translation gives, so the check at the end proves that the label was really
    // set again.
    row->setText(QStringLiteral("x"));
    // Created after setCurrentIndex(2), so that change is not counted. A count of 0 is stricter
    // than the index check: clearing and refilling the list could end on index 2 again and still
    // send signals in between.
    QSignalSpy changes(profiles, SIGNAL(currentIndexChanged(int)));
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers the event before it returns, so the results can be checked at once
    // without running the event loop.
    QCoreApplication::sendEvent(m_page.get(), &change);
    QCOMPARE(profiles->currentIndex(), 2);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(row->text(), QStringLiteral("左键"));
}

namespace {

// The object names of the form's widgets and layouts, as the form file lists them.
QStringList FormObjectNames()
{
    QFile form(QStringLiteral(KV_BUTTON_FORM));
    // An empty list does not pass quietly: formNamesOnceEach() expects 173 names and fails on the
    // count.
    if (!form.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    QXmlStreamReader xml(&form);
    // atEnd() also becomes true on a parse error, so a damaged form ends the loop with a shorter
    // list instead of hanging it.
    while (!xml.atEnd()) {
        xml.readNext();
        // Other named elements of a form, such as spacers, are left out.
        if (xml.isStartElement() && (xml.name() == QLatin1String("widget") || xml.name() == QLatin1String("layout")))
            names.append(xml.attributes().value(QLatin1String("name")).toString());
    }
    return names;
}

} // namespace

// The page finds each of its objects by name: every name of the form is one object on it.
void ButtonFormTest::formNamesOnceEach()
{
    const QStringList names = FormObjectNames();
    // Adding or removing a widget or layout in the form means changing this number. It also
    // catches a form that was read only in part.
    QCOMPARE(names.size(), 173);
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (const QString& name : names) {
        if (name == QLatin1String("Buttoninterface"))
            continue; // the page itself
        if (name == QLatin1String("scrollAreaWidgetContents_7") || name == QLatin1String("verticalLayout_6"))
            continue; // the macro list replaces the form's contents of its scroll area
        // Searches the whole tree below the page. A size of 0 means the object was not made, and 2
        // or more that a lookup by name could return the wrong one.
        const QList<QObject*> found = m_page->findChildren<QObject*>(name);
        QVERIFY2(found.size() == 1, qPrintable(name + QStringLiteral(": ") + QString::number(found.size())));
    }
}

// A sheet the toolkit cannot parse is dropped whole, and the widget loses its pictures.
void ButtonFormTest::everySheetParses()
{
    m_page.reset();
    // In place before the page is built, so that warnings given during construction are caught as
    // well.
    WarningCatcher warnings;
    m_page = NewPage();
    m_page->resize(880, 610);
    // Drawing the page into a pixmap makes Qt apply the style sheets without a window on the
    // screen, and the parse warnings come from that step.
    m_page->grab();
    // The eight pages that are not in front after construction. The other two of the ten, page and
    // page_9, were drawn by the grab above.
    const QStringList stack = {"page_2", "page_3", "page_4", "page_5", "page_6", "page_7", "page_8", "page_10"};
    for (const QString& name : stack) {
        QWidget* page = Find(m_page.get(), name);
        QVERIFY2(page, qPrintable(name));
        auto* stacked = qobject_cast<QStackedWidget*>(page->parentWidget());
        QVERIFY(stacked);
        stacked->setCurrentWidget(page);
        m_page->grab();
    }
    // The checked state has rules and pictures of its own. Each button is drawn straight after it
    // is checked, because in an exclusive group the next one checked would clear it again.
    for (QToolButton* button : m_page->findChildren<QToolButton*>()) {
        if (button->isCheckable()) {
            button->setChecked(true);
            button->grab();
        }
    }
    // Comparing with an empty list, instead of testing for emptiness, puts the offending message
    // into the failure report.
    QCOMPARE(warnings.messages().filter(QStringLiteral("Could not parse")), QStringList());
}

QTEST_MAIN(ButtonFormTest)
#include "tst_buttons_form.moc"
