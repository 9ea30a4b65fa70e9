// The panels the page keeps on its further tabs, against the simulated mouse: fast click
// bits, the touch keys with their twin controls and default buttons, and the virtual
// centre point with its distance boxes and marker.

#include "tst_advanced_support.h"

#include "device/PostMsg.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

using namespace advancedtest;

namespace {

// Starts from a copy of the live image, so fields not set here keep whatever the opened session
// holds. The two touch records differ in every byte, so a write to the wrong side shows up. The
// high nibble in 0xF0 stands beside clear low bits, so a click that disturbed its neighbours would
// be seen.
FlashDataMap StartImage()
{
    FlashDataMap image = FlashDataSnapshot();
    image.FastClickTriggers = 0xF0;
    image.TouchKeys[0] = TouchKeySetting{2, 0x03, 0x01};
    image.TouchKeys[1] = TouchKeySetting{7, 0x82, 0x84};
    image.VirtualPointEnable = 1;
    image.VirtualPointValue = 0;
    return image;
}

// Picks an item as a user would (the combo box's own signal).
void Pick(QComboBox* combo, int index)
{
    // QComboBox sends its change signal when the index really changes; picking the item already
    // selected reaches no slot. Tests that need the signal must first move to another item.
    combo->setCurrentIndex(index);
}

// Flattens the records in order, left before right, each as Trigger, RapidTrigger, KeySound. One
// comparison then covers the byte that should change and the five that should not.
QList<int> TouchBytes(const FlashDataMap& image)
{
    QList<int> bytes;
    for (const TouchKeySetting& key : image.TouchKeys)
        bytes << key.Trigger << key.RapidTrigger << key.KeySound;
    return bytes;
}

} // namespace

// Qt Test pairs each test slot with the slot of the same name plus `_data` and runs it once per
// row. Each run builds its own AdvancedPage, so no row relies on widgets left by another.
class TstAdvancedPanels : public QObject {
    Q_OBJECT
private slots:
    void fastClickBits_data();
    void fastClickBits();
    void fastClickOfflineKeepsTheBit();
    void touchKeys_data();
    void touchKeys();
    void touchKeyDefaultsAndReset();
    void virtualPoint_data();
    void virtualPoint();
};

// Bit 0 belongs to the left choice and bit 1 to the right: from 0xF0, setting bit 0 gives 0xF1 and
// setting bit 1 gives 0xF2.
void TstAdvancedPanels::fastClickBits_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("triggers");
    QTest::newRow("left press") << "ReUntilClick" << 0xF1;
    QTest::newRow("right press") << "ReUntilClick_3" << 0xF2;
    // Clicking the choice that already holds leaves 0xF0 as it was, yet the shared check still
    // expects one ProtocolDataUpdate: this panel writes on a click even without a change.
    QTest::newRow("left bottom, already so") << "ReUntilClick_2" << 0xF0;
}

void TstAdvancedPanels::fastClickBits()
{
    QFETCH(QString, box);
    QFETCH(int, triggers);
    AdvancedPage advanced;
    QVERIFY(advanced.Open());
    QVERIFY(advanced.ShowImage(StartImage()));
    // Emptied after the image is shown, so the count below covers the click alone.
    advanced.fixture.ClearCallLog();
    QTest::mouseClick(advanced.Get(box.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(int(advanced.Mouse().FastClickTriggers), triggers);
    QCOMPARE(CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), 1);
}

// An edit made while the mouse is offline stays in the live image and in the check box, and raises
// one notice; the mouse's own record is not touched.
void TstAdvancedPanels::fastClickOfflineKeepsTheBit()
{
    AdvancedPage advanced;
    QVERIFY(advanced.Open());
    QVERIFY(advanced.ShowImage(StartImage()));
    advanced.fixture.SetMouseOnline(false);
    // Drops whatever going offline has signalled, so the single notice counted below comes from
    // the click.
    advanced.fixture.hub.clear();
    auto* box = advanced.Get<QCheckBox>("ReUntilClick_3");
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->isChecked());
    QCOMPARE(int(FlashDataSnapshot().FastClickTriggers), 0xF2);
    QCOMPARE(advanced.OfflineNotices(), 1);
    advanced.fixture.SetMouseOnline(true);
    // The two images differ at this point: the live one holds 0xF2 while the mouse still has 0xF0,
    // so the write was not made up for on return.
    QCOMPARE(int(advanced.Mouse().FastClickTriggers), 0xF0);
}

// Each row changes one control and gives all six stored bytes plus the twin's new position. The
// trigger combo's index is the stored byte and its slider stands one higher: index 6 stores 6 and
// shows 7, slider 10 stores 9.
void TstAdvancedPanels::touchKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("bytes"); // left then right record
    QTest::addColumn<QString>("twin");
    QTest::addColumn<int>("twinValue");
    QTest::newRow("left trigger combo") << 0 << "comboBox" << 6 << QList<int>{6, 0x03, 0x01, 7, 0x82, 0x84}
                                        << "horizontalLight_2" << 7;
    QTest::newRow("left trigger slider") << 0 << "horizontalLight_2" << 10 << QList<int>{9, 0x03, 0x01, 7, 0x82, 0x84}
                                         << "comboBox" << 9;
    // In RapidTrigger the top bit is the switch and the low bits are the level, which is the
    // combo's index plus one. Index 4 gives level 5, and with the switch already on the byte goes
    // from 0x82 to 0x85.
    QTest::newRow("right level combo") << 1 << "comboBox_2" << 4 << QList<int>{2, 0x03, 0x01, 7, 0x85, 0x84}
                                       << "horizontalLight_3" << 5;
    // Key 2 edits both records. Only the level is shared: 0x01 becomes 0x03 with its switch off,
    // and 0x84 becomes 0x83 with its switch on. Here the combo's index equals the level, without
    // the offset of one.
    QTest::newRow("both: vibration slider keeps each switch")
        << 2 << "horizontalLight_4" << 3 << QList<int>{2, 0x03, 0x03, 7, 0x82, 0x83} << "comboBox_3" << 3;
    QTest::newRow("left rapid on") << 0 << "StraightLine_2" << 0 << QList<int>{2, 0x83, 0x01, 7, 0x82, 0x84} << "" << 0;
    // A switch flips the top bit and keeps the level, so 0x84 becomes 0x04. The value column is
    // not used for switches, which are clicked.
    QTest::newRow("right sound off") << 1 << "StraightLine_3" << 0 << QList<int>{2, 0x03, 0x01, 7, 0x82, 0x04} << ""
                                     << 0;
}

void TstAdvancedPanels::touchKeys()
{
    QFETCH(int, key);
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QList<int>, bytes);
    QFETCH(QString, twin);
    QFETCH(int, twinValue);
    AdvancedPage advanced;
    QVERIFY(advanced.Open());
    QVERIFY(advanced.ShowImage(StartImage()));
    auto* selector = advanced.Get<QComboBox>("comboBoxRL");
    Pick(selector, key == 0 ? 1 : 0); // through another key, so the selection shows the image
    Pick(selector, key);
    advanced.fixture.ClearCallLog();

    // Looked up inside its panel because StraightLine_2 also names a control in the virtual
    // point's frame.
    QWidget* widget = advanced.In("TouchKeySetTab", control.toLatin1().constData());
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        Pick(combo, value);
    else if (auto* slider = qobject_cast<QSlider*>(widget))
        slider->setValue(value);
    else
        QTest::mouseClick(widget, Qt::LeftButton);

    QCOMPARE(TouchBytes(advanced.Mouse()), bytes);
    // One write is expected even for key 2, where both records change.
    QCOMPARE(CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), 1);
    if (twin.isEmpty())
        return;
    QWidget* other = advanced.Get(twin.toLatin1().constData());
    if (auto* combo = qobject_cast<QComboBox*>(other))
        QCOMPARE(combo->currentIndex(), twinValue);
    else
        QCOMPARE(qobject_cast<QSlider*>(other)->value(), twinValue);
}

void TstAdvancedPanels::touchKeyDefaultsAndReset()
{
    AdvancedPage advanced;
    QVERIFY(advanced.Open());
    QVERIFY(advanced.ShowImage(StartImage()));
    auto* selector = advanced.Get<QComboBox>("comboBoxRL");
    // Leaves the left key, so that picking it again after the new image is shown is a real change
    // and refreshes the controls.
    Pick(selector, 1);
    // Level 0 from the device: no item, the slider at its lower end.
    FlashDataMap image = StartImage();
    image.TouchKeys[0].RapidTrigger = 0x80;
    QVERIFY(advanced.ShowImage(image));
    Pick(selector, 0);
    // Level n sits at index n - 1, so level 0 gives -1, no selection. The slider cannot follow
    // below its minimum and stays at 1.
    QCOMPARE(advanced.Get<QComboBox>("comboBox_2")->currentIndex(), -1);
    QCOMPARE(advanced.Get<QSlider>("horizontalLight_3")->value(), 1);
    advanced.fixture.ClearCallLog();

    // The switch bit survives the default: 0x80 becomes 0x82, not 0x02.
    QTest::mouseClick(advanced.Get("toolButton_4"), Qt::LeftButton); // rapid already on: level 2
    QCOMPARE(int(advanced.Mouse().TouchKeys[0].RapidTrigger), 0x82);
    QTest::mouseClick(advanced.Get("toolButton_5"), Qt::LeftButton);
    QCOMPARE(int(advanced.Mouse().TouchKeys[0].Trigger), 4);
    QTest::mouseClick(advanced.Get("toolButton_6"), Qt::LeftButton);
    QCOMPARE(int(advanced.Mouse().TouchKeys[0].KeySound), 0x03);
    const int writes = CallsOf(QStringLiteral("ProtocolDataUpdate")).size();
    // The level is already 3, so a second click on the default must not write again, unlike the
    // fast click boxes.
    QTest::mouseClick(advanced.Get("toolButton_6"), Qt::LeftButton);
    QCOMPARE(CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), writes);

    Pick(selector, 1);
    // The reset signal returns the panel to the left key and its lowest values, though the mouse
    // still holds trigger 4. It changes the display without a write, which the unchanged count at
    // the end confirms.
    PostMsg::Instance()->EmitSigTouchkey();
    QCOMPARE(selector->currentIndex(), 0);
    QCOMPARE(advanced.Get<QComboBox>("comboBox")->currentIndex(), 0);
    QCOMPARE(advanced.Get<QSlider>("horizontalLight_4")->value(), 0);
    QVERIFY(!advanced.In<QToolButton>("TouchKeySetTab", "StraightLine_2")->isChecked());
    QVERIFY(!advanced.Get("comboBox_2")->isEnabled());
    QCOMPARE(CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), writes);
}

// Negative slider values are stored as their size and positive ones as 100 plus the value, so -37
// is 37 and 37 is 137. A negative value fills spinBoxDown with a positive number; a positive one
// fills spinBoxUp with a negative number.
void TstAdvancedPanels::virtualPoint_data()
{
    QTest::addColumn<QString>("action"); // slider value, "switch" or "default"
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("enable");
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<int>>("shown"); // spinBoxDown, spinBoxUp, marker y
    QTest::newRow("up 37") << "slider" << -37 << 1 << 37 << QList<int>{37, 0, 53};
    QTest::newRow("down 37") << "slider" << 37 << 1 << 137 << QList<int>{0, -37, 101};
    // The starting code 150 is slider 50. Switching off clears the enable byte and leaves the
    // code, distances and marker in place.
    QTest::newRow("switch off keeps the code") << "switch" << 0 << 0 << 150 << QList<int>{0, -50, 110};
    QTest::newRow("default returns to the centre") << "default" << 0 << 1 << 0 << QList<int>{0, 0, 77};
}

void TstAdvancedPanels::virtualPoint()
{
    QFETCH(QString, action);
    QFETCH(int, value);
    QFETCH(int, enable);
    QFETCH(int, code);
    QFETCH(QList<int>, shown);
    AdvancedPage advanced;
    QVERIFY(advanced.Open());
    FlashDataMap image = StartImage();
    // Starts away from the centre, since a default click on an image already at 0 would prove
    // nothing.
    image.VirtualPointValue = 150;
    QVERIFY(advanced.ShowImage(image));
    auto* slider = advanced.Get<QSlider>("verticalSlider");
    QCOMPARE(slider->value(), 50);

    if (action == QLatin1String("slider"))
        slider->setValue(value);
    else if (action == QLatin1String("switch"))
        QTest::mouseClick(advanced.In("frame", "StraightLine_2"), Qt::LeftButton);
    else
        QTest::mouseClick(advanced.Get("pushButton"), Qt::LeftButton);

    // Mouse() waits for the simulated bus to go idle before reading, so the page's write has had
    // time to arrive.
    const FlashDataMap mouse = advanced.Mouse();
    QCOMPARE(int(mouse.VirtualPointEnable), enable);
    QCOMPARE(int(mouse.VirtualPointValue), code);
    QCOMPARE(advanced.Get<QSpinBox>("spinBoxDown")->value(), shown[0]);
    QCOMPARE(advanced.Get<QSpinBox>("spinBoxUp")->value(), shown[1]);
    QCOMPARE(advanced.In<QLabel>("PointWidget", "label")->y(), shown[2]);
    // The slider can be moved only while the virtual point is switched on.
    QCOMPARE(slider->isEnabled(), enable == 1);
}

QTEST_MAIN(TstAdvancedPanels)
#include "tst_advanced_panels.moc"
