// Every control a user can reach takes a click at its centre and nothing ends the program: on
// the home page, the device page's header and each of its pages (the chooser's lists open),
// lists opened and a row picked, and in every dialog the clicks open, whose own controls are
// clicked in turn before the dialog is left by Cancel or Escape. No dialog is left waiting and
// every file the program wrote reads back.

#include "tst_e2e_users.h"
#include "tst_shell_pages.h"

#include "platform/AutoStart.h"
#include "platform/DesktopCommands.h"

#include "SimBus.h"

#include <QHash>
#include <QSet>

using namespace shelltest;

namespace {

// Buttons that close or answer a dialog: clicked after the dialog's other controls.
bool EndsTheDialog(const QWidget* control)
{
    const QString name = control->objectName();
    return name.contains(QLatin1String("Close")) || name.startsWith(QLatin1String("NewHong"))
           || name.contains(QLatin1String("Cancel")) || qobject_cast<QDialogButtonBox*>(control->parentWidget());
}

// Qt's own dialogs (file, colour, message) are only left: their controls are Qt's.
bool IsStockDialog(const QWidget* modal)
{
    return qobject_cast<const QFileDialog*>(modal) || qobject_cast<const QMessageBox*>(modal)
           || modal->inherits("QColorDialog");
}

// Each modal dialog that opens gets a click on each of its controls, one per tick (a click
// may open a dialog of its own, which is served first), the first time its kind opens; then
// it is left as a user leaves it.
class DialogExplorer {
public:
    DialogExplorer()
        : ticker_(30, [this] { Tick(); })
    {
        ticker_.Start();
    }
    QStringList Explored() const { return explored_.values(); }

private:
    void Tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (!queues_.contains(modal)) {
            QList<QPointer<QWidget>> queue;
            const QString kind = QLatin1String(modal->metaObject()->className());
            if (!IsStockDialog(modal) && !explored_.contains(kind)) {
                explored_.insert(kind);
                QList<QWidget*> controls = usertest::VisibleControls(modal, nullptr);
                std::stable_partition(controls.begin(), controls.end(),
                                      [](const QWidget* control) { return !EndsTheDialog(control); });
                for (QWidget* control : controls)
                    queue << control;
            }
            queues_.insert(modal, queue);
            tries_.insert(modal, 0);
        }
        QList<QPointer<QWidget>>& queue = queues_[modal];
        while (!queue.isEmpty()) {
            QPointer<QWidget> control = queue.takeFirst();
            if (control && control->isVisible() && control->isEnabled()) {
                usertest::ClickCentre(control, 1);
                return;
            }
        }
        int& tries = tries_[modal];
        usertest::LeaveModal(modal, tries++ > 0);
    }

    usertest::Ticker ticker_;
    QSet<QString> explored_;
    QHash<QWidget*, QList<QPointer<QWidget>>> queues_;
    QHash<QWidget*, int> tries_;
};

} // namespace

class TstE2eClickAll : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyControlTakesAClick_data();
    void everyControlTakesAClick();
    void filesReadBack();

private:
    QWidget* Show(const QString& page, const QStringList& opens);

    platform::RecordingDesktopCommands desktop_;
    platform::RecordingAutoStart autoStart_;
    std::unique_ptr<StartedProgram> program_;
    std::unique_ptr<DialogExplorer> explorer_;
};

void TstE2eClickAll::initTestCase()
{
    platform::DesktopCommands::setInstanceForTesting(&desktop_);
    platform::AutoStart::setInstanceForTesting(&autoStart_);
    program_ = std::make_unique<StartedProgram>();
    QVERIFY(program_->Start());
    // A macro to choose on the macro page and in the button page's list.
    QFile macro(platform::AppPaths::userPath(QStringLiteral("usersetting/MacroPage/clicked.ini")));
    QVERIFY(macro.open(QIODevice::WriteOnly) && macro.write("1\n") == 2);
    macro.close();
    hidusb::UpgradeOutcome fast;
    fast.stepDelayMs = 20;
    hidusb::SimBus::setUpgradeOutcome(fast);
    QObject::disconnect(program_->Window(), &QDialog::finished, qApp, nullptr);
    explorer_ = std::make_unique<DialogExplorer>();
}

void TstE2eClickAll::cleanupTestCase()
{
    explorer_.reset();
    program_.reset();
    platform::AutoStart::setInstanceForTesting(nullptr);
    platform::DesktopCommands::setInstanceForTesting(nullptr);
}

// The page shown as the user reaches it, and the buttons `opens` of it clicked.
QWidget* TstE2eClickAll::Show(const QString& page, const QStringList& opens)
{
    DialogMain* window = program_->Window();
    if (!window->isVisible() && !kvtest::ShowActive(window)) // back from the tray
        return nullptr;
    QWidget* shown = page == QLatin1String("header") ? program_->ShowPage(QStringLiteral("PreButton/PreVier"))
                                                     : program_->ShowPage(page);
    if (shown && page == QLatin1String("header"))
        shown = window->DevicePage();
    for (const QString& name : opens) {
        QWidget* control = shown ? shown->findChild<QWidget*>(name) : nullptr;
        if (!control)
            return nullptr;
        if (auto* list = qobject_cast<QAbstractItemView*>(control)) // its first entry
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(0, 0)).center());
        else
            usertest::ClickCentre(control);
    }
    return shown;
}

void TstE2eClickAll::everyControlTakesAClick_data()
{
    // (The summary page shows no control of its own: the header's row shows it.)
    QTest::addColumn<QString>("page");      // "home", "header" or "<navigation button>/<page class>"
    QTest::addColumn<QStringList>("opens"); // buttons (or a list's first entry) of the page clicked first
    QTest::newRow("home") << "home" << QStringList();
    QTest::newRow("device page header") << "header" << QStringList();
    QTest::newRow("buttons") << "ButtonMain/Buttoninterface" << QStringList();
    QTest::newRow("buttons, function chooser") << "ButtonMain/Buttoninterface" << QStringList{"RightKey"};
    for (const char* category : {"DPI_4", "DPI_7", "DPI_11", "DPI_12", "DPI_13", "DPI_10"})
        QTest::addRow("buttons, function list %s", category)
            << "ButtonMain/Buttoninterface" << QStringList{"RightKey", category};
    QTest::newRow("sensor") << "SensorButton/Sensor" << QStringList();
    QTest::newRow("macros") << "MacroButton/Macro" << QStringList();
    QTest::newRow("macros, a macro chosen") << "MacroButton/Macro" << QStringList{"listWidgetHong"};
    QTest::newRow("lighting") << "LightsButton/LampLight" << QStringList();
    QTest::newRow("advanced") << "Advanced/Advanced" << QStringList();
    QTest::newRow("settings") << "FormSetting/FormSetting" << QStringList();
}

void TstE2eClickAll::everyControlTakesAClick()
{
    QFETCH(QString, page);
    QFETCH(QStringList, opens);
    QWidget* shown = Show(page, opens);
    QVERIFY(shown);
    // The header is the device page without the page it shows.
    auto* pages = program_->Window()->DevicePage()->findChild<QWidget*>(QStringLiteral("stackedWidgetDialog"));
    QList<QPointer<QWidget>> controls;
    for (QWidget* control : usertest::VisibleControls(shown, program_->Window()))
        if (page != QLatin1String("header") || !pages->isAncestorOf(control))
            controls << control;
    QVERIFY(!controls.isEmpty());
    int clicked = 0;
    for (const QPointer<QWidget>& control : controls) {
        // A click before went home, to another page, or closed the list: the row's state again.
        if (control && !control->isVisible())
            QVERIFY2(Show(page, opens) == shown, qPrintable(page));
        if (!control || !control->isVisible() || !control->isEnabled())
            continue; // a click before hid it for good
        usertest::ClickCentre(control, 1);
        ++clicked;
        QCoreApplication::processEvents();
    }
    QVERIFY(clicked > 0);
    // A recording the clicks started holds the page: it is stopped as a user stops it.
    auto* stop = program_->Window()->DevicePage()->findChild<QAbstractButton*>(QStringLiteral("StopRecord"));
    if (stop->isVisible() && stop->isEnabled())
        usertest::ClickCentre(stop);
    // Windows opened without holding the program (the colour dialog) are left too.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top != program_->Window() && qobject_cast<QDialog*>(top))
            usertest::LeaveModal(top, true);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
    QVERIFY(kvtest::Settle());
    QVERIFY(program_->Window()->isVisible());
}

// What the clicks wrote reads back with the program's own readers.
void TstE2eClickAll::filesReadBack()
{
    // Going home writes the device image.
    DialogMain* window = program_->Window();
    if (window->DevicePage()->isVisible())
        usertest::ClickCentre(window->DevicePage()->findChild<QToolButton*>(QStringLiteral("UpArrow")));
    QTRY_VERIFY(window->HomePage()->isVisible());
    const QStringList refused = usertest::UnreadableUserFiles();
    QVERIFY2(refused.isEmpty(), qPrintable(refused.join(QLatin1Char('\n'))));
    qInfo("dialogs explored: %s", qPrintable(explorer_->Explored().join(QStringLiteral(", "))));
}

QTEST_MAIN(TstE2eClickAll)
#include "tst_e2e_clickall.moc"
