// Row markers select and scroll to a key row; rows open the chooser, categories switch its
// list, a press on the page outside it closes it or clears the rows; nothing is written.

#include "ButtonPageSupport.h"
#include "CallLog.h"

#include "device/PostMsg.h"

#include "HIDUsb.h"
#include "SimBus.h"

#include <QButtonGroup>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

using namespace buttontest;
using kvtest::TestEnvironment;

namespace {

// Form order, so index n - 1 holds row n: marker 3 is checked against kRows.at(2), "BackKey".
// CheckedRows also reports in this order, so a reordering breaks the marker test.
const QStringList kRows = {"FireKey",  "RightKey", "BackKey",  "StartPause", "TopMusic", "BackMusic",
                           "Button7",  "Button8",  "Button9",  "Button10",   "Button11", "Button12",
                           "Button13", "Button14", "Button15", "Button16"};

} // namespace

// Drives a real, shown page over the simulated bus. Each test puts the page into a state with
// OpenState or a click, then reads it back through the helpers: CheckedRows for the selected rows,
// Current for the visible page of a stack, RowScrollBar for position and style. "stackedWidget"
// shows "page" while the chooser is closed and "page_2" while it is open; "stackedWidget_2" holds
// the chooser's lists, with "page_9" as the category list.
class ButtonNavigationTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void markerSelectsRowAndScrolls_data();
    void markerSelectsRowAndScrolls();
    void markerOnTheFormDoesNotScroll();
    void rowOpensChooser_data();
    void rowOpensChooser();
    void categoryOpensList_data();
    void categoryOpensList();
    void pressOutsideChooser_data();
    void pressOutsideChooser();
    void pressOnPicturePassesThrough();
    void raiseOrder();
    void unreachableSlots();

private:
    QStringList CheckedRows() const;
    QString Current(const char* stack) const;
    QScrollBar* RowScrollBar() const;
    void OpenState(const QString& state);

    // One environment serves every test of the class. It is declared before m_page and so is
    // destroyed after it, which keeps it alive for as long as a page can exist.
    TestEnvironment m_env{TestEnvironment::ForSession()};
    PagePtr m_page;
};

// Configuration, globals and bus are reset before the page is built, so the page starts from the
// same state in each test. The call log is cleared last, so calls made while the page was built
// and shown do not count in the tests' checks of the log.
void ButtonNavigationTest::init()
{
    m_env.UseConfig(QString());
    kvtest::ResetGlobals();
    QVERIFY(m_env.ResetBus());
    m_page = NewPage();
    m_page->show();
    // The tests click by position and ask isVisible, so the window must be on screen and laid out
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    hidusb::SimBus::clearLog();
}

void ButtonNavigationTest::cleanup()
{
    m_page.reset();
    // Destroying the page must also have cleared the global worker; a leftover one would reach
    // into the next test.
    QVERIFY(!g_worker);
}

// Collects every checked row, not just the first, so comparing with a one-name list also proves
// that the other fifteen are unchecked.
QStringList ButtonNavigationTest::CheckedRows() const
{
    QStringList checked;
    for (const QString& name : kRows)
        if (Find<QToolButton>(m_page.get(), name)->isChecked())
            checked << name;
    return checked;
}

// Compares by object name rather than index, so the expected values do not depend on the order of
// pages in the form.
QString ButtonNavigationTest::Current(const char* stack) const
{
    return Find<QStackedWidget>(m_page.get(), QLatin1String(stack))->currentWidget()->objectName();
}

QScrollBar* ButtonNavigationTest::RowScrollBar() const
{
    return Find<QScrollArea>(m_page.get(), "scrollArea_11")->verticalScrollBar();
}

// "closed", "rows" (category list open on row 2) or a list page name (opened by its category).
void ButtonNavigationTest::OpenState(const QString& state)
{
    if (state == QLatin1String("closed"))
        return;
    // The row comes first because it opens the chooser that the category belongs to. click() needs
    // no visible button or position, so this also works for a category the form hides.
    Find<QToolButton>(m_page.get(), "RightKey")->click();
    if (state != QLatin1String("rows"))
        Find<QToolButton>(m_page.get(), state)->click();
}

void ButtonNavigationTest::markerSelectsRowAndScrolls_data()
{
    QTest::addColumn<int>("marker");
    QTest::addColumn<int>("position");
    // Scroll position expected for markers 1 to 16. Steps are 20 up to marker 12 (220) and then
    // uneven: marker 13 gives positions[12] = 260, marker 16 gives 360.
    const int positions[16] = {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 260, 280, 320, 360};
    for (int n = 1; n <= 16; ++n)
        QTest::addRow("marker %d", n) << n << positions[n - 1];
}

void ButtonNavigationTest::markerSelectsRowAndScrolls()
{
    QFETCH(int, marker);
    QFETCH(int, position);
    // The form's rows fit their area; a taller list shows where the marker scrolls it.
    Find(m_page.get(), "scrollAreaWidgetContents_11")->setFixedHeight(800);
    // Starts from another row, so the check shows that the selection moved. Marker 3 selects
    // "BackKey" itself, hence "FireKey" for that one.
    Find<QToolButton>(m_page.get(), marker == 3 ? "FireKey" : "BackKey")->setChecked(true);
    // A spy records only what is emitted after it is made, so it must exist before the click.
    QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);

    auto* button = Find<QToolButton>(m_page.get(), QStringLiteral("Number%1").arg(marker));
    if (marker <= 6)
        QTest::mouseClick(button, Qt::LeftButton); // markers 7 to 16 lie outside the picture
    else
        button->click();

    QCOMPARE(CheckedRows(), QStringList({kRows.at(marker - 1)}));
    QCOMPARE(RowScrollBar()->value(), position);
    QCOMPARE(Current("stackedWidget"), QStringLiteral("page"));
    // The marker works as a push button: the row keeps the selection, the marker does not.
    QVERIFY(!button->isChecked());
    QCOMPARE(offline.count(), 1); // no mouse selected: the notice is asked for, the row still selected
    // Selecting a row is a matter of the page alone: no logged call since init may have "Protocol"
    // in its name.
    QVERIFY(kvtest::CalledFunctions().filter(QStringLiteral("Protocol")).isEmpty());
}

// Counterpart of the test above with the form's own height. Marker 16 scrolls a tall list to 360,
// but here the bar's maximum is 0, so the value stays at 0 while the row is still selected.
void ButtonNavigationTest::markerOnTheFormDoesNotScroll()
{
    Find<QToolButton>(m_page.get(), "Number16")->click();
    QCOMPARE(CheckedRows(), QStringList({"Button16"}));
    QCOMPARE(RowScrollBar()->maximum(), 0);
    QCOMPARE(RowScrollBar()->value(), 0);
}

void ButtonNavigationTest::rowOpensChooser_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("scrollBarSheet");
    // With the chooser open, row 1 keeps the row list's scroll bar at 10 px; the other rows tried
    // here shrink it to 0 px. Closing the chooser gives the 10 px back, as pressOutsideChooser
    // checks.
    QTest::newRow("row 1") << "FireKey"
                           << "QScrollBar {width:10px;}";
    QTest::newRow("row 2") << "RightKey"
                           << "QScrollBar {width:0px;}";
    QTest::newRow("row 6") << "BackMusic"
                           << "QScrollBar {width:0px;}";
}

void ButtonNavigationTest::rowOpensChooser()
{
    QFETCH(QString, row);
    QFETCH(QString, scrollBarSheet);
    auto* button = Find<QToolButton>(m_page.get(), row);
    // A second row with the left button: the only left-button row would keep the chooser closed.
    Find<QToolButton>(m_page.get(), "Button16")->setText(Find<QToolButton>(m_page.get(), "LeftKey_3")->text());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(CheckedRows(), QStringList({row}));
    QCOMPARE(Current("stackedWidget"), QStringLiteral("page_2"));
    QCOMPARE(Current("stackedWidget_2"), QStringLiteral("page_9"));
    QCOMPARE(RowScrollBar()->styleSheet(), scrollBarSheet);
    // The open chooser lies above the rows.
    const QObjectList siblings = Find(m_page.get(), "groupBox")->children();
    // Qt keeps child widgets in stacking order and moves a raised one to the end of children(), so
    // the last child is the topmost.
    QCOMPARE(siblings.last()->objectName(), QStringLiteral("stackedWidget"));
}

void ButtonNavigationTest::categoryOpensList_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("list");
    QTest::newRow("DPI lock") << "DPI_4"
                              << "page_8";
    QTest::newRow("DPI switch") << "DPI_7"
                                << "page_7";
    QTest::newRow("light switches (hidden)") << "DPI_9"
                                             << "page_6";
    QTest::newRow("horizontal wheel") << "DPI_11"
                                      << "page_4";
    QTest::newRow("multimedia") << "DPI_12"
                                << "page_3";
    QTest::newRow("vertical wheel") << "DPI_13"
                                    << "page_10";
}

void ButtonNavigationTest::categoryOpensList()
{
    QFETCH(QString, category);
    QFETCH(QString, list);
    OpenState(QStringLiteral("rows"));
    auto* button = Find<QToolButton>(m_page.get(), category);
    // A simulated mouse click needs a visible target, so the hidden light switch category is
    // triggered by click() instead.
    if (button->isVisible())
        QTest::mouseClick(button, Qt::LeftButton);
    else
        button->click();
    QCOMPARE(Current("stackedWidget_2"), list);
    QCOMPARE(Current("stackedWidget"), QStringLiteral("page_2"));
    // Changing the list must not lose the row that the chooser was opened for.
    QCOMPARE(CheckedRows(), QStringList({"RightKey"}));
    QVERIFY(button->isChecked());
    QCOMPARE(button->group()->checkedButton(), button);
    QVERIFY(kvtest::CalledFunctions().filter(QStringLiteral("Protocol")).isEmpty());
}

// "first" and "second" are the pages expected in "stackedWidget" and "stackedWidget_2" after the
// press, "rowChecked" whether "RightKey" stays selected. In these rows just a single left press
// has an effect: outside the chooser it closes it and clears the row, but inside the row list it
// keeps the row. So with "DPI_12" open, (300, 450) ends with no row and (160, 100) ends with
// "RightKey" still checked.
void ButtonNavigationTest::pressOutsideChooser_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("p");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("rowChecked");

    const int left = Qt::LeftButton, right = Qt::RightButton, middle = Qt::MiddleButton;
    // Points in the page's coordinates. What lies under one depends on the state: the chooser
    // covers (500, 450) when open, and a left press there changes nothing.
    const QPoint emptyRows(300, 450), rowList(160, 100), picture(300, 200), emptyList(500, 450);
    QTest::newRow("closed, right") << "closed" << right << emptyRows << false << "page"
                                   << "page_9" << true;
    QTest::newRow("closed, middle on picture") << "closed" << middle << picture << false << "page"
                                               << "page_9" << true;
    QTest::newRow("closed, left") << "closed" << left << emptyRows << false << "page"
                                  << "page_9" << false;
    QTest::newRow("closed, left in rows") << "closed" << left << rowList << false << "page"
                                          << "page_9" << true;
    QTest::newRow("closed, left on picture") << "closed" << left << picture << false << "page"
                                             << "page_9" << false;
    QTest::newRow("closed, double click") << "closed" << left << emptyRows << true << "page"
                                          << "page_9" << true;
    QTest::newRow("rows, right") << "rows" << right << emptyRows << false << "page_2"
                                 << "page_9" << true;
    QTest::newRow("rows, left") << "rows" << left << emptyRows << false << "page"
                                << "page_9" << false;
    QTest::newRow("rows, left in list") << "rows" << left << emptyList << false << "page_2"
                                        << "page_9" << true;
    QTest::newRow("sub-list, left") << "DPI_12" << left << emptyRows << false << "page"
                                    << "page_9" << false;
    QTest::newRow("sub-list, left in rows") << "DPI_12" << left << rowList << false << "page"
                                            << "page_9" << true;
    QTest::newRow("sub-list, middle") << "DPI_12" << middle << rowList << false << "page_2"
                                      << "page_3" << true;
}

void ButtonNavigationTest::pressOutsideChooser()
{
    QFETCH(QString, state);
    QFETCH(int, button);
    QFETCH(QPoint, p);
    QFETCH(bool, doubleClick);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, rowChecked);

    // Needed for the "closed" state, where OpenState does nothing. setChecked emits no clicked
    // signal, so the chooser stays shut.
    Find<QToolButton>(m_page.get(), "RightKey")->setChecked(true);
    OpenState(state);
    if (doubleClick) {
        // A bare double click, with no press before it: a left press at the same point would clear
        // the row and hide what the double click does.
        QMouseEvent event(QEvent::MouseButtonDblClick, p, m_page->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(m_page.get(), &event);
    } else {
        // Sent to the page itself, not to the child under the point, so the page has to work out
        // from the position what was hit.
        QTest::mousePress(m_page.get(), Qt::MouseButton(button), {}, p);
        QTest::mouseRelease(m_page.get(), Qt::MouseButton(button), {}, p);
    }
    QCOMPARE(Current("stackedWidget"), first);
    QCOMPARE(Current("stackedWidget_2"), second);
    QCOMPARE(CheckedRows(), rowChecked ? QStringList({"RightKey"}) : QStringList());
    // The width is checked where an open chooser was closed; in the "closed" state no row was
    // clicked, so none was set.
    if (first == QLatin1String("page") && state != QLatin1String("closed"))
        QCOMPARE(RowScrollBar()->styleSheet(), QStringLiteral("QScrollBar {width:10px;}"));
}

// A press on the plain picture is not taken there and reaches the page.
void ButtonNavigationTest::pressOnPicturePassesThrough()
{
    OpenState(QStringLiteral("DPI_4"));
    // Makes sure a row is selected first, or the empty list expected after the press would prove
    // nothing.
    QCOMPARE(CheckedRows(), QStringList({"RightKey"}));
    QTest::mouseClick(Find(m_page.get(), "widget"), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(CheckedRows(), QStringList());
    QCOMPARE(Current("stackedWidget"), QStringLiteral("page"));
    QCOMPARE(Current("stackedWidget_2"), QStringLiteral("page_9"));
}

// Switching the stack's page must by itself restack the two widgets, without a click on a row: the
// chooser above the rows on index 1, the rows above the chooser on index 0.
void ButtonNavigationTest::raiseOrder()
{
    QWidget* rows = Find(m_page.get(), "scrollArea_11");
    auto* chooser = Find<QStackedWidget>(m_page.get(), "stackedWidget");
    // A reference, not a copy: it follows the live child list, so both checks see the order after
    // the latest switch.
    const QObjectList& siblings = Find(m_page.get(), "groupBox")->children();
    chooser->setCurrentIndex(1);
    QVERIFY(siblings.indexOf(chooser) > siblings.indexOf(rows));
    chooser->setCurrentIndex(0);
    QVERIFY(siblings.indexOf(rows) > siblings.indexOf(chooser));
}

// Calls the slots directly instead of through their buttons. The last one must turn Mode from 0 to
// 1 and make exactly one dongle call; init emptied the log, so the count starts at zero.
void ButtonNavigationTest::unreachableSlots()
{
    m_page->on_Back_clicked();
    QCOMPARE(Current("stackedWidget_2"), QStringLiteral("page_4"));
    m_page->on_MultiMedia_clicked();
    QCOMPARE(Current("stackedWidget_2"), QStringLiteral("page_3"));
    g_dongleRgb->Mode = 0;
    m_page->on_pushButton_clicked();
    QCOMPARE(g_dongleRgb->Mode, static_cast<unsigned char>(1));
    QCOMPARE(kvtest::CallsOf(QStringLiteral("UsbFinderC_Set4KDongleRGB")).size(), 1);
}

// Creates the QApplication before the test object, then runs init and cleanup around every data
// row, so no two rows share a page.
QTEST_MAIN(ButtonNavigationTest)
#include "tst_buttons_navigation.moc"
