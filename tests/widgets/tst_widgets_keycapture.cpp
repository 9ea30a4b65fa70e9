// The dialogs that capture keys: every key typed while one is in front is a captured key
// and nothing else, so Tab moves no focus, Space presses no button and ticks no box, and
// Escape, F12 and Return close nothing.

#include "ActiveWindow.h"
#include "ClickCheckBox.h"

#include "pages/buttons/GroupKey.h"
#include "pages/macro/addKey.h"
#include "platform/KeyboardHook.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

// A capture dialog and what it has taken so far.
struct Capture {
    std::unique_ptr<SmallDialog> dialog;
    std::function<bool()> accepted;
};

Capture Open(const QString& kind)
{
    Capture capture;
    if (kind == QLatin1String("GroupKey")) {
        auto dialog = std::make_unique<GroupKey>();
        capture.accepted = [d = dialog.get()] { return d->Accepted; };
        capture.dialog = std::move(dialog);
    } else {
        auto dialog = std::make_unique<addKey>();
        capture.accepted = [d = dialog.get()] { return d->Accepted; };
        capture.dialog = std::move(dialog);
    }
    return capture;
}

QStringList TickedBoxes(const QWidget& dialog)
{
    QStringList ticked;
    for (const QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
        if (box->isChecked())
            ticked << box->objectName();
    }
    return ticked;
}

} // namespace

class TstWidgetsKeyCapture : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typedKeysAreOnlyCaptured_data();
    void typedKeysAreOnlyCaptured();
};

void TstWidgetsKeyCapture::init()
{
    platform::SetForegroundProbeForTesting([] { return true; });
}

void TstWidgetsKeyCapture::cleanup()
{
    platform::SetForegroundProbeForTesting({});
    platform::ResetKeyboardHooksForTesting();
}

void TstWidgetsKeyCapture::typedKeysAreOnlyCaptured_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("steps"); // key names typed on the window, "click <box>"
    QTest::addColumn<QString>("captured");  // the field's text afterwards
    QTest::addColumn<QStringList>("ticked");
    QTest::newRow("combination: Tab, Space")
        << "GroupKey" << QStringList{"Tab", "Space"} << "Tab+Space" << QStringList{};
    QTest::newRow("combination: Shift+Tab, Space")
        << "GroupKey" << QStringList{"Backtab", "Space"} << "Tab+Space" << QStringList{};
    QTest::newRow("combination: Tab, A, Tab, Space")
        << "GroupKey" << QStringList{"Tab", "A", "Tab", "Space"} << "Tab+A+Space" << QStringList{};
    QTest::newRow("combination: box clicked, Space")
        << "GroupKey" << QStringList{"click Ctrl", "Space"} << "Space" << QStringList{"Ctrl"};
    QTest::newRow("combination: Escape, F12, Return")
        << "GroupKey" << QStringList{"Esc", "F12", "Return"} << "Esc+F12+Enter" << QStringList{};
    QTest::newRow("single key: Tab, Space") << "addKey" << QStringList{"Tab", "Space"} << "Space" << QStringList{};
    QTest::newRow("single key: Escape") << "addKey" << QStringList{"Esc"} << "Esc" << QStringList{};
    QTest::newRow("single key: F12") << "addKey" << QStringList{"F12"} << "F12" << QStringList{};
    QTest::newRow("single key: Return") << "addKey" << QStringList{"Return"} << "Enter" << QStringList{};
    QTest::newRow("single key: Shift+Tab, Space")
        << "addKey" << QStringList{"Backtab", "Space"} << "Space" << QStringList{};
}

// Keys go where a real key goes: to the window, seen by the keyboard hook, then to the
// widget with the focus.
void TstWidgetsKeyCapture::typedKeysAreOnlyCaptured()
{
    QFETCH(QString, dialog);
    QFETCH(QStringList, steps);
    QFETCH(QString, captured);
    QFETCH(QStringList, ticked);
    const Capture capture = Open(dialog);
    SmallDialog& d = *capture.dialog;
    KVTEST_SHOW_ACTIVE(&d);
    auto* field = d.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
    QVERIFY(field);
    QCOMPARE(QApplication::focusWidget(), field);

    for (const QString& step : steps) {
        if (step.startsWith(QLatin1String("click "))) {
            kvtest::ClickCheckBox(d.findChild<QCheckBox*>(step.mid(6)));
        } else if (step == QLatin1String("Backtab")) {
            QTest::keyClick(d.windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
        } else {
            const QKeySequence key(step);
            QTest::keyClick(d.windowHandle(), Qt::Key(key[0]));
        }
        QVERIFY2(d.isVisible(), qPrintable(QStringLiteral("closed by ") + step));
    }

    QCOMPARE(field->text(), captured);
    QCOMPARE(TickedBoxes(d), ticked);
    QVERIFY(!capture.accepted());
    QCOMPARE(QApplication::focusWidget(), field);
    // No button or box can take the keys.
    for (const QWidget* child : d.findChildren<QWidget*>()) {
        if (child != field && !field->isAncestorOf(child))
            QVERIFY2(!(child->focusPolicy() & Qt::TabFocus), qPrintable(child->objectName()));
    }
}

QTEST_MAIN(TstWidgetsKeyCapture)
#include "tst_widgets_keycapture.moc"
