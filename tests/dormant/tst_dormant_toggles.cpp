// The alternative on/off panels: a click writes its field, a closed edit gate or a
// programmatic state writes nothing, and an offline mouse leaves the toggle as clicked.

#include "DormantFixture.h"

#include "dormant/MotionSyncB.h"
#include "dormant/RippeControlB.h"
#include "dormant/StraightLineB.h"

#include <QLabel>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace dormanttest;
using Factory = std::function<OptionToggleB*()>;
// Runs the same four checks on three on/off panels. Each test has a data function that calls
// rows(), and a row carries a factory for the panel, the toggle's object name, the offset of its
// field and its caption. The tests that click build a Toggle, which opens the session and creates
// the row's panel, then compare the button's state with the mouse's byte and the send count.
// Factory must be a known metatype before a QTest column can hold it.
Q_DECLARE_METATYPE(Factory)

class TstDormantToggles : public QObject {
    Q_OBJECT
private slots:
    void form_data() { rows(); }
    void form();
    void clicksWriteOnThenOff_data() { rows(); }
    void clicksWriteOnThenOff();
    void closedGateOnlyTurnsThePicture_data() { rows(); }
    void closedGateOnlyTurnsThePicture();
    void offlineClickKeepsTheToggle_data() { rows(); }
    void offlineClickKeepsTheToggle();

private:
    // Kept out of the slots section, since Qt Test would otherwise run it as a test of its own.
    static void rows();
};

namespace {
// The row's panel on an opened session, and its toggle.
struct Toggle {
    // Declared before the panel, so the session exists when the panel is created and outlasts it
    // on destruction.
    DormantFixture f;
    std::unique_ptr<OptionToggleB> panel;
    // Owned by the panel, so it is valid only as long as the panel is.
    QToolButton* button = nullptr;
    int offset = 0;

    Toggle()
    {
        QFETCH(Factory, make);
        QFETCH(QString, toggle);
        QFETCH(int, offset);
        panel.reset(make());
        button = Child<QToolButton>(panel.get(), toggle.toLatin1());
        // QFETCH declares a local of the same name that hides the member, hence the explicit this.
        this->offset = offset;
    }
};
} // namespace

void TstDormantToggles::rows()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QString>("toggle");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("caption");
    // A value streamed into a row must have exactly the column's type, so the lambda is wrapped in
    // Factory and offsetof, a size_t, is cast to int.
    QTest::newRow("ripple") << Factory([] { return new RippeControlB; }) << "RippeControl_2"
                            << int(offsetof(FlashDataMap, RippleControl)) << QStringLiteral("波纹控制");
    QTest::newRow("straight line") << Factory([] { return new StraightLineB; }) << "StraightLine_2"
                                   << int(offsetof(FlashDataMap, StraightLine)) << QStringLiteral("直线修正");
    QTest::newRow("motion sync") << Factory([] { return new MotionSyncB; }) << "MotionSync_2"
                                 << int(offsetof(FlashDataMap, MotionSync)) << QStringLiteral("motion sync");
}

void TstDormantToggles::form()
{
    QFETCH(Factory, make);
    QFETCH(QString, toggle);
    QFETCH(QString, caption);
    kvtest::PageFixture page;
    std::unique_ptr<OptionToggleB> panel(make());
    auto* button = Child<QToolButton>(panel.get(), toggle.toLatin1());
    auto* label = Child<QLabel>(panel.get(), "label");
    QCOMPARE(panel->size(), QSize(204, 31));
    QCOMPARE(button->geometry(), QRect(165, 0, 36, 18));
    QVERIFY(button->isCheckable() && !button->isChecked());
    QCOMPARE(label->text(), caption);
    QVERIFY(label->alignment() & Qt::AlignRight);
    QVERIFY(button->styleSheet().contains("shippedpictures:Sensor/Close.png"));
    QVERIFY(button->styleSheet().contains(":checked {background-image: url(")
            && button->styleSheet().contains("Open.png"));

    panel->SetLabelText(QStringLiteral("Ripple"));
    panel->SetLabelToolTip(QStringLiteral("tip"));
    QCOMPARE(label->text(), QStringLiteral("Ripple"));
    QCOMPARE(label->toolTip(), QStringLiteral("tip"));
}

void TstDormantToggles::clicksWriteOnThenOff()
{
    Toggle t;
    QVERIFY(t.f.opened);
    // The panel is not told the mouse's present value and starts unchecked, so the first click
    // always means on.
    QTest::mouseClick(t.button, Qt::LeftButton);
    QVERIFY(t.button->isChecked());
    QCOMPARE(t.f.MouseByte(t.offset), 1);
    QTest::mouseClick(t.button, Qt::LeftButton);
    QVERIFY(!t.button->isChecked());
    QCOMPARE(t.f.MouseByte(t.offset), 0);
    QCOMPARE(t.f.Sends(), 2);
    QCOMPARE(t.f.OfflineNotices(), 0);
}

void TstDormantToggles::closedGateOnlyTurnsThePicture()
{
    Toggle t;
    QVERIFY(t.f.opened);
    t.panel->SetChecked(true);
    QVERIFY(t.button->isChecked());
    g_userEditEnabled = false;
    QTest::mouseClick(t.button, Qt::LeftButton);
    QVERIFY(!t.button->isChecked());
    // The count covers both the SetChecked call and the gated click, neither of which may send.
    QCOMPARE(t.f.Sends(), 0);
}

void TstDormantToggles::offlineClickKeepsTheToggle()
{
    Toggle t;
    QVERIFY(t.f.opened);
    const int before = t.f.MouseByte(t.offset);
    // Brings the toggle in line with the mouse first, so that the click asks for a real change: a
    // byte of 0 is clicked on, any other value off.
    t.panel->SetChecked(before != 0);

    t.f.page.SetMouseOnline(false);
    QTest::mouseClick(t.button, Qt::LeftButton);
    QCOMPARE(t.button->isChecked(), before == 0);
    QCOMPARE(t.f.OfflineNotices(), 1);
    t.f.page.SetMouseOnline(true);
    // Read once the mouse is online again, to compare what it really holds with the value from
    // before the click.
    QCOMPARE(t.f.MouseByte(t.offset), before);
}

QTEST_MAIN(TstDormantToggles)
#include "tst_dormant_toggles.moc"
