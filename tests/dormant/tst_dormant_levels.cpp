// The alternative lift-off and DPI light panels: the level boxes' places and selection,
// the bytes each control writes, the edit gate, and the rows each light effect shows.

#include "ClickCheckBox.h"
#include "DormantFixture.h"

#include "device/PageFlags.h"
#include "dormant/SensorEffectB.h"
#include "dormant/SensorLODB.h"

#include <QCheckBox>
#include <QSlider>
#include <QSpinBox>

using namespace dormanttest;

// Works the two panels in three ways: by clicks and drags, by the calls an owner makes, and with
// the mouse offline or the page marked as filling. Each time it checks the widgets first and then
// the byte in the simulated mouse and the number of sends. The fixture must have opened its
// session before a write can be looked for, while the layout test uses a bare page fixture because
// it writes nothing.
class TstDormantLevels : public QObject {
    Q_OBJECT
private slots:
    void lodPlaces();
    void lodSelection();
    void lodClickWritesCode_data();
    void lodClickWritesCode();
    void effectClick_data();
    void effectClick();
    void dragWritesOnceAtRelease();
    void showEffectWritesNothing();
    void setBrightnessLevelWrites();
    void offlineKeepsTheUsersChoice();
};

void TstDormantLevels::lodPlaces()
{
    kvtest::PageFixture page;
    SensorLODB panel;
    panel.show();
    auto* mm0 = Child<QCheckBox>(&panel, "MM0");
    auto* mm1 = Child<QCheckBox>(&panel, "MM1");
    auto* mm2 = Child<QCheckBox>(&panel, "MM2");
    QVERIFY(mm0->isHidden());
    // With MM0 hidden, its column at 80 stays empty until one of the layout calls below is made.
    QCOMPARE(mm1->x(), 165);
    QCOMPARE(mm2->x(), 250);
    QVERIFY(mm1->styleSheet().contains("LODCheck.png") && mm1->styleSheet().contains("/LOD.png"));
    QVERIFY(mm0->styleSheet().isEmpty());

    panel.ShowTwoLevels();
    QVERIFY(mm0->isHidden());
    // Two levels move both boxes one column to the left, into the place MM0 takes when there are
    // three.
    QCOMPARE(mm1->x(), 80);
    QCOMPARE(mm2->x(), 165);
    panel.ShowThreeLevels();
    QVERIFY(mm0->isVisible());
    QCOMPARE(QList<int>({mm0->x(), mm1->x(), mm2->x()}), QList<int>({80, 165, 250}));

    panel.SetLevelsEnabled(false);
    // The call covers MM1 and MM2; MM0 stays enabled even while it is visible.
    QVERIFY(!mm1->isEnabled() && !mm2->isEnabled() && mm0->isEnabled());
}

void TstDormantLevels::lodSelection()
{
    DormantFixture f;
    QVERIFY(f.opened);
    SensorLODB panel;
    panel.show();
    auto* mm0 = Child<QCheckBox>(&panel, "MM0");
    // Index 2 belongs to MM0, which is not offered yet, so the choice has no effect. After
    // ShowThreeLevels the same index ticks it.
    panel.SelectLodIndex(2);
    QVERIFY(!mm0->isChecked());
    panel.SelectLodIndex(1);
    QVERIFY(Child<QCheckBox>(&panel, "MM2")->isChecked());
    panel.ShowThreeLevels();
    panel.SelectLodIndex(2);
    QVERIFY(mm0->isChecked());
    QVERIFY(!Child<QCheckBox>(&panel, "MM2")->isChecked());
    panel.SelectLodIndex(0);
    QVERIFY(Child<QCheckBox>(&panel, "MM1")->isChecked());
    // Selecting by index only shows a level; writing is left to clicks.
    QCOMPARE(f.Sends(), 0);
}

void TstDormantLevels::lodClickWritesCode_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("code");
    // The code is the selection index plus one: MM1 is index 0 and code 1, MM2 index 1 and code 2,
    // MM0 index 2 and code 3.
    QTest::newRow("0 mm") << "MM0" << 3;
    QTest::newRow("1 mm") << "MM1" << 1;
    QTest::newRow("2 mm") << "MM2" << 2;
}

void TstDormantLevels::lodClickWritesCode()
{
    QFETCH(QString, box);
    QFETCH(int, code);
    DormantFixture f;
    QVERIFY(f.opened);
    SensorLODB panel;
    panel.ShowThreeLevels();
    panel.show();
    const int offset = offsetof(FlashDataMap, LiftOffDistance);
    const int before = f.MouseByte(offset);
    auto* target = Child<QCheckBox>(&panel, box.toLatin1());
    {
        // While the page is being filled, a click still ticks the box but is not written. The
        // guard covers just this block, so the second click below goes through.
        RefreshingGuard refreshing(g_sensorPageRefreshing);
        QTest::mouseClick(target, Qt::LeftButton);
    }
    QVERIFY(target->isChecked());
    QCOMPARE(f.Sends(), 0);
    QCOMPARE(f.MouseByte(offset), before);

    QTest::mouseClick(target, Qt::LeftButton); // the checked box stays checked and writes again
    QVERIFY(target->isChecked());
    QCOMPARE(f.MouseByte(offset), code);
    QCOMPARE(f.Sends(), 1);
}

void TstDormantLevels::effectClick_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("effect");
    QTest::addColumn<bool>("speedRow");
    QTest::addColumn<bool>("brightnessRow");
    // Off needs neither row, steady light has only a brightness and breathing light only a speed.
    QTest::newRow("off") << "MM3" << 0 << false << false;
    QTest::newRow("steady") << "MM1" << 1 << false << true;
    QTest::newRow("breathing") << "MM2" << 2 << true << false;
}

void TstDormantLevels::effectClick()
{
    QFETCH(QString, box);
    QFETCH(int, effect);
    QFETCH(bool, speedRow);
    QFETCH(bool, brightnessRow);
    DormantFixture f;
    QVERIFY(f.opened);
    SensorEffectB panel;
    panel.show();
    // Read before the click, because the "off" row expects this byte to stay as it was.
    const int effectBefore = f.MouseByte(offsetof(FlashDataMap, DpiLightEffect));

    kvtest::ClickCheckBox(Child<QCheckBox>(&panel, box.toLatin1()));

    QCOMPARE(Child<QSlider>(&panel, "SpeedH")->isVisible(), speedRow);
    QCOMPARE(Child<QSpinBox>(&panel, "SpeedSpinBox")->isVisible(), speedRow);
    // A separator line takes the place of a hidden row, so it is visible exactly when its slider
    // is not.
    QCOMPARE(Child<QFrame>(&panel, "line")->isVisible(), !speedRow);
    QCOMPARE(Child<QSlider>(&panel, "LightH")->isVisible(), brightnessRow);
    QCOMPARE(Child<QSpinBox>(&panel, "LightSpinBox")->isVisible(), brightnessRow);
    QCOMPARE(Child<QFrame>(&panel, "line_2")->isVisible(), !brightnessRow);
    // Off clears the on flag and leaves the effect byte, so the mouse still holds the last effect.
    // The other two set the flag and the effect together in one send.
    QCOMPARE(f.MouseByte(offsetof(FlashDataMap, DpiLightOn)), effect == 0 ? 0 : 1);
    QCOMPARE(f.MouseByte(offsetof(FlashDataMap, DpiLightEffect)), effect == 0 ? effectBefore : effect);
    QCOMPARE(f.Sends(), 1);
}

void TstDormantLevels::dragWritesOnceAtRelease()
{
    DormantFixture f;
    QVERIFY(f.opened);
    SensorEffectB panel;
    panel.show();
    auto* slider = Child<QSlider>(&panel, "LightH");
    auto* box = Child<QSpinBox>(&panel, "LightSpinBox");
    QCOMPARE(slider->value(), 1);
    // Marks the handle as held, so the positions that follow count as one drag. The number box
    // follows each of them while nothing is sent.
    slider->setSliderDown(true);
    for (int position : {2, 3, 4}) {
        slider->setSliderPosition(position);
        QCOMPARE(box->value(), position);
    }
    QCOMPARE(f.Sends(), 0);
    slider->setSliderDown(false);
    QCOMPARE(slider->value(), 4);
    QCOMPARE(f.Sends(), 1);
    // The mouse holds a brightness value and not the level: level 4 is stored as 90 and level 10
    // as 255.
    QCOMPARE(f.MouseByte(offsetof(FlashDataMap, DpiLightBrightness)), 90);
}

void TstDormantLevels::showEffectWritesNothing()
{
    DormantFixture f;
    QVERIFY(f.opened);
    SensorEffectB panel;
    panel.show();
    // Takes the same effect numbers as the mouse, so 2 is breathing light and brings up the speed
    // row.
    panel.ShowEffect(2);
    QVERIFY(Child<QCheckBox>(&panel, "MM2")->isChecked());
    QVERIFY(Child<QSlider>(&panel, "SpeedH")->isVisible());
    QVERIFY(!Child<QSlider>(&panel, "LightH")->isVisible());
    panel.ShowEffect(7); // unknown: nothing changes
    QVERIFY(Child<QCheckBox>(&panel, "MM2")->isChecked());
    panel.SetEffectItemText(0, QStringLiteral("Off"));
    // Items 0 to 2 have a box, with 0 being MM3; index 3 has none and is dropped.
    panel.SetEffectItemText(3, QStringLiteral("ignored"));
    QCOMPARE(Child<QCheckBox>(&panel, "MM3")->text(), QStringLiteral("Off"));
    QCOMPARE(f.Sends(), 0);
}

void TstDormantLevels::setBrightnessLevelWrites()
{
    DormantFixture f;
    QVERIFY(f.opened);
    SensorEffectB panel;
    // Unlike ShowEffect, this call and SetSpeed write to the mouse, so an owner that only wants to
    // show values must mark the page as refreshing first.
    panel.SetBrightnessLevel(10);
    QCOMPARE(Child<QSpinBox>(&panel, "LightSpinBox")->value(), 10);
    QCOMPARE(f.MouseByte(offsetof(FlashDataMap, DpiLightBrightness)), 255);
    panel.SetSpeed(4);
    // Speed is stored as the level itself, without the conversion that brightness goes through.
    QCOMPARE(f.MouseByte(offsetof(FlashDataMap, DpiLightSpeed)), 4);
    QCOMPARE(f.Sends(), 2);
    {
        RefreshingGuard refreshing(g_sensorPageRefreshing);
        panel.SetSpeed(3); // shown, not written
    }
    QCOMPARE(Child<QSpinBox>(&panel, "SpeedSpinBox")->value(), 3);
    QCOMPARE(f.Sends(), 2);
}

void TstDormantLevels::offlineKeepsTheUsersChoice()
{
    DormantFixture f;
    QVERIFY(f.opened);
    SensorEffectB panel;
    panel.show();
    const QByteArray before = f.page.MouseFlash();
    f.page.SetMouseOnline(false);
    kvtest::ClickCheckBox(Child<QCheckBox>(&panel, "MM2"));
    // The box stays ticked although nothing could be written, whereas the DPI stage editor leaves
    // its stage box unticked when offline.
    QVERIFY(Child<QCheckBox>(&panel, "MM2")->isChecked());
    panel.SetBrightnessLevel(6);
    QCOMPARE(Child<QSlider>(&panel, "LightH")->value(), 6);
    QCOMPARE(Child<QSpinBox>(&panel, "LightSpinBox")->value(), 6);
    // One notice for the click and one for the brightness call.
    QCOMPARE(f.OfflineNotices(), 2);
    f.page.SetMouseOnline(true);
    // Nothing is sent later either: the flash is the same after the mouse comes back, so the panel
    // may now show values the mouse does not hold.
    QCOMPARE(f.page.MouseFlash(), before);
}

QTEST_MAIN(TstDormantLevels)
#include "tst_dormant_levels.moc"
