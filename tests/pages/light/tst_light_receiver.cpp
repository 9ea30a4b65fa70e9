// The receiver light bar, the indicator LEDs and the LED information reach the simulated
// receiver as whole records; a refused record is taken back, so a refused value is never
// sent later by another control.

#include "tst_light_support.h"

#include <QCheckBox>

using namespace lighttest;

namespace {

// Two panels are switched on here. ThreeLed is not set, so it keeps the shipped value.
QString ReceiverConfig()
{
    return TestEnvironment::ShippedConfigWith(
        {{QStringLiteral("Drive1"), QStringLiteral("RecevieLight"), QStringLiteral("1")},
         {QStringLiteral("Drive1"), QStringLiteral("OneLed"), QStringLiteral("1")}});
}

// Record bytes: light bar (7) + indicators (3) + LED information mode (1).
QByteArray ReceiverBytes()
{
    // The records are read from the simulator and not from the page's globals, so they show what
    // really arrived. In the eleven bytes, 0 is the bar mode, 1 to 3 the colour, 4 the speed, 5
    // the brightness, 6 the on flag, 7 to 9 the LEDs and 10 the LED information.
    const ReceiverRgbBarRecord bar = LightPage::ReceiverBar();
    const ReceiverIndicatorRecord leds = LightPage::ReceiverLeds();
    return Bytes(&bar, sizeof bar) + Bytes(&leds, sizeof leds) + char(LightPage::ReceiverLedInfo());
}

} // namespace

// The same state is kept in three places: the widget, the shared record in a global and the
// receiver. After an accepted send the record and the receiver must agree on the new value, and
// after a refused one all three must be back at the earlier value. Every send carries a whole
// record, so a leftover in the shared record would travel with the next one.
class TstLightReceiver : public QObject {
    Q_OBJECT
private slots:
    void controlSendsRecord_data();
    void controlSendsRecord();
    void refusalPutsControlAndRecordBack_data();
    void refusalPutsControlAndRecordBack();
    void refusedModeIsNotCarriedByTheNextSend();
    void refusedSendStopsThePreset_data();
    void refusedSendStopsThePreset();
};

void TstLightReceiver::controlSendsRecord_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    // Byte index into ReceiverBytes() and the value it must hold afterwards.
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QList<int>>("bytes");

    QTest::newRow("bar mode 2") << "LightMod_2" << 2 << QList<int>{0, 6} << QList<int>{2, 1};
    // Item 0 clears two bytes, the mode and the on flag. The other modes keep the flag at 1.
    QTest::newRow("bar mode 0 is stored, light off") << "LightMod_2" << 0 << QList<int>{0, 6} << QList<int>{0, 0};
    // The page counts from 1 and the record from 0, so 5 is stored as 4 and speed 10 as 9.
    QTest::newRow("bar brightness 5") << "horizontalLight_2" << 5 << QList<int>{5} << QList<int>{4};
    QTest::newRow("bar speed 10") << "horizontalSpeed_2" << 10 << QList<int>{4} << QList<int>{9};
    QTest::newRow("bar green box") << "GSpinBox_2" << 200 << QList<int>{2} << QList<int>{200};
    // The expected colour is red 0, green 0, blue 255, whatever the button's name suggests. All
    // three bytes are listed because a preset replaces the whole colour: the 9, 9, 0 of the set-up
    // must be gone.
    QTest::newRow("bar preset G") << "toolButtonColorG_2" << 0 << QList<int>{1, 2, 3} << QList<int>{0, 0, 255};
    // The set-up leaves blue at 0, so one step up gives 1.
    QTest::newRow("bar add blue") << "AddB_2" << 0 << QList<int>{3} << QList<int>{1};
    QTest::newRow("LED 1 item 3") << "LightMod_3" << 3 << QList<int>{7, 8, 9} << QList<int>{3, 0, 0};
    // Index 8 comes first because the test demands that the first listed byte changes. Bytes 7 and
    // 9 are already 0 and are listed to show that the neighbours stay so.
    QTest::newRow("LED 2 item 2") << "LightMod_4" << 2 << QList<int>{8, 7, 9} << QList<int>{2, 0, 0};
    // A button is clicked, so the 0 in the value column is not used.
    QTest::newRow("LED information option 3") << "ReUntil_3" << 0 << QList<int>{10} << QList<int>{3};
}

void TstLightReceiver::controlSendsRecord()
{
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QList<int>, indexes);
    QFETCH(QList<int>, bytes);

    LightPage light(ReceiverConfig());
    QVERIFY(light.Open());
    // Start from a lit bar, grey, brightness and speed 1 (the receiver's own record).
    light.Combo("LightMod_2")->setCurrentIndex(3);
    light.Box("RSpinBox_2")->setValue(9);
    light.Box("GSpinBox_2")->setValue(9);
    light.Box("BSpinBox_2")->setValue(0);
    // Mode 3 and the colour 9, 9, 0 must have reached the receiver before the row starts, or its
    // expected bytes would rest on a wrong base.
    QCOMPARE(ReceiverBytes().left(4), QByteArray::fromHex("03090900"));
    QByteArray expected = ReceiverBytes();
    // A row whose first byte already held the expected value would pass even if the control sent
    // nothing. This stops such a row.
    QVERIFY2(expected[indexes.first()] != char(bytes.first()), "the row must change its first byte");
    for (int i = 0; i < indexes.size(); ++i)
        expected[indexes[i]] = char(bytes[i]);
    light.fixture.ClearCallLog();

    light.Act(control, value);
    // All eleven bytes are compared, not just the listed ones, so a control that also disturbs
    // another field fails. Hex keeps a mismatch readable.
    QCOMPARE(ReceiverBytes().toHex(), expected.toHex());
    QCOMPARE(Bytes(g_receiverRgbBar, 7).toHex(), expected.left(7).toHex());
    QCOMPARE(Bytes(g_receiverIndicator, 3).toHex(), expected.mid(7, 3).toHex());
    // An accepted send must not raise this signal.
    QCOMPARE(light.fixture.hub.count(QStringLiteral("SigMouseOffLineo")), 0);
}

void TstLightReceiver::refusalPutsControlAndRecordBack_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shows"); // the widget that must show its earlier value

    QTest::newRow("bar mode") << "LightMod_2" << 5 << "LightMod_2";
    // The slider is moved, but the number box next to it is read, so the row also shows that the
    // pair still agrees after the refusal.
    QTest::newRow("bar brightness") << "horizontalLight_2" << 8 << "LightSpinBox_3";
    QTest::newRow("bar speed") << "horizontalSpeed_2" << 2 << "SpeedSpinBox_3";
    QTest::newRow("bar colour box") << "RSpinBox_2" << 99 << "RSpinBox_2";
    QTest::newRow("bar preset") << "toolButtonColorK_2" << 0 << "BSpinBox_2";
    QTest::newRow("LED 3") << "LightMod_5" << 1 << "LightMod_5";
    QTest::newRow("LED information") << "ReUntil_2" << 0 << "ReUntil_2";
}

void TstLightReceiver::refusalPutsControlAndRecordBack()
{
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QString, shows);

    LightPage light(ReceiverConfig());
    QVERIFY(light.Open());
    light.Combo("LightMod_2")->setCurrentIndex(2); // every group of the bar visible
    // 7 is sent and accepted before refusals begin, so there is a known brightness to return to.
    // The last check of the test expects it in every row, including those that move another
    // control.
    light.Slider("horizontalLight_2")->setValue(7);
    const QByteArray receiverBefore = ReceiverBytes();
    const QByteArray barBefore = Bytes(g_receiverRgbBar, 7), ledsBefore = Bytes(g_receiverIndicator, 3);
    const int dongleModeBefore = g_dongleRgb->Mode;
    QWidget* shown = light.Get<QWidget>(shows.toLatin1().constData());
    // The rows name widgets of three types, so the value is reduced to one int: item number, box
    // value, or 1 and 0 for a checked and an unchecked button.
    const auto showValue = [shown]() -> int {
        if (auto* combo = qobject_cast<QComboBox*>(shown))
            return combo->currentIndex();
        if (auto* box = qobject_cast<QSpinBox*>(shown))
            return box->value();
        return qobject_cast<QAbstractButton*>(shown)->isChecked();
    };
    const int shownBefore = showValue();

    // Refusal starts only after the set-up, which needs its own sends accepted. Three flags are
    // set because the rows between them send three kinds of record: bar, indicators and LED
    // information.
    hidusb::SimBus::refuseReceiverWrites(PageFixture::Receiver, true, true, true, false);
    light.Act(control, value);

    QCOMPARE(showValue(), shownBefore);
    QCOMPARE(ReceiverBytes().toHex(), receiverBefore.toHex());
    QCOMPARE(Bytes(g_receiverRgbBar, 7).toHex(), barBefore.toHex());
    QCOMPARE(Bytes(g_receiverIndicator, 3).toHex(), ledsBefore.toHex());
    QCOMPARE(int(g_dongleRgb->Mode), dongleModeBefore);
    QCOMPARE(light.Slider("horizontalLight_2")->value(), 7);
}

// Mode 4 is accepted, mode 0 is refused, then a speed is sent. If the refused 0 had stayed in the
// shared record, the speed change would carry it along and switch the bar off.
void TstLightReceiver::refusedModeIsNotCarriedByTheNextSend()
{
    LightPage light(ReceiverConfig());
    QVERIFY(light.Open());
    light.Combo("LightMod_2")->setCurrentIndex(4);
    QCOMPARE(int(LightPage::ReceiverBar().Mode), 4);

    hidusb::SimBus::refuseReceiverWrites(PageFixture::Receiver, true, false, false, false);
    light.Combo("LightMod_2")->setCurrentIndex(0);
    QCOMPARE(light.Combo("LightMod_2")->currentIndex(), 4);
    // The remembered mode has to go back together with the combo, not just the record.
    QCOMPARE(g_lastReceiverLightMode, 4);

    hidusb::SimBus::refuseReceiverWrites(PageFixture::Receiver, false, false, false, false);
    // This is an ordinary accepted send of another field. The receiver must get speed 5, one less
    // than the slider, with mode 4 and the on flag unchanged.
    light.Slider("horizontalSpeed_2")->setValue(6);
    const ReceiverRgbBarRecord bar = LightPage::ReceiverBar();
    QCOMPARE(int(bar.Mode), 4);
    QCOMPARE(int(bar.On), 1);
    QCOMPARE(int(bar.Speed), 5);
    QCOMPARE(g_lastReceiverLightSpeed, 6);
}

void TstLightReceiver::refusedSendStopsThePreset_data()
{
    QTest::addColumn<int>("refused");     // which of the three sends the receiver refuses
    QTest::addColumn<QList<int>>("held"); // the colour the receiver holds then
    QTest::newRow("red refused") << 1 << QList<int>{10, 20, 30};
    // Red was accepted and is 255, green was refused and stays 20, and blue was not sent at all
    // and stays 30.
    QTest::newRow("green refused") << 2 << QList<int>{255, 20, 30};
    QTest::newRow("blue refused") << 3 << QList<int>{255, 255, 30};
}

// The white swatch sends red, green and blue in turn; the first send the receiver refuses
// ends it, and the boxes show the colour the receiver holds.
void TstLightReceiver::refusedSendStopsThePreset()
{
    QFETCH(int, refused);
    QFETCH(QList<int>, held);
    LightPage light(ReceiverConfig());
    QVERIFY(light.Open());
    light.Combo("LightMod_2")->setCurrentIndex(2); // a mode with colours
    light.Box("RSpinBox_2")->setValue(10);
    light.Box("GSpinBox_2")->setValue(20);
    light.Box("BSpinBox_2")->setValue(30);
    // The set-up sends use the same call as the swatch, so they are cleared for the count at the
    // end to hold the swatch's sends alone.
    light.fixture.ClearCallLog();

    // The position in the run of sends is set after the set-up, so that 1 means the swatch's red
    // and not an earlier box.
    PageFixture::RefuseWrite(PageFixture::Receiver, refused);
    QTest::mouseClick(light.Button("toolButtonColorK_2"), Qt::LeftButton);

    const ReceiverRgbBarRecord bar = LightPage::ReceiverBar();
    QCOMPARE(QList<int>({bar.Red, bar.Green, bar.Blue}), held);
    QCOMPARE(QList<int>({light.Box("RSpinBox_2")->value(), light.Box("GSpinBox_2")->value(),
                         light.Box("BSpinBox_2")->value()}),
             held);
    QCOMPARE(QList<int>({g_receiverRgbBar->Red, g_receiverRgbBar->Green, g_receiverRgbBar->Blue}), held);
    // The refused call is logged as well. With green refused there are two calls, one accepted and
    // one refused; a third would mean the preset went on.
    QCOMPARE(CallsOf(QStringLiteral("UsbFinderC_SetDongleRGBBarMode")).size(), refused);
}

QTEST_MAIN(TstLightReceiver)
#include "tst_light_receiver.moc"
