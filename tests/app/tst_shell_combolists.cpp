// The drop-down lists of the program's combo boxes, each opened for the first time as a
// user opens it: rows 25 px apart as the pages' combo sheet sets them, no more rows at once
// than the box allows, a window that fits them, and a dark scroll bar where the list is longer.

#include "tst_shell_support.h"

#include "app/ApplicationTheme.h"
#include "app/Dialog.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "app/ProgramStart.h"
#include "app/mytoolButtonEnter.h"
#include "device/GlobalState.h"
#include "widgets/MyConmboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QToolButton>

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
    void cleanupTestCase();
    void listOpensWithItsRowsAndLimit_data();
    void listOpensWithItsRowsAndLimit();
    void onlyTheProgramsBoxesOpenLists();

private:
    QWidget* ShowPage(const QString& page);

    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<ProgramStart> start_;
};

void TstShellComboLists::initTestCase()
{
    env_ = std::make_unique<TestEnvironment>(TestEnvironment::ForHome());
    QVERIFY(env_->ResetBus());
    env_->registry.setValue(g_mouseDriveTestKey, QStringLiteral("MouseVer103"), QStringLiteral("v1.06"));
    PrepareUserFolders();
    ApplyApplicationTheme(); // as the program does before it starts
    start_ = std::make_unique<ProgramStart>();
    QCOMPARE(start_->Start(), ProgramStart::Outcome::WindowShown);
    QVERIFY(QTest::qWaitForWindowExposed(start_->Window()));
}

void TstShellComboLists::cleanupTestCase()
{
    start_.reset();
    qApp->setStyleSheet(QString());
    env_.reset();
}

// The home page, or the device page's page shown by its navigation button (the tile clicked
// the first time), with the session up.
QWidget* TstShellComboLists::ShowPage(const QString& page)
{
    DialogMain* window = start_->Window();
    if (page == QLatin1String("home"))
        return window->HomePage();
    if (!window->DevicePage()->isVisible()) {
        if (g_homeTileButtons.isEmpty())
            return nullptr;
        QTest::mouseClick(g_homeTileButtons.first(), Qt::LeftButton);
        auto* mouseVersion = window->DevicePage()->findChild<QLabel*>(QStringLiteral("MouseValue"));
        if (!QTest::qWaitFor([mouseVersion] { return mouseVersion->text() == QLatin1String("v1.06"); }, 10000)
            || !QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000))
            return nullptr;
    }
    const QStringList parts = page.split(QLatin1Char('/'));
    auto* button = window->DevicePage()->findChild<QToolButton*>(parts.at(0));
    if (!button)
        return nullptr;
    button->click(); // hidden navigation buttons included, as the program's own pages do
    auto* stack = window->DevicePage()->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetDialog"));
    return stack->currentWidget()->inherits(parts.at(1).toLatin1().constData()) ? stack->currentWidget() : nullptr;
}

void TstShellComboLists::listOpensWithItsRowsAndLimit_data()
{
    QTest::addColumn<QString>("page"); // "home", or the navigation button and the page's class
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("limit"); // the most rows the box shows at once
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
}

// Each list is opened here for the first time in the run, as the user first opens it.
void TstShellComboLists::listOpensWithItsRowsAndLimit()
{
    QFETCH(QString, page);
    QFETCH(QString, box);
    QFETCH(int, limit);
    QWidget* shown = ShowPage(page);
    QVERIFY(shown);
    auto* combo = shown->findChild<QComboBox*>(box);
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

    // Longer lists scroll with the pages' dark bar, not the platform's light one.
    QScrollBar* bar = list->verticalScrollBar();
    QCOMPARE(bar->isVisible(), listed > limit);
    if (bar->isVisible()) {
        const QImage drawn = bar->grab().toImage();
        const QColor track = drawn.pixelColor(drawn.width() / 2, drawn.height() - 2);
        QVERIFY2(qGray(track.rgb()) < 60, qPrintable(track.name()));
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
