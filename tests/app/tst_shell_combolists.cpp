// The drop-down lists of the program's combo boxes, each opened for the first time as a
// user opens it: rows 25 px apart as the pages' combo sheet sets them, no more rows at once
// than the box allows, a window that fits them, and where the list is longer a scroll bar that
// Qt draws under the page's sheets, with none of its own.

#include "QtDrawn.h"
#include "tst_shell_pages.h"

#include "widgets/MyConmboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListView>
#include <QScrollBar>
#include <QStyleOptionComboBox>

using namespace shelltest;

namespace {

constexpr int RowHeight = 25;     // QComboBox QAbstractItemView::item{height:25px;}
constexpr int QtDefaultRows = 10; // a box that sets no limit

// Whether the widget is one of the arrows Qt puts on a list shown like a menu.
bool IsScrollArrow(const QWidget* widget)
{
    return widget->inherits("QComboBoxPrivateScroller") && widget->isVisible();
}

} // namespace

class TstShellComboLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listOpensWithItsRowsAndLimit_data();
    void listOpensWithItsRowsAndLimit();
    void onlyTheProgramsBoxesOpenLists();

private:
    StartedProgram program_;
};

void TstShellComboLists::initTestCase()
{
    QVERIFY(program_.Start());
}

void TstShellComboLists::listOpensWithItsRowsAndLimit_data()
{
    QTest::addColumn<QString>("page"); // "home", or the navigation button and the page's class
    QTest::addColumn<QString>("box");  // its name, after the names of the panels around it
    QTest::addColumn<int>("limit");    // the most rows the box shows at once
    QTest::newRow("home language") << "home"
                                   << "comboBox" << 5;
    QTest::newRow("profile") << "ButtonMain/Buttoninterface"
                             << "ProjectChoose" << QtDefaultRows;
    QTest::newRow("key debounce") << "ButtonMain/Buttoninterface"
                                  << "Debunce" << QtDefaultRows;
    QTest::newRow("DPI stage count") << "SensorButton/Sensor"
                                     << "ChooseEvent" << 5;
    QTest::newRow("sensor mode") << "SensorButton/Sensor"
                                 << "ModelChoose" << QtDefaultRows;
    QTest::newRow("sensor sleep time") << "SensorButton/Sensor"
                                       << "PerformanceOpen" << 5;
    QTest::newRow("lift-off distance") << "SensorButton/Sensor"
                                       << "LOD" << QtDefaultRows;
    QTest::newRow("insert event") << "MacroButton/Macro"
                                  << "ChooseEvent" << 5;
    QTest::newRow("DPI light effect") << "LightsButton/LampLight"
                                      << "Model" << 5;
    QTest::newRow("mouse light effect") << "LightsButton/LampLight"
                                        << "LightMod" << 5;
    QTest::newRow("receiver LED 1") << "LightsButton/LampLight"
                                    << "LightMod_3" << 5;
    QTest::newRow("receiver LED 2") << "LightsButton/LampLight"
                                    << "LightMod_4" << 5;
    QTest::newRow("receiver LED 3") << "LightsButton/LampLight"
                                    << "LightMod_5" << 5;
    QTest::newRow("advanced sleep time") << "Advanced/Advanced"
                                         << "StopClose" << 15;
    QTest::newRow("settings language") << "FormSetting/FormSetting"
                                       << "comboBox" << 5;
    // Boxes that the default model does not show: each list as its page would open it.
    QTest::newRow("key release debounce") << "ButtonMain/Buttoninterface"
                                          << "DebunceRelease" << 5;
    QTest::newRow("wheel debounce") << "ButtonMain/Buttoninterface"
                                    << "WheelDebunce" << 5;
    QTest::newRow("receiver light bar effect") << "LightsButton/LampLight"
                                               << "LightMod_2" << 5;
    QTest::newRow("touch key") << "Advanced/Advanced"
                               << "TouchKeySetTab/comboBoxRL" << QtDefaultRows;
    QTest::newRow("touch key trigger point") << "Advanced/Advanced"
                                             << "TouchKeySetTab/comboBox" << 5;
    QTest::newRow("touch key rapid trigger") << "Advanced/Advanced"
                                             << "TouchKeySetTab/comboBox_2" << 5;
    QTest::newRow("touch key vibration") << "Advanced/Advanced"
                                         << "TouchKeySetTab/comboBox_3" << 5;
}

// Each list is opened here for the first time in the run, as the user first opens it.
void TstShellComboLists::listOpensWithItsRowsAndLimit()
{
    QFETCH(QString, page);
    QFETCH(QString, box);
    QFETCH(int, limit);
    QWidget* shown = program_.ShowPage(page);
    QVERIFY(shown);
    const QStringList path = box.split(QLatin1Char('/'));
    for (const QString& panel : path.mid(0, path.size() - 1)) {
        shown = shown->findChild<QWidget*>(panel);
        QVERIFY(shown);
    }
    auto* combo = shown->findChild<QComboBox*>(path.last());
    QVERIFY(combo);
    QVERIFY(combo->count() > 1);
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QWidget* popup = list->window();
    QVERIFY(QTest::qWaitForWindowExposed(popup));

    // Rows the box hides (the sensor mode list's corded mode, without a cable) take no room.
    auto* rows = qobject_cast<QListView*>(list);
    QVERIFY(rows);
    int listed = 0;
    int top = 0;
    for (int row = 0; row < combo->count(); ++row) {
        if (rows->isRowHidden(row))
            continue;
        const QRect item = list->visualRect(combo->model()->index(row, 0));
        if (listed == 0)
            top = item.top();
        QCOMPARE(item.height(), RowHeight);
        QCOMPARE(item.top() - top, listed++ * RowHeight);
    }
    QCOMPARE(list->viewport()->height(), qMin(listed, limit) * RowHeight);
    const QList<QWidget*> parts = popup->findChildren<QWidget*>();
    QVERIFY(std::none_of(parts.begin(), parts.end(), IsScrollArrow));

    // Longer lists scroll with the bar Qt draws there: the same as a bar of Qt's beside it.
    QScrollBar* bar = list->verticalScrollBar();
    QCOMPARE(bar->isVisible(), listed > limit);
    if (bar->isVisible()) {
        QVERIFY2(bar->styleSheet().isEmpty(), qPrintable(bar->styleSheet()));
        QScrollBar qts(Qt::Vertical, bar->parentWidget());
        qts.setRange(bar->minimum(), bar->maximum());
        qts.setPageStep(bar->pageStep());
        qts.setValue(bar->value());
        qts.setGeometry(bar->geometry());
        const QRect differ = kvtest::Difference(bar->grab().toImage(), qts.grab().toImage());
        QVERIFY2(differ.isNull(),
                 qPrintable(QStringLiteral("the bar differs from Qt's at ") + kvtest::Describe(differ)));
    }
    combo->hidePopup();
}

// Qt's own combo boxes (the file dialogs') keep the platform's menu, with its small icons.
void TstShellComboLists::onlyTheProgramsBoxesOpenLists()
{
    const auto opensMenu = [](QComboBox* box) {
        box->ensurePolished();
        QStyleOptionComboBox option;
        option.initFrom(box);
        return box->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, box) != 0;
    };
    QComboBox qts;
    MyConmboBox programs;
    QVERIFY(opensMenu(&qts));
    QVERIFY(!opensMenu(&programs));
}

QTEST_MAIN(TstShellComboLists)
#include "tst_shell_combolists.moc"
