// Clicking a key row opens the function chooser on the function its key stores, checked and
// scrolled into view; the only row with the left button keeps it.

#include "DialogAnswers.h"
#include "WriterPageSupport.h"

#include "device/PostMsg.h"
#include "pages/macro/MacroStore.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

using namespace buttontest;

namespace {

const QStringList kRows = {"FireKey",  "RightKey", "BackKey",  "StartPause", "TopMusic", "BackMusic",
                           "Button7",  "Button8",  "Button9",  "Button10",   "Button11", "Button12",
                           "Button13", "Button14", "Button15", "Button16"};

} // namespace

class ButtonRowsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void onlyLeftRowIsKept();
    void leftOnTwoRowsOpens();
    void mediaKeyShown();
    void macroKeyShown();
    void chooserListsOpenAtTheirPlaces_data();
    void chooserListsOpenAtTheirPlaces();
    void macroListOpensAtTheMacrosPlace_data();
    void macroListOpensAtTheMacrosPlace();
    void categoriesLeaveTheirListsWhereTheyWere_data();
    void categoriesLeaveTheirListsWhereTheyWere();
    void macroRowsStandTheStylesSpacingApart();
    void macroRowsAsWideAsTheirLayoutMakesThem_data();
    void macroRowsAsWideAsTheirLayoutMakesThem();
    void macroRowsFollowAnAddedOrRenamedMacro();

private:
    void Assign(const QString& row, const QString& function)
    {
        P().Choose(row, function);
        QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page"));
    }
    void ClickRow(const QString& row) { QTest::mouseClick(P().Button(row), Qt::LeftButton); }
    bool Checked(const QString& name) { return P().Button(name)->isChecked(); }
    // Macro files "Macro01" … "Macro<count>", listed in the chooser in that order.
    void MakeMacros(int count)
    {
        QStringList names;
        for (int i = 1; i <= count; ++i)
            names << MacroName(i);
        MakeMacros(names);
    }
    void MakeMacros(const QStringList& names)
    {
        QVERIFY(QDir().mkpath(MacroStore::Folder()));
        for (const QString& name : names) {
            QFile file(MacroStore::PathFor(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("1\n0x04 1 0\n");
        }
        PostMsg::Instance()->EmitSigAllLanguage(g_languageIndex);
        PostMsg::Instance()->EmitSigAddMacroButton();
    }
    static QString MacroName(int i) { return QStringLiteral("Macro%1").arg(i, 2, 10, QLatin1Char('0')); }
    // The buttons the macro list has made so far, by their texts.
    QMap<QString, QToolButton*> MadeMacroButtons()
    {
        QMap<QString, QToolButton*> buttons;
        for (QToolButton* button : Find<QScrollArea>(P().page.get(), QStringLiteral("scrollArea_7"))
                                       ->widget()
                                       ->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
            buttons.insert(button->text(), button);
        return buttons;
    }
    void CompareMacroRowsWithTheirLayout(const QStringList& names);
    // The macro list's button of `name`, found as a user finds it: the list scrolled down a
    // page at a time until it shows the button.
    QToolButton* MacroButton(const QString& name)
    {
        auto* list = Find<QScrollArea>(P().page.get(), QStringLiteral("scrollArea_7"));
        QScrollBar* bar = list->verticalScrollBar();
        for (int top = 0;; top += bar->pageStep()) {
            bar->setValue(top);
            for (QToolButton* button :
                 list->widget()->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (button->text() == name && button->isVisibleTo(list->widget())) {
                    list->ensureWidgetVisible(button, 0, 0);
                    return button;
                }
            }
            if (top >= bar->maximum())
                return nullptr;
        }
    }
    // The buttons a chooser list shows, top to bottom; one the view cuts is marked " (cut)".
    QStringList RowsInView(const QString& area)
    {
        auto* list = Find<QScrollArea>(P().page.get(), area);
        // What the user sees of the list: its view, less what the panels around it cut off.
        const QRect view = list->viewport()->visibleRegion().boundingRect();
        QMap<int, QString> shown;
        for (QAbstractButton* button : list->widget()->findChildren<QAbstractButton*>()) {
            const QRect place(button->mapTo(list->viewport(), QPoint(0, 0)), button->size());
            if (button->isVisible() && place.intersects(view))
                shown.insert(place.top(), (button->objectName().isEmpty() ? button->text() : button->objectName())
                                              + (view.contains(place) ? "" : " (cut)"));
        }
        return shown.values();
    }
    QScrollBar* ListBar(const QString& area) { return Find<QScrollArea>(P().page.get(), area)->verticalScrollBar(); }
    // Where a list stands at place n: 15 x n pixels, as far as the list goes.
    int AtPlace(const QString& area, int place) { return std::min(15 * place, ListBar(area)->maximum()); }

    std::unique_ptr<WriterPage> m_page;
    WriterPage& P() { return *m_page; }
};

void ButtonRowsTest::init()
{
    m_page = std::make_unique<WriterPage>();
    QVERIFY(P().Open());
    g_userEditEnabled = true;
    for (const QString& row : kRows)
        P().Button(row)->setText(QStringLiteral("row"));
    kvtest::ClearAnswers();
}

void ButtonRowsTest::cleanup()
{
    QCOMPARE(kvtest::PendingAnswers(), 0);
    m_page.reset();
}

void ButtonRowsTest::onlyLeftRowIsKept()
{
    Assign(QStringLiteral("FireKey"), QStringLiteral("LeftKey_3"));
    Assign(QStringLiteral("RightKey"), QStringLiteral("RightKey_3"));
    QString seen;
    kvtest::AnswerNext(QStringLiteral("NewHong"), &seen);

    ClickRow(QStringLiteral("FireKey"));

    QCOMPARE(seen, QStringLiteral("LeftButtonOnly"));
    QVERIFY(!P().Button(QStringLiteral("FireKey"))->group()->checkedButton());
    QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page"));
    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_9"));

    // Another row opens normally, on its own function.
    ClickRow(QStringLiteral("RightKey"));
    QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page_2"));
    QVERIFY(Checked(QStringLiteral("RightKey_3")));
    QCOMPARE(Find<QScrollArea>(P().page.get(), QStringLiteral("scrollArea_11"))->verticalScrollBar()->styleSheet(),
             QStringLiteral("QScrollBar {width:0px;}"));
}

void ButtonRowsTest::leftOnTwoRowsOpens()
{
    Assign(QStringLiteral("FireKey"), QStringLiteral("LeftKey_3"));
    Assign(QStringLiteral("Button16"), QStringLiteral("LeftKey_3"));
    Assign(QStringLiteral("RightKey"), QStringLiteral("MidKey"));

    ClickRow(QStringLiteral("FireKey"));

    QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page_2"));
    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_9"));
    QVERIFY(Checked(QStringLiteral("LeftKey_3")));
    QVERIFY(Checked(QStringLiteral("FireKey")));
    QCOMPARE(ListBar(QStringLiteral("scrollArea_4"))->sliderPosition(), 0);
    QCOMPARE(Find<QScrollArea>(P().page.get(), QStringLiteral("scrollArea_11"))->verticalScrollBar()->styleSheet(),
             QStringLiteral("QScrollBar {width:10px;}"));
}

void ButtonRowsTest::mediaKeyShown()
{
    Assign(QStringLiteral("Button7"), QStringLiteral("VolumeDown_7")); // usage 0x0225
    Assign(QStringLiteral("Button8"), QStringLiteral("DPI_5"));
    P().Button(QStringLiteral("VolumeDown_7"))->setChecked(false);

    ClickRow(QStringLiteral("Button7"));

    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_3"));
    QVERIFY(Checked(QStringLiteral("DPI_12")));
    QVERIFY(Checked(QStringLiteral("VolumeDown_7")));

    ClickRow(QStringLiteral("Button8"));
    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_9"));
    QVERIFY(Checked(QStringLiteral("DPI_5")));
    QVERIFY(Checked(QStringLiteral("VolumeDown_7"))); // a key without a second level leaves it
}

void ButtonRowsTest::macroKeyShown()
{
    QVERIFY(QDir().mkpath(MacroStore::Folder()));
    for (const char* name : {"Alpha", "Copy"}) {
        QFile file(MacroStore::PathFor(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1\n0x04 1 0\n");
    }
    PostMsg::Instance()->EmitSigAllLanguage(g_languageIndex);
    PostMsg::Instance()->EmitSigAddMacroButton();
    P().Button(QStringLiteral("Button9"))->setChecked(true);
    QToolButton* copy = nullptr;
    for (QToolButton* button : Find<QScrollArea>(P().page.get(), QStringLiteral("scrollArea_7"))
                                   ->widget()
                                   ->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->text() == QLatin1String("Copy"))
            copy = button;
    }
    QVERIFY(copy);
    QTest::mouseClick(copy, Qt::LeftButton); // binds Copy to row 9
    QVERIFY(P().Button(QStringLiteral("Button9"))->text().endsWith(QStringLiteral("Copy")));
    copy->setChecked(false);

    ClickRow(QStringLiteral("Button9"));

    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_5"));
    QVERIFY(Checked(QStringLiteral("DPI_10")));
    QVERIFY(copy->isChecked());
}

void ButtonRowsTest::chooserListsOpenAtTheirPlaces_data()
{
    QTest::addColumn<QString>("function"); // the button that assigns it
    QTest::addColumn<int>("mainPlace");
    QTest::addColumn<QString>("list"); // the second-level list it opens besides the main one
    QTest::addColumn<int>("listPlace");
    QTest::newRow("right button") << "RightKey_3" << 1 << "" << 0;
    QTest::newRow("report-rate switch") << "DPI_2" << 5 << "" << 0;
    QTest::newRow("no function") << "DPI_5" << 9 << "" << 0;
    QTest::newRow("media key") << "VolumeDown_7" << 16 << "scrollArea_3" << 13;
    QTest::newRow("DPI lock") << "VolumeUp_24" << 15 << "scrollArea_10" << 9;
}

// A row opens the chooser on its function with each list at its place, 15 px a place, whether
// or not a row stands cut at the list's edge; the function's button is in sight.
void ButtonRowsTest::chooserListsOpenAtTheirPlaces()
{
    QFETCH(QString, function);
    QFETCH(int, mainPlace);
    QFETCH(QString, list);
    QFETCH(int, listPlace);
    Assign(QStringLiteral("Button7"), function);
    ClickRow(QStringLiteral("Button7"));
    QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page_2"));
    const QString main = QStringLiteral("scrollArea_4");
    QCOMPARE(ListBar(main)->sliderPosition(), AtPlace(main, mainPlace));
    const QString shown = list.isEmpty() ? main : list;
    if (!list.isEmpty())
        QCOMPARE(ListBar(list)->sliderPosition(), AtPlace(list, listPlace));
    const QStringList rows = RowsInView(shown);
    QVERIFY2(rows.contains(function), qPrintable(rows.join(QLatin1Char(' '))));
}

void ButtonRowsTest::macroListOpensAtTheMacrosPlace_data()
{
    QTest::addColumn<int>("macros");
    QTest::addColumn<int>("bound"); // the macro of the key, counted from 1
    QTest::addColumn<bool>("far");  // its place leaves its button out of sight
    QTest::newRow("8 macros, the first") << 8 << 1 << false;
    QTest::newRow("8 macros, the 7th") << 8 << 7 << false;
    QTest::newRow("12 macros, the 9th") << 12 << 9 << false;
    QTest::newRow("20 macros, the 12th") << 20 << 12 << false;
    QTest::newRow("30 macros, the 30th") << 30 << 30 << true;
}

// A row holding a macro opens the macro list at the macro's place, 15 px a place counted from
// 1; where that place leaves the macro's button out of sight (far down a long list), the list
// goes on just far enough to show the button whole.
void ButtonRowsTest::macroListOpensAtTheMacrosPlace()
{
    QFETCH(int, macros);
    QFETCH(int, bound);
    QFETCH(bool, far);
    MakeMacros(macros);
    const QString name = MacroName(bound);
    ClickRow(QStringLiteral("Button7"));
    P().Button(QStringLiteral("DPI_10"))->click();
    QToolButton* button = MacroButton(name);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton); // binds the macro to row 7
    QVERIFY(P().Button(QStringLiteral("Button7"))->text().endsWith(name));
    const QString list = QStringLiteral("scrollArea_7");
    ListBar(list)->setValue(0);

    ClickRow(QStringLiteral("Button7"));

    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_5"));
    const QStringList rows = RowsInView(list);
    if (!far) {
        QCOMPARE(ListBar(list)->sliderPosition(), AtPlace(list, bound));
        QVERIFY2(rows.contains(name) || rows.contains(name + " (cut)"), qPrintable(rows.join(QLatin1Char(' '))));
        return;
    }
    QVERIFY(ListBar(list)->sliderPosition() > AtPlace(list, bound));
    QVERIFY2(rows.contains(name), qPrintable(rows.join(QLatin1Char(' '))));
    // Not a pixel further than it must: one pixel less and the button stands cut.
    ListBar(list)->setValue(ListBar(list)->sliderPosition() - 1);
    QVERIFY2(RowsInView(list).contains(name + " (cut)"), qPrintable(RowsInView(list).join(QLatin1Char(' '))));
}

void ButtonRowsTest::categoriesLeaveTheirListsWhereTheyWere_data()
{
    QTest::addColumn<QString>("category"); // the main list's button
    QTest::addColumn<QString>("list");     // the list it opens
    QTest::addColumn<int>("macros");
    QTest::newRow("DPI lock") << "DPI_4"
                              << "scrollArea_10" << 0;
    QTest::newRow("multimedia") << "DPI_12"
                                << "scrollArea_3" << 0;
    QTest::newRow("macro, 8 macros") << "DPI_10"
                                     << "scrollArea_7" << 8;
    QTest::newRow("macro, 20 macros") << "DPI_10"
                                      << "scrollArea_7" << 20;
}

// A category clicked in the open chooser only shows its list: a list that scrolls stands where
// it was left, here at place 1, a row cut at its top or not. (The DPI switch, wheel and light
// switch lists do not scroll.)
void ButtonRowsTest::categoriesLeaveTheirListsWhereTheyWere()
{
    QFETCH(QString, category);
    QFETCH(QString, list);
    QFETCH(int, macros);
    if (macros > 0)
        MakeMacros(macros);
    Assign(QStringLiteral("Button7"), QStringLiteral("RightKey_3"));
    ClickRow(QStringLiteral("Button7"));
    QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page_2"));
    ListBar(list)->setSliderPosition(15);
    const int left = ListBar(list)->sliderPosition();

    P().Button(category)->click();

    QCOMPARE(ListBar(list)->sliderPosition(), left);
    QVERIFY(!RowsInView(list).isEmpty());
}

// The macro list's layout keeps the spacing the style gives a box layout: two macro rows stand
// as far apart as two such buttons in a box layout of the style's own.
void ButtonRowsTest::macroRowsStandTheStylesSpacingApart()
{
    MakeMacros(3);
    ClickRow(QStringLiteral("Button7"));
    P().Button(QStringLiteral("DPI_10"))->click();
    QToolButton* first = MacroButton(MacroName(1));
    QToolButton* second = MacroButton(MacroName(2));
    QVERIFY(first && second);
    QWidget* panel = first->parentWidget();
    QWidget plain;
    plain.setStyleSheet(panel->styleSheet());
    auto* layout = new QVBoxLayout(&plain);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    std::array<QToolButton*, 2> pair{};
    for (QToolButton*& button : pair) {
        button = new QToolButton(&plain);
        button->setFont(first->font());
        button->setMinimumSize(first->minimumSize());
        layout->addWidget(button);
    }
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    QCOMPARE(second->y() - first->geometry().bottom(), pair[1]->y() - pair[0]->geometry().bottom());
}

// The macro list's rows against the same names laid out by a vertical box layout of fixed size
// of every button, beside the page. The list makes a button only as it scrolls near it: the
// last one is made once the list is scrolled down to it, and shows its whole name.
void ButtonRowsTest::CompareMacroRowsWithTheirLayout(const QStringList& names)
{
    auto* list = Find<QScrollArea>(P().page.get(), QStringLiteral("scrollArea_7"));
    QWidget* panel = list->widget();
    QScrollBar* bar = list->verticalScrollBar();
    bar->setValue(0);
    QVERIFY(MadeMacroButtons().contains(names.first()));
    QVERIFY(!MadeMacroButtons().contains(names.last()));

    QWidget laidOut(list);
    laidOut.setStyleSheet(panel->styleSheet());
    auto* layout = new QVBoxLayout(&laidOut);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const QFont font = MadeMacroButtons().value(names.first())->font();
    QVector<QToolButton*> rows;
    for (const QString& name : names) {
        auto* row = new QToolButton(&laidOut);
        row->setText(name);
        row->setFont(font);
        row->setCheckable(true);
        row->setMinimumSize(174, 22);
        layout->addWidget(row);
        rows << row;
    }
    layout->activate();
    QCOMPARE(panel->size(), laidOut.size());

    for (int top = 0; top < bar->maximum(); top += bar->pageStep())
        bar->setValue(top);
    bar->setValue(bar->maximum());
    const QMap<QString, QToolButton*> buttons = MadeMacroButtons();
    for (int i = 0; i < names.size(); ++i) {
        QToolButton* button = buttons.value(names[i]);
        QVERIFY2(button, qPrintable(names[i]));
        QCOMPARE(button->geometry(), rows[i]->geometry());
    }
    QToolButton* last = buttons.value(names.last());
    QVERIFY(last->isVisible());
    QVERIFY(last->width() >= last->sizeHint().width());
    bar->setValue(0); // where the next rebuild finds the list
}

void ButtonRowsTest::macroRowsAsWideAsTheirLayoutMakesThem_data()
{
    QTest::addColumn<QStringList>("names");
    const QString wide = QStringLiteral(" ") + QString(16, QLatin1Char('W'));
    const QString wider = QStringLiteral(" ") + QString(22, QLatin1Char('W'));
    const auto list = [](const QMap<int, QString>& longer) {
        QStringList names;
        for (int i = 1; i <= 30; ++i)
            names << MacroName(i) + longer.value(i);
        return names;
    };
    QTest::newRow("the last name wider than the first") << list({{30, wide}});
    QTest::newRow("a wide name, the last one wider") << list({{12, wide}, {30, wider}});
    // A box layout is no wider than its last button may grow: a wider name before it is cut.
    QTest::newRow("a wide name, the last one less wide") << list({{12, wider}, {30, wide}});
    QTest::newRow("the first name wider than the last") << list({{1, wide}});
}

// Each macro button is as wide as a fixed-size box layout of every button makes it, those the
// list has not made yet included.
void ButtonRowsTest::macroRowsAsWideAsTheirLayoutMakesThem()
{
    QFETCH(QStringList, names);
    MakeMacros(names);
    ClickRow(QStringLiteral("Button7"));
    P().Button(QStringLiteral("DPI_10"))->click();
    CompareMacroRowsWithTheirLayout(names);
}

// A macro added at the end of the list, or renamed there, changes the width of the rows as
// the layout does; a language change leaves them.
void ButtonRowsTest::macroRowsFollowAnAddedOrRenamedMacro()
{
    QStringList names;
    for (int i = 1; i <= 30; ++i)
        names << MacroName(i);
    names.last() += QStringLiteral(" ") + QString(16, QLatin1Char('W'));
    MakeMacros(names);
    ClickRow(QStringLiteral("Button7"));
    P().Button(QStringLiteral("DPI_10"))->click();
    CompareMacroRowsWithTheirLayout(names);
    if (QTest::currentTestFailed())
        return;

    const QString added = MacroName(31) + QStringLiteral(" ") + QString(22, QLatin1Char('W'));
    MakeMacros({added});
    names << added;
    CompareMacroRowsWithTheirLayout(names);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(QFile::rename(MacroStore::PathFor(added), MacroStore::PathFor(MacroName(31))));
    PostMsg::Instance()->EmitSigAddMacroButton();
    names.last() = MacroName(31);
    CompareMacroRowsWithTheirLayout(names);
    if (QTest::currentTestFailed())
        return;

    const auto places = [this] {
        QMap<QString, QRect> rows;
        for (const QToolButton* button : MadeMacroButtons())
            rows.insert(button->text(), button->geometry());
        return rows;
    };
    const QMap<QString, QRect> before = places();
    const int language = g_languageIndex;
    g_languageIndex = language == 0 ? 1 : 0;
    PostMsg::Instance()->EmitSigAllLanguage(g_languageIndex);
    QCOMPARE(places(), before);
    g_languageIndex = language;
    PostMsg::Instance()->EmitSigAllLanguage(g_languageIndex);
}

QTEST_MAIN(ButtonRowsTest)
#include "tst_buttons_rows.moc"
