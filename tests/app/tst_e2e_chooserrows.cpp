// Every function the button page's chooser offers, given to a key row as a user gives it (the
// row clicked, the category, the function, the dialog answered), reaches the mouse; a click
// on the row again opens the chooser on it: the category's list shown, the function checked.
// Every way out of a choice that writes nothing (a dialog's Cancel, Escape or close button, a
// write the mouse does not take) leaves the function the key still holds checked.

#include "tst_e2e_support.h"
#include "tst_e2e_users.h"

#include "device/DeviceOnline.h"
#include "device/Worker.h"
#include "pages/buttons/GroupKey.h"
#include "pages/macro/MacroFile.h"

#include <QCheckBox>
#include <QStackedWidget>

using namespace shelltest;

namespace {

const QString kMacro = QStringLiteral("chosen");

// The key of the row the functions are given to (row 2, the right button at first).
constexpr int kKey = 1;

} // namespace

class TstE2eChooserRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void rowOpensChooserOnItsFunction_data();
    void rowOpensChooserOnItsFunction();
    void wayOutShowsTheHeldFunction_data();
    void wayOutShowsTheHeldFunction();

private:
    QAbstractButton* Button(const QString& name) const { return page_->findChild<QAbstractButton*>(name); }
    QString Shown(const char* stack) const
    {
        return page_->findChild<QStackedWidget*>(QLatin1String(stack))->currentWidget()->objectName();
    }
    // A click as a user makes it; a button the model hides is pressed as the page's own code
    // presses it.
    void Press(QAbstractButton* button) const
    {
        if (button->isVisible())
            usertest::ClickCentre(button);
        else
            button->click();
    }

    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<ProgramStart> start_;
    std::unique_ptr<usertest::ModalWatchdog> watchdog_;
    Buttoninterface* page_ = nullptr;
};

void TstE2eChooserRows::initTestCase()
{
    env_ = std::make_unique<TestEnvironment>(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(*env_));
    QFile macro(platform::AppPaths::userPath(QStringLiteral("usersetting/MacroPage/") + kMacro + ".ini"));
    QVERIFY(QDir().mkpath(QFileInfo(macro).path()) && macro.open(QIODevice::WriteOnly));
    QVERIFY(macro.write(SerializeMacroFile(1, {{"B", false}, {"B", true}}, g_mouseButtonName)) > 0);
    macro.close();
    start_ = std::make_unique<ProgramStart>();
    DialogMain* window = StartAndClickTile(*start_);
    QVERIFY(window && NoUpdateDialog(window));
    watchdog_ = std::make_unique<usertest::ModalWatchdog>(3000); // a dialog no answer took
    usertest::ClickCentre(Child<QToolButton>(window->DevicePage(), "ButtonMain"));
    page_ = window->DevicePage()->findChild<Buttoninterface*>();
    QVERIFY(page_ && page_->isVisible());
}

void TstE2eChooserRows::cleanupTestCase()
{
    watchdog_.reset();
    start_.reset();
    env_.reset();
}

void TstE2eChooserRows::rowOpensChooserOnItsFunction_data()
{
    QTest::addColumn<QString>("row");      // the row button clicked
    QTest::addColumn<QString>("category"); // the main-list button that opens the function's list
    QTest::addColumn<QString>("function"); // the function's button ("" gives none: the mouse's own)
    QTest::addColumn<int>("type");         // what the mouse's key holds then
    QTest::addColumn<int>("value1");       // its first value; -1 is not compared
    QTest::addColumn<QString>("list");     // the page of the second level shown on the row's click
    QTest::addColumn<QString>("main");     // the main-list button checked then

    QTest::newRow("as the mouse holds it: row 6, DPI cycle") << "BackMusic"
                                                             << ""
                                                             << "" << 2 << 1 << "page_7"
                                                             << "DPI_7";
    const QString right = QStringLiteral("RightKey");
    const std::array<std::pair<const char*, int>, 5> mouseButtons = {
        {{"LeftKey_3", 1}, {"RightKey_3", 2}, {"MidKey", 4}, {"BackKey_2", 8}, {"ForWardKey", 16}}};
    for (const auto& [button, value] : mouseButtons)
        QTest::addRow("mouse button %s", button) << right << "" << button << 1 << value << "page_9" << button;
    QTest::newRow("report-rate switch") << right << ""
                                        << "DPI_2" << 7 << -1 << "page_9"
                                        << "DPI_2";
    QTest::newRow("profile switch (hidden)") << right << ""
                                             << "DPI_3" << 9 << -1 << "page_9"
                                             << "DPI_3";
    QTest::newRow("no function") << right << ""
                                 << "DPI_5" << 0 << -1 << "page_9"
                                 << "DPI_5";
    QTest::newRow("fire key") << right << ""
                              << "DPI_6" << 4 << -1 << "page_9"
                              << "DPI_6";
    QTest::newRow("key combination") << right << ""
                                     << "DPI_8" << 5 << -1 << "page_9"
                                     << "DPI_8";
    struct Listed {
        const char* category;
        const char* list;
        int type;
        std::vector<std::pair<const char*, int>> functions;
    };
    const std::vector<Listed> lists = {
        {"DPI_7", "page_7", 2, {{"VolumeUp_8", 1}, {"VolumeUp_9", 2}, {"VolumeUp_10", 3}}},
        {"DPI_11", "page_4", 3, {{"VolumeUp_2", 1}, {"VolumeDown_2", 2}}},
        {"DPI_13", "page_10", 11, {{"VolumeUp_14", 1}, {"VolumeDown_14", 2}}},
        {"DPI_9", "page_6", 8, {{"VolumeUp_4", 0}, {"VolumeUp_5", 1}, {"VolumeUp_6", 3}, {"VolumeUp_7", 4}}},
        {"DPI_4",
         "page_8",
         10,
         {{"VolumeUp_11", -1},
          {"VolumeUp_12", -1},
          {"VolumeUp_13", -1},
          {"VolumeUp_16", -1},
          {"VolumeUp_15", -1},
          {"VolumeUp_19", -1},
          {"VolumeUp_20", -1},
          {"VolumeUp_22", -1},
          {"VolumeUp_18", -1},
          {"VolumeUp_24", -1},
          {"VolumeUp_23", -1},
          {"VolumeUp_21", -1}}},
        {"DPI_12",
         "page_3",
         5,
         {{"Player", -1},
          {"StartPause_2", -1},
          {"BackMusic_2", -1},
          {"TopMusic_2", -1},
          {"Mute", -1},
          {"VolumeUp", -1},
          {"VolumeDown", -1},
          {"VolumeDown_4", -1},
          {"VolumeDown_5", -1},
          {"VolumeDown_6", -1},
          {"VolumeDown_3", -1},
          {"VolumeDown_8", -1},
          {"VolumeDown_9", -1},
          {"VolumeDown_7", -1},
          {"VolumeDown_10", -1},
          {"VolumeDown_12", -1},
          {"VolumeDown_13", -1},
          {"VolumeDown_11", -1}}},
        {"DPI_10", "page_5", 6, {{"macro", -1}}},
    };
    for (const Listed& listed : lists)
        for (const auto& [function, value] : listed.functions)
            QTest::addRow("%s: %s", listed.category, function)
                << right << listed.category << function << listed.type << value << listed.list << listed.category;
}

void TstE2eChooserRows::rowOpensChooserOnItsFunction()
{
    QFETCH(QString, row);
    QFETCH(QString, category);
    QFETCH(QString, function);
    QFETCH(int, type);
    QFETCH(int, value1);
    QFETCH(QString, list);
    QFETCH(QString, main);
    auto* rowButton = Child<QToolButton>(page_, row.toLatin1().constData());
    const int key = row == QLatin1String("BackMusic") ? 5 : kKey;

    QAbstractButton* chosen = nullptr;
    if (!function.isEmpty()) {
        usertest::ClickCentre(rowButton);
        QCOMPARE(Shown("stackedWidget"), QStringLiteral("page_2"));
        if (!category.isEmpty())
            Press(Button(category));
        if (function == QLatin1String("DPI_6")) {
            kvtest::AnswerNext(QStringLiteral("NewHong"));
        } else if (function == QLatin1String("DPI_8")) {
            kvtest::AnswerNextActive([](SmallDialog& dialog) {
                QTest::mouseClick(dialog.findChild<QCheckBox*>(QStringLiteral("Ctrl")), Qt::LeftButton);
                static_cast<GroupKey&>(dialog).KeyDown(0x41, QStringLiteral("A"));
                kvtest::ClickIn(&dialog, "NewHong");
            });
        }
        chosen = function == QLatin1String("macro") ? MacroChooserButton(page_, kMacro) : Button(function);
        QVERIFY2(chosen, qPrintable(function));
        Press(chosen);
        QCOMPARE(kvtest::PendingAnswers(), 0);
        QVERIFY(kvtest::Settle());
        const KeyAssignment held = hidusb::SimBus::mouseRecord(QStringLiteral("M1")).KeyAssignments[key];
        QCOMPARE(int(held.Type), type);
        if (value1 >= 0)
            QCOMPARE(int(held.Value1), value1);
    } else {
        QCOMPARE(int(g_flashData.KeyAssignments[key].Type), type);
        QCOMPARE(int(g_flashData.KeyAssignments[key].Value1), value1);
    }
    const QString label = rowButton->text();

    usertest::ClickCentre(rowButton);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(Shown("stackedWidget"), QStringLiteral("page_2"));
    QCOMPARE(Shown("stackedWidget_2"), list);
    QVERIFY2(Button(main)->isChecked(), qPrintable(main));
    if (function.isEmpty())
        chosen = Button(QStringLiteral("VolumeUp_8"));
    QVERIFY2(chosen->isChecked(), qPrintable(usertest::Name(chosen)));
    QCOMPARE(rowButton->text(), label);
    QVERIFY(rowButton->isChecked());

    // A press on the mouse picture closes the chooser.
    QTest::mouseClick(page_->findChild<QWidget*>(QStringLiteral("widget")), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(Shown("stackedWidget"), QStringLiteral("page"));
}

void TstE2eChooserRows::wayOutShowsTheHeldFunction_data()
{
    QTest::addColumn<QString>("heldCategory"); // what the key holds first: its main-list button
    QTest::addColumn<QString>("held");         // and its own button (the same for a main-list function)
    QTest::addColumn<QString>("category");     // the category tried ("" for a main-list function)
    QTest::addColumn<QString>("function");     // the function tried
    QTest::addColumn<QString>("way");          // how the choice ends without a write
    QTest::addColumn<bool>("staysOpen");       // the chooser stays open on the category list

    const QString lock = QStringLiteral("DPI_4");
    const QString lock200 = QStringLiteral("VolumeUp_12");
    for (const char* way : {"NewHong_2", "CloseButton", "Escape"})
        QTest::addRow("fire key dialog, %s", way) << lock << lock200 << ""
                                                  << "DPI_6" << way << true;
    for (const char* way : {"NewHong_2", "CloseButton"})
        QTest::addRow("key combination dialog, %s", way) << lock << lock200 << ""
                                                         << "DPI_8" << way << true;
    QTest::newRow("key combination refused") << lock << lock200 << ""
                                             << "DPI_8"
                                             << "away in the dialog" << true;
    QTest::newRow("fire key refused") << lock << lock200 << ""
                                      << "DPI_6"
                                      << "away in the dialog" << false;
    const QString right = QStringLiteral("RightKey_3");
    QTest::newRow("right button: fire key dialog, NewHong_2") << right << right << ""
                                                              << "DPI_6"
                                                              << "NewHong_2" << true;
    // The mouse away at the click: a write refused (the fire key opens no dialog).
    struct Tried {
        const char* name;
        const QString& heldCategory;
        const QString& held;
        const char* category;
        const char* function;
    };
    const std::vector<Tried> away = {
        {"fire key", lock, lock200, "", "DPI_6"},
        {"no function", lock, lock200, "", "DPI_5"},
        {"DPI lock 500", lock, lock200, "DPI_4", "VolumeUp_15"},
        {"wheel left", lock, lock200, "DPI_11", "VolumeUp_2"},
        {"multimedia", lock, lock200, "DPI_12", "VolumeUp"},
        {"macro", lock, lock200, "DPI_10", "macro"},
        {"right button: DPI lock 500", right, right, "DPI_4", "VolumeUp_15"},
        {"right button: DPI up", right, right, "DPI_7", "VolumeUp_9"},
        {"right button: wheel up", right, right, "DPI_13", "VolumeUp_14"},
        {"right button: light switch", right, right, "DPI_9", "VolumeUp_5"},
    };
    for (const Tried& tried : away)
        QTest::addRow("%s, the mouse away", tried.name)
            << tried.heldCategory << tried.held << tried.category << tried.function << "away" << false;
}

void TstE2eChooserRows::wayOutShowsTheHeldFunction()
{
    QFETCH(QString, heldCategory);
    QFETCH(QString, held);
    QFETCH(QString, category);
    QFETCH(QString, function);
    QFETCH(QString, way);
    QFETCH(bool, staysOpen);
    auto* rowButton = Child<QToolButton>(page_, "RightKey");
    const QString mouse = QStringLiteral("M1");

    // The key holds the function as a user gives it.
    usertest::ClickCentre(rowButton);
    Press(Button(heldCategory));
    if (held != heldCategory)
        Press(Button(held));
    QVERIFY(kvtest::Settle());
    const KeyAssignment before = hidusb::SimBus::mouseRecord(mouse).KeyAssignments[kKey];
    const QString label = rowButton->text();

    usertest::ClickCentre(rowButton);
    QVERIFY(Button(held)->isChecked());
    if (!category.isEmpty())
        Press(Button(category));
    OfflineNotices notices;
    if (way == QLatin1String("away"))
        hidusb::SimBus::setPowered(mouse, false);
    if (function == QLatin1String("DPI_6") && way != QLatin1String("away")) {
        kvtest::AnswerNextActive([way, mouse](SmallDialog& dialog) {
            if (way == QLatin1String("Escape")) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
                return;
            }
            if (way == QLatin1String("away in the dialog"))
                hidusb::SimBus::setPowered(mouse, false);
            kvtest::ClickIn(&dialog, way.startsWith(QLatin1String("away")) ? "NewHong" : way.toLatin1().constData());
        });
    } else if (function == QLatin1String("DPI_8")) {
        kvtest::AnswerNextWith([way, mouse](SmallDialog& dialog) {
            static_cast<GroupKey&>(dialog).KeyDown(0x41, QStringLiteral("A"));
            if (way == QLatin1String("away in the dialog"))
                hidusb::SimBus::setPowered(mouse, false);
            kvtest::ClickIn(&dialog, way.startsWith(QLatin1String("away")) ? "NewHong" : way.toLatin1().constData());
        });
    }
    QAbstractButton* tried = function == QLatin1String("macro") ? MacroChooserButton(page_, kMacro) : Button(function);
    QVERIFY2(tried, qPrintable(function));
    Press(tried);
    QCOMPARE(kvtest::PendingAnswers(), 0);
    QVERIFY(kvtest::Settle());
    // A refused write tells so; the fire key with the mouse away closes the chooser silently.
    const bool refused = way.startsWith(QLatin1String("away"));
    const bool silent = way == QLatin1String("away") && function == QLatin1String("DPI_6");
    QCOMPARE(notices.Count(), refused && !silent ? 1 : 0);
    // The mouse back, and the session it asked for once the notice closed is up again.
    hidusb::SimBus::setPowered(mouse, true);
    QVERIFY(QTest::qWaitFor(
        [] {
            return IsDeviceOnline(g_devicePath.load()) && !g_offlinePending && !g_sessionRestartRequest && g_worker
                   && !g_worker->isRunning();
        },
        10000));
    QVERIFY(kvtest::Settle());

    // Nothing reached the mouse, and the chooser checks what the key holds, nothing else.
    const KeyAssignment after = hidusb::SimBus::mouseRecord(mouse).KeyAssignments[kKey];
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&after), sizeof after),
             QByteArray(reinterpret_cast<const char*>(&before), sizeof before));
    QCOMPARE(rowButton->text(), label);
    QCOMPARE(Shown("stackedWidget"), staysOpen ? QStringLiteral("page_2") : QStringLiteral("page"));
    QVERIFY2(!tried->isChecked(), qPrintable(function));
    if (!category.isEmpty() && category != heldCategory)
        QVERIFY2(!Button(category)->isChecked(), qPrintable(category));
    QVERIFY2(Button(heldCategory)->isChecked(), qPrintable(heldCategory));
    QVERIFY2(Button(held)->isChecked(), qPrintable(held));

    // The row opened again and the tried category looked at: its list checks nothing the key
    // does not hold.
    usertest::ClickCentre(rowButton);
    if (!category.isEmpty())
        Press(Button(category));
    QVERIFY2(!tried->isChecked(), qPrintable(function));
    if (held != heldCategory)
        QVERIFY2(Button(held)->isChecked(), qPrintable(held));
    QTest::mouseClick(page_->findChild<QWidget*>(QStringLiteral("widget")), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(Shown("stackedWidget"), QStringLiteral("page"));
}

QTEST_MAIN(TstE2eChooserRows)
#include "tst_e2e_chooserrows.moc"
