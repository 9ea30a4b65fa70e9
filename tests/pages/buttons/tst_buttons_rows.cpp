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

#include <algorithm>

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
    void chooserListsOpenOnWholeRows_data();
    void chooserListsOpenOnWholeRows();
    void macroListOpensOnWholeRows_data();
    void macroListOpensOnWholeRows();
    void categoryListsOpenOnWholeRows_data();
    void categoryListsOpenOnWholeRows();

private:
    void Assign(const QString& row, const QString& function)
    {
        P().Choose(row, function);
        QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page"));
    }
    void ClickRow(const QString& row) { QTest::mouseClick(P().Button(row), Qt::LeftButton); }
    bool Checked(const QString& name) { return P().Button(name)->isChecked(); }
    // Macro files "Macro1" … "Macro<count>", listed in the chooser.
    void MakeMacros(int count)
    {
        QVERIFY(QDir().mkpath(MacroStore::Folder()));
        for (int i = 1; i <= count; ++i) {
            QFile file(MacroStore::PathFor(QStringLiteral("Macro%1").arg(i)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("1\n0x04 1 0\n");
        }
        PostMsg::Instance()->EmitSigAllLanguage(g_languageIndex);
        PostMsg::Instance()->EmitSigAddMacroButton();
    }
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
    static bool NoneCut(const QStringList& rows)
    {
        return std::none_of(rows.begin(), rows.end(), [](const QString& row) { return row.endsWith("(cut)"); });
    }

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
    const QStringList rows = RowsInView(QStringLiteral("scrollArea_4"));
    QVERIFY2(NoneCut(rows), qPrintable(rows.join(QLatin1Char(' '))));
    QCOMPARE(rows.value(0), QStringLiteral("LeftKey_3"));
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

void ButtonRowsTest::chooserListsOpenOnWholeRows_data()
{
    QTest::addColumn<QString>("function"); // the button that assigns it
    QTest::addColumn<QString>("list");     // the second-level list it opens besides the main one
    QTest::newRow("right button") << "RightKey_3"
                                  << "";
    QTest::newRow("report-rate switch") << "DPI_2"
                                        << "";
    QTest::newRow("media key") << "VolumeDown_7"
                               << "scrollArea_3";
    QTest::newRow("DPI lock") << "VolumeUp_24"
                              << "scrollArea_10";
}

// A row opens the chooser on its function with the lists scrolled to it, each showing whole
// rows only, the function's button among them.
void ButtonRowsTest::chooserListsOpenOnWholeRows()
{
    QFETCH(QString, function);
    QFETCH(QString, list);
    Assign(QStringLiteral("Button7"), function);
    ClickRow(QStringLiteral("Button7"));
    QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page_2"));
    const QStringList main = RowsInView(QStringLiteral("scrollArea_4"));
    QVERIFY2(!main.isEmpty() && NoneCut(main), qPrintable(main.join(QLatin1Char(' '))));
    if (list.isEmpty()) {
        QVERIFY2(main.contains(function), qPrintable(main.join(QLatin1Char(' '))));
        return;
    }
    const QStringList second = RowsInView(list);
    QVERIFY2(NoneCut(second) && second.contains(function), qPrintable(second.join(QLatin1Char(' '))));
}

void ButtonRowsTest::macroListOpensOnWholeRows_data()
{
    QTest::addColumn<int>("macros");
    QTest::addColumn<int>("bound"); // the macro of the key, counted from 1
    QTest::newRow("8 macros, the first") << 8 << 1;
    QTest::newRow("8 macros, the 7th") << 8 << 7;
    QTest::newRow("8 macros, the 8th") << 8 << 8;
    QTest::newRow("12 macros, the 9th") << 12 << 9;
    QTest::newRow("30 macros, the 30th") << 30 << 30;
}

// A row holding a macro opens the macro list on whole rows, the macro's button among them.
void ButtonRowsTest::macroListOpensOnWholeRows()
{
    QFETCH(int, macros);
    QFETCH(int, bound);
    MakeMacros(macros);
    const QString name = QStringLiteral("Macro%1").arg(bound);
    ClickRow(QStringLiteral("Button7"));
    P().Button(QStringLiteral("DPI_10"))->click();
    QToolButton* button = MacroButton(name);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton); // binds the macro to row 7
    QVERIFY(P().Button(QStringLiteral("Button7"))->text().endsWith(name));
    Find<QScrollArea>(P().page.get(), QStringLiteral("scrollArea_7"))->verticalScrollBar()->setValue(0);

    ClickRow(QStringLiteral("Button7"));

    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_5"));
    const QStringList rows = RowsInView(QStringLiteral("scrollArea_7"));
    QVERIFY2(NoneCut(rows) && rows.contains(name), qPrintable(rows.join(QLatin1Char(' '))));
}

void ButtonRowsTest::categoryListsOpenOnWholeRows_data()
{
    QTest::addColumn<QString>("category"); // the main list's button
    QTest::addColumn<QString>("list");     // the list it opens
    QTest::addColumn<int>("macros");
    QTest::newRow("DPI lock") << "DPI_4"
                              << "scrollArea_10" << 0;
    QTest::newRow("DPI switch") << "DPI_7"
                                << "scrollArea_9" << 0;
    QTest::newRow("light switch") << "DPI_9"
                                  << "scrollArea_8" << 0;
    QTest::newRow("horizontal wheel") << "DPI_11"
                                      << "scrollArea_6" << 0;
    QTest::newRow("multimedia") << "DPI_12"
                                << "scrollArea_3" << 0;
    QTest::newRow("vertical wheel") << "DPI_13"
                                    << "scrollArea_12" << 0;
    QTest::newRow("macro, 8 macros") << "DPI_10"
                                     << "scrollArea_7" << 8;
    QTest::newRow("macro, 20 macros") << "DPI_10"
                                      << "scrollArea_7" << 20;
}

// A category clicked in the open chooser shows its list on whole rows.
void ButtonRowsTest::categoryListsOpenOnWholeRows()
{
    QFETCH(QString, category);
    QFETCH(QString, list);
    QFETCH(int, macros);
    if (macros > 0)
        MakeMacros(macros);
    Assign(QStringLiteral("Button7"), QStringLiteral("RightKey_3"));
    ClickRow(QStringLiteral("Button7"));
    QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page_2"));

    P().Button(category)->click();

    const QStringList rows = RowsInView(list);
    QVERIFY2(!rows.isEmpty() && NoneCut(rows), qPrintable(rows.join(QLatin1Char(' '))));
}

QTEST_MAIN(ButtonRowsTest)
#include "tst_buttons_rows.moc"
