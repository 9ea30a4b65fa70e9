// The small progress dialog: percentage, result views and its buttons.

#include "HubRecorder.h"
#include "TestEnvironment.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/settings/Progress.h"
#include "widgets/StyleSheets.h"

#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QtTest>

using namespace kvtest;

// Checks the progress dialog from outside: SlotProgress or a hub signal goes in, and the label,
// bar, OK button and recorded hub events are read back. One environment and one recorder serve all
// tests, so init() empties the events and cleanup() resets the busy flag around every data row,
// while each row builds a dialog of its own.
class ProgressTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void construction();
    void views_data();
    void views();
    void buttons_data();
    void buttons();
    void barLook();

private:
    // The table's text may hold line breaks, while the dialog's label has spaces in their place,
    // so the expected text is converted the same way.
    QString Upgrading() const
    {
        return LanguageText(g_langMouseUpdate, 0, QStringLiteral("DialogUpgradeUpgrading")).replace('\n', ' ');
    }
    QString Label(Progress& p) const { return p.findChild<QLabel*>(QStringLiteral("label"))->text(); }
    int Bar(Progress& p) const { return p.findChild<QProgressBar*>(QStringLiteral("progressBar_2"))->value(); }
    QToolButton* Button(Progress& p, const char* name) const { return p.findChild<QToolButton*>(QLatin1String(name)); }

    // Must stay above the recorder: members are built in this order and destroyed in reverse, so
    // the environment is there for the recorder's whole life.
    TestEnvironment m_env{TestEnvironment::ForHome()};
    HubRecorder m_hub{QStringList{"SigContinue", "SigChangeMainDialog"}};
};

void ProgressTest::init()
{
    m_hub.clear();
}

void ProgressTest::cleanup()
{
    // Qt Test calls this after a failed row too. A busy flag left true would keep the next row's
    // dialog from closing.
    g_updateBusy = false;
}

void ProgressTest::construction()
{
    Progress dialog;
    QCOMPARE(dialog.size(), QSize(300, 140));
    QVERIFY(!Upgrading().isEmpty());
    // A new dialog already says 1% although its bar stands at 0; the two are not kept equal at the
    // start.
    QCOMPARE(Label(dialog), Upgrading() + QStringLiteral(": 1%"));
    // The dialog is never shown here, so isVisible() would be false for any child; isHidden()
    // tells whether the button itself was hidden.
    QVERIFY(Button(dialog, "NewHong")->isHidden());
    QCOMPARE(Button(dialog, "NewHong")->text(), LanguageText(g_langMouseSettings, 0, QStringLiteral("OK")));
    QCOMPARE(Bar(dialog), 0);
}

void ProgressTest::views_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("label"); // "%": the upgrading text with the percentage
    QTest::addColumn<int>("bar");
    QTest::addColumn<bool>("okShown");
    const QString fail = LanguageText(g_langMouseUpdate, 0, QStringLiteral("DialogUpgradeFail"));
    const QString success = LanguageText(g_langMouseUpdate, 0, QStringLiteral("DialogUpgradeSuccess"));
    QTest::newRow("progress") << 37 << 0 << "%37" << 37 << false;
    QTest::newRow("failure") << 37 << 1 << fail << 37 << true;
    // Success fills the bar whatever value comes with it: 0 goes in, 100 is shown. A failure
    // leaves the bar at the value given.
    QTest::newRow("success") << 0 << 2 << success << 100 << true;
    // Kind 3 moves the bar but leaves the label alone, so it still reads the 1% from construction.
    // Kind 4 does the opposite with the value: the given 20 is dropped, and label and bar both go
    // to 0.
    QTest::newRow("OK hidden") << 20 << 3 << "%1" << 20 << false;
    QTest::newRow("back to 0") << 20 << 4 << "%0" << 0 << false;
    QTest::newRow("other kind") << 20 << 9 << "%1" << 20 << false;
}

void ProgressTest::views()
{
    QFETCH(int, value);
    QFETCH(int, kind);
    QFETCH(QString, label);
    QFETCH(int, bar);
    QFETCH(bool, okShown);
    Progress dialog;
    dialog.SlotProgress(value, kind);
    if (label.startsWith(QLatin1Char('%')))
        label = Upgrading() + QStringLiteral(": ") + label.mid(1) + QLatin1Char('%');
    QCOMPARE(Label(dialog), label);
    QCOMPARE(Bar(dialog), bar);
    QCOMPARE(!Button(dialog, "NewHong")->isHidden(), okShown);
    if (okShown)
        QCOMPARE(Button(dialog, "NewHong")->shortcut(), QKeySequence(Qt::Key_Return));
}

void ProgressTest::buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("closed");
    // Either button passes on the result last shown: kind 2 emits SigContinue, kind 1
    // SigChangeMainDialog.
    QTest::newRow("close after success") << "CloseButton" << 2 << false << QStringList{"SigContinue(0)"} << true;
    QTest::newRow("close after failure") << "CloseButton" << 1 << false << QStringList{"SigChangeMainDialog(0)"}
                                         << true;
    // The busy flag holds back the close button and the hub's close request, but not OK.
    QTest::newRow("close while busy") << "CloseButton" << 1 << true << QStringList{} << false;
    QTest::newRow("OK after success") << "NewHong" << 2 << false << QStringList{"SigContinue(0)"} << true;
    QTest::newRow("OK works while busy") << "NewHong" << 1 << true << QStringList{"SigChangeMainDialog(0)"} << true;
    // An empty button name makes the test send the hub's close request instead of clicking. That
    // way of closing emits neither recorded signal.
    QTest::newRow("hub close") << "" << 0 << false << QStringList{} << true;
    QTest::newRow("hub close while busy") << "" << 0 << true << QStringList{} << false;
}

void ProgressTest::buttons()
{
    QFETCH(QString, button);
    QFETCH(int, kind);
    QFETCH(bool, busy);
    QFETCH(QStringList, events);
    QFETCH(bool, closed);
    Progress dialog;
    // Puts 60% on label and bar first, so that the return to 0 checked at the end is a real
    // change.
    dialog.SlotProgress(60, 0);
    dialog.SlotProgress(60, kind);
    dialog.show();
    g_updateBusy = busy;
    if (button.isEmpty())
        PostMsg::Instance()->EmitSigCloseProgress();
    else
        Button(dialog, button.toLatin1().constData())->click();
    QCOMPARE(m_hub.events, events);
    QCOMPARE(dialog.isVisible(), !closed);
    // Closing after a success or by the hub sets the dialog back to 0% for its next use. Rows that
    // end with the failure event are left out of this check.
    if (closed && events != QStringList{"SigChangeMainDialog(0)"}) {
        QCOMPARE(Label(dialog), Upgrading() + QStringLiteral(": 0%"));
        QCOMPARE(Bar(dialog), 0);
    }
}

// The bar as the firmware dialog draws its own: a grey rounded border, no background of its
// own over the dialog's picture, green chunks, no text. KV_PROGRESS_SHOT names a file for a
// picture of the dialog.
void ProgressTest::barLook()
{
    Progress dialog;
    auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progressBar_2"));
    // Half full, so one grab holds both cases: chunks to the left of the centre and the bare
    // dialog picture to the right.
    dialog.SlotProgress(50, 0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage shown = dialog.grab().toImage();
    if (!qEnvironmentVariableIsEmpty("KV_PROGRESS_SHOT"))
        QVERIFY(shown.save(qEnvironmentVariable("KV_PROGRESS_SHOT")));
    // With the bar hidden, the second grab gives the dialog's picture alone, to be compared with
    // the first pixel by pixel.
    bar->hide();
    const QImage under = dialog.grab().toImage();

    // These coordinates fit the grabbed image as long as the bar is a direct child of the dialog
    // and one image pixel equals one widget pixel. right() is the last column inside the bar, so
    // it lies on the border.
    const QRect area = bar->geometry();
    const int middle = area.center().y();
    const QColor grey(128, 128, 128);
    QCOMPARE(QColor(shown.pixel(area.left(), middle)), grey);
    QCOMPARE(QColor(shown.pixel(area.right(), middle)), grey);
    QCOMPARE(QColor(shown.pixel(area.center().x(), area.top())), grey);
    QCOMPARE(QColor(shown.pixel(area.left() + 10, middle)), QColor(80, 240, 0));
    // Past the chunks the dialog's own picture shows through, nothing drawn over it.
    for (int x = area.center().x() + 20; x < area.right() - 5; x += 7)
        QCOMPARE(QColor(shown.pixel(x, middle)), QColor(under.pixel(x, middle)));
    // Rounded: the corner's outermost pixel is not the border's grey.
    QVERIFY(QColor(shown.pixel(area.topLeft())) != grey);
    QCOMPARE(bar->styleSheet(), StyleSheets::FirmwareProgressBar());
}

QTEST_MAIN(ProgressTest)
#include "tst_settings_progress.moc"
