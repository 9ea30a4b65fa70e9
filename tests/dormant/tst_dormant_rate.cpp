// The alternative report-rate panel: a click writes the rate's code and announces a high
// rate after a successful write only; the boxes are exclusive; the high boxes by level.

#include "ClickCheckBox.h"
#include "DormantFixture.h"

#include "device/PostMsg.h"
#include "dormant/SensorRateB.h"

#include <QCheckBox>
#include <QLabel>

using namespace dormanttest;

namespace {
// The byte position of the rate inside the record, which MouseByte takes to read back what a click
// wrote.
const int kRate = offsetof(FlashDataMap, ReportRate);

// Keeps every announcement in order instead of the latest one, so repeats and an empty list can
// both be checked.
struct HideModelRecorder : QObject {
    HideModelRecorder()
    {
        PostMsg::Connect(&PostMsg::SigHideModel, this, [this](int high) { seen << high; });
    }
    QList<int> seen;
};
} // namespace

class TstDormantRate : public QObject {
    Q_OBJECT
private slots:
    void clicksWriteAndAnnounce();
    void offlineClickAnnouncesNothing();
    void closedGateOnlyChecks();
    void hostCalls();
};

void TstDormantRate::clicksWriteAndAnnounce()
{
    DormantFixture f;
    QVERIFY(f.opened);
    HideModelRecorder hide;
    SensorRateB panel;
    kvtest::ClickCheckBox(Child<QCheckBox>(&panel, "Button2000HZ"));
    QCOMPARE(f.MouseByte(kRate), 16);
    kvtest::ClickCheckBox(Child<QCheckBox>(&panel, "Button500HZ"));
    QCOMPARE(f.MouseByte(kRate), 2);
    QVERIFY(!Child<QCheckBox>(&panel, "Button2000HZ")->isChecked());
    kvtest::ClickCheckBox(Child<QCheckBox>(&panel, "Button8000HZ"));
    QCOMPARE(f.MouseByte(kRate), 64);
    QVERIFY(!Child<QCheckBox>(&panel, "Button500HZ")->isChecked());
    // In an exclusive group a click on the checked box does not uncheck it, yet the click still
    // counts as a choice.
    kvtest::ClickCheckBox(Child<QCheckBox>(&panel, "Button8000HZ")); // stays checked, writes again
    QVERIFY(Child<QCheckBox>(&panel, "Button8000HZ")->isChecked());
    // One entry for each click: 2000 Hz is high, 500 Hz is not, and 8000 Hz is high twice. The
    // four sends match, so choosing the same rate again is not skipped.
    QCOMPARE(hide.seen, QList<int>({1, 0, 1, 1}));
    QCOMPARE(f.Sends(), 4);
}

void TstDormantRate::offlineClickAnnouncesNothing()
{
    DormantFixture f;
    QVERIFY(f.opened);
    HideModelRecorder hide;
    SensorRateB panel;
    const int before = f.MouseByte(kRate);
    f.page.SetMouseOnline(false);
    // Picks a box whose rate differs from the stored one, 64 being the code for 8000 Hz. A write
    // that slipped through would then change the byte.
    auto* box = Child<QCheckBox>(&panel, before == 64 ? "Button125HZ" : "Button8000HZ");
    QTest::mouseClick(box, Qt::LeftButton);
    // The check mark moves although the write fails, so the panel and the record may differ after
    // an offline click.
    QVERIFY(box->isChecked());
    QCOMPARE(f.OfflineNotices(), 1);
    QVERIFY(hide.seen.isEmpty());
    f.page.SetMouseOnline(true);
    QCOMPARE(f.MouseByte(kRate), before);
}

void TstDormantRate::closedGateOnlyChecks()
{
    DormantFixture f;
    QVERIFY(f.opened);
    HideModelRecorder hide;
    SensorRateB panel;
    // With editing disabled the click still moves the check mark, but it leads to neither a send
    // nor an announcement.
    g_userEditEnabled = false;
    kvtest::ClickCheckBox(Child<QCheckBox>(&panel, "Button4000HZ"));
    QVERIFY(Child<QCheckBox>(&panel, "Button4000HZ")->isChecked());
    QCOMPARE(f.Sends(), 0);
    QVERIFY(hide.seen.isEmpty());
}

void TstDormantRate::hostCalls()
{
    DormantFixture f;
    QVERIFY(f.opened);
    HideModelRecorder hide;
    SensorRateB panel;
    // isVisible needs a shown parent, so the panel must be on screen for the checks below.
    panel.show();
    QCOMPARE(Child<QCheckBox>(&panel, "Button8000HZ")->geometry(), QRect(700, 7, 101, 20));
    QVERIFY(Child<QCheckBox>(&panel, "Button125HZ")->styleSheet().contains("LODCheck.png"));
    // Index 5 is the 4000 Hz box. Index 7 is past the last one, 6, and leaves the choice as it
    // was.
    panel.CheckRateButton(5);
    QVERIFY(Child<QCheckBox>(&panel, "Button4000HZ")->isChecked());
    panel.CheckRateButton(7);
    QVERIFY(Child<QCheckBox>(&panel, "Button4000HZ")->isChecked());
    panel.ShowHighRates(2);
    QVERIFY(Child<QCheckBox>(&panel, "Button2000HZ")->isVisible());
    QVERIFY(!Child<QCheckBox>(&panel, "Button4000HZ")->isVisible());
    QVERIFY(!Child<QCheckBox>(&panel, "Button8000HZ")->isVisible());
    // Coming from level 2, where 4000 Hz was hidden, this also proves that a box can be brought
    // back.
    panel.ShowHighRates(1);
    QVERIFY(Child<QCheckBox>(&panel, "Button4000HZ")->isVisible());
    QVERIFY(!Child<QCheckBox>(&panel, "Button8000HZ")->isVisible());
    QVERIFY(Child<QCheckBox>(&panel, "Button125HZ")->isVisible());
    panel.SetTitleText(QStringLiteral("Polling rate"));
    QCOMPARE(Child<QLabel>(&panel, "label")->text(), QStringLiteral("Polling rate"));
    // Checking a box from code is not a click, so the host's calls send and announce nothing.
    QCOMPARE(f.Sends(), 0);
    QVERIFY(hide.seen.isEmpty());
}

QTEST_MAIN(TstDormantRate)
#include "tst_dormant_rate.moc"
