// Every function the button page's chooser offers, given to a key row as a user gives it (the
// row clicked, the category, the function, the dialog answered), reaches the mouse; a click
// on the row again opens the chooser on it: the category's list shown, the function checked.

#include "tst_e2e_support.h"
#include "tst_e2e_users.h"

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
            kvtest::AnswerNextWith([](SmallDialog& dialog) {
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

QTEST_MAIN(TstE2eChooserRows)
#include "tst_e2e_chooserrows.moc"
