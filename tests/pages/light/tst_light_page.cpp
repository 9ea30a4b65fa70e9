// The lighting page fills its panels from a device image together with the receiver's
// records, or with defaults, without writing anything, and shows the panels the model has.

#include "tst_light_support.h"

#include "device/LightRecords.h"

#include "device/PostMsg.h"
#include "language/LanguageTables.h"

#include <QCheckBox>
#include <QLabel>
#include <QTextEdit>

using namespace lighttest;

namespace {

// The switches are strings so that a row can pass an empty value or one such as "2", which the
// visibility rows need. All six values go into the Drive1 section. lightMode keeps "1" unless a
// test passes another value, as defaults() does.
QString ConfigWithSwitches(const QString& mouse, const QString& receiver, const QString& three, const QString& one,
                           const QString& lightMode = QStringLiteral("1"))
{
    const QString drive = QStringLiteral("Drive1");
    // The model has a receiver LED setting (item 1 of Adveanced).
    return TestEnvironment::ShippedConfigWith({{drive, QStringLiteral("MouseLight"), mouse},
                                               {drive, QStringLiteral("RecevieLight"), receiver},
                                               {drive, QStringLiteral("ThreeLed"), three},
                                               {drive, QStringLiteral("OneLed"), one},
                                               {drive, QStringLiteral("LightMode"), lightMode},
                                               {drive, QStringLiteral("Adveanced"), QStringLiteral("2,1")}});
}

// Calls that would change the mouse or the receiver.
int WriteCalls()
{
    // The sum counts what the call log holds, so a test has to clear the log after its own set-up
    // writes. Otherwise a record sent to prepare the receiver would be counted as a write by the
    // page. A further call that changes a device has to be added here to be noticed.
    return CallsOf(QStringLiteral("ProtocolDataUpdate")).size()
           + CallsOf(QStringLiteral("UsbFinderC_SetDongleRGBBarMode")).size()
           + CallsOf(QStringLiteral("UsbFinderC_SetDongleIndicatorLed")).size()
           + CallsOf(QStringLiteral("UsbFinderC_Set4KDongleRGB")).size();
}

} // namespace

// Apart from the brightness code check, each test opens its own page and drives it through its
// slots or the language signal. It then reads the widgets by object name, together with the g_
// globals that hold the last shown values. A widget set during a fill must not send a record,
// which is why several tests also count the writes.
class TstLightPage : public QObject {
    Q_OBJECT
private slots:
    void brightnessCodes();
    void fillFromImageAndReceiver();
    void fillAfterAppliedImageDisablesMouseSliders();
    void defaults();
    void panelVisibility_data();
    void panelVisibility();
    void receiverLedInformation();
    void languageTexts();
};

void TstLightPage::brightnessCodes()
{
    // The code for a level sits at index level - 1, so level 1 is 16 and level 10 is 255. The
    // steps are uneven (14, 30, 30, 38 and so on), so the pairs are checked one by one in both
    // directions instead of through a formula.
    const QList<int> codes{16, 30, 60, 90, 128, 150, 180, 210, 230, 255};
    for (int level = 1; level <= 10; ++level) {
        QCOMPARE(light::DpiBrightnessCode(level), codes[level - 1]);
        QCOMPARE(light::DpiBrightnessLevel(codes[level - 1]), level);
    }
    // The two directions treat unknown input differently. Level 11 has no code and gives 0, while
    // code 100, which lies between 90 and 128, comes back unchanged as 100. The fill test depends
    // on this second case.
    QCOMPARE(light::DpiBrightnessCode(11), 0);
    QCOMPARE(light::DpiBrightnessLevel(100), 100);
}

void TstLightPage::fillFromImageAndReceiver()
{
    LightPage light(ConfigWithSwitches("1", "1", "1", "0"));
    QVERIFY(light.Open());
    const QByteArray path = hidusb::SimBus::path(PageFixture::Receiver);
    // The order is mode, red, green, blue, speed, brightness, on. Speed and brightness count from
    // 0 here and from 1 on the page, so 4 and 9 must appear as 5 and 10.
    const ReceiverRgbBarRecord bar{3, 10, 20, 30, 4, 9, 0}; // mode 3 but off
    const ReceiverIndicatorRecord leds{1, 2, 3};
    // The records go straight to the simulated receiver, past the page, so the page can show them
    // only by reading them back. A result other than 1 would mean the receiver holds something
    // else and the later checks would prove nothing.
    QCOMPARE(UsbFinderC_SetDongleRGBBarMode(path.constData(), &bar), 1);
    QCOMPARE(UsbFinderC_SetDongleIndicatorLed(path.constData(), &leds), 1);

    FlashDataMap image = FlashDataSnapshot();
    image.MouseLightOn = 1;
    image.MouseLightMode = 3;
    // Brightness 0 and speed 9 test both ends of the shift by one: the sliders must show 1 and 10.
    image.MouseLightBrightness = 0;
    image.MouseLightSpeed = 9;
    image.MouseLightRed = 1;
    image.MouseLightGreen = 2;
    image.MouseLightBlue = 3;
    image.MovingOffLight = 1;
    image.DpiLightOn = 1;
    image.DpiLightEffect = 2;
    // 100 is not one of the ten brightness codes, so it comes out of the conversion as 100 and has
    // to be held back by the number box.
    image.DpiLightBrightness = 100;
    image.DpiLightSpeed = 7;
    // The two set-up records above are among the calls that WriteCalls() counts, so the log is
    // emptied before the fill.
    light.fixture.ClearCallLog();
    light.page->SlotUpDataLightUILight(image);

    QCOMPARE(WriteCalls(), 0);
    QVERIFY(g_lightPageLoaded);
    QVERIFY(!g_lightPageRefreshing);
    // Receiver bar and LEDs from the receiver's records.
    QCOMPARE(light.Combo("LightMod_2")->currentIndex(), 0);
    // The remembered mode follows the item on show, not the record: the bar is off, so it is 0
    // although the record holds mode 3.
    QCOMPARE(g_lastReceiverLightMode, 0);
    QCOMPARE(light.Slider("horizontalLight_2")->value(), 10);
    QCOMPARE(light.Box("SpeedSpinBox_3")->value(), 5);
    QCOMPARE(g_lastReceiverLightSpeed, 5);
    QCOMPARE(light.Box("GSpinBox_2")->value(), 20);
    // The indicator values are used as item numbers without a shift. The middle LED is covered by
    // the remembered array.
    QCOMPARE(light.Combo("LightMod_3")->currentIndex(), 1);
    QCOMPARE(light.Combo("LightMod_5")->currentIndex(), 3);
    QCOMPARE(g_lastIndicatorLedModes, (std::array<int, 3>{1, 2, 3}));
    // DPI light: breathing, speed as stored (the slider stops at 5), level 100 held at 10.
    QCOMPARE(light.Combo("Model")->currentIndex(), 2);
    // isVisibleTo() tells whether the widget would show if the page were shown, so the answer does
    // not depend on the page's own window. This effect shows the speed slider and hides the level
    // slider, yet both number boxes are filled.
    QVERIFY(light.Slider("SpeedH")->isVisibleTo(light.page.get()));
    QVERIFY(!light.Slider("LightH")->isVisibleTo(light.page.get()));
    QCOMPARE(light.Slider("SpeedH")->value(), 5);
    // The slider stops at 5 while the box keeps 7. If the slider's limited value were passed on to
    // the box during the fill, the box would read 5 and the stored speed would be lost from view.
    QCOMPARE(light.Box("SpeedSpinBox")->value(), 7);
    QCOMPARE(light.Box("LightSpinBox")->value(), 10);
    // Mouse light: stored values plus 1, colour, mode and switch.
    QCOMPARE(light.Combo("LightMod")->currentIndex(), 3);
    QCOMPARE(g_lastMouseLightMode, 3);
    QCOMPARE(light.Slider("horizontalLight")->value(), 1);
    QCOMPARE(light.Slider("horizontalSpeed")->value(), 10);
    QCOMPARE(light.Box("BSpinBox")->value(), 3);
    QVERIFY(light.Button("RippeControl")->isChecked());
    QVERIFY(light.Box("RSpinBox")->isVisibleTo(light.page.get()));
    // The speed slider is hidden in mode 3 but was still filled with 10 above, so a hidden control
    // holds the stored value too.
    QVERIFY(!light.Slider("horizontalSpeed")->isVisibleTo(light.page.get()));

    // DPI effect 0 while on: the effect display stays, speed and level still follow.
    image.DpiLightEffect = 0;
    image.DpiLightSpeed = 3;
    // 0 is not one of the ten codes either, and the box ends at 1, the other end from the 10 that
    // code 100 gave.
    image.DpiLightBrightness = 0;
    // This slot is called by itself on the page filled above, so the values 7 and 10 left in the
    // boxes show whether it really replaces them.
    light.page->SlotUpDataDPILed(image);
    QCOMPARE(light.Combo("Model")->currentIndex(), 2);
    QCOMPARE(light.Box("SpeedSpinBox")->value(), 3);
    QCOMPARE(light.Box("LightSpinBox")->value(), 1);
    QCOMPARE(WriteCalls(), 0);
}

void TstLightPage::fillAfterAppliedImageDisablesMouseSliders()
{
    LightPage light(ConfigWithSwitches("1", "0", "0", "1"));
    QVERIFY(light.Open());
    // This fill leaves the page in a state of its own: the mouse sliders are disabled and the
    // loaded flag is off. The ordinary fill further down has to undo both, so the order of the two
    // calls is the point of the test.
    light.page->SlotUpDataLightUIA(FlashDataSnapshot());
    QVERIFY(!light.Slider("horizontalLight")->isEnabled());
    QVERIFY(!light.Slider("horizontalSpeed")->isEnabled());
    QVERIFY(!g_lightPageLoaded);
    QVERIFY(light.Get<QCheckBox>("ReUntil_2")->isChecked());
    light.page->SlotUpDataLightUILight(FlashDataSnapshot());
    QVERIFY(light.Slider("horizontalLight")->isEnabled());
    QVERIFY(g_lightPageLoaded);
}

void TstLightPage::defaults()
{
    LightPage light(ConfigWithSwitches("1", "1", "1", "0", "2"));
    QVERIFY(light.Open());
    // The bytes are copied before the reset because the shared bar record must go on describing
    // the receiver while the widgets show defaults. If the reset changed it, the next control the
    // user moves could send default values along with its own.
    const QByteArray barBefore = Bytes(g_receiverRgbBar, 7);
    light.fixture.ClearCallLog();
    light.page->SlotFormResetLight();

    QCOMPARE(WriteCalls(), 0);
    QCOMPARE(Bytes(g_receiverRgbBar, 7), barBefore);
    QCOMPARE(light.Combo("Model")->currentIndex(), 2);
    QCOMPARE(light.Box("SpeedSpinBox")->value(), 3);
    QCOMPARE(light.Box("LightSpinBox")->value(), 5);
    for (const char* mode : {"LightMod", "LightMod_2"})
        QCOMPARE(light.Combo(mode)->currentIndex(), 1);
    for (const char* slider : {"horizontalLight", "horizontalLight_2"})
        QCOMPARE(light.Slider(slider)->value(), 10);
    for (const char* slider : {"horizontalSpeed", "horizontalSpeed_2"})
        QCOMPARE(light.Slider(slider)->value(), 8);
    for (const char* led : {"LightMod_3", "LightMod_4", "LightMod_5"})
        QCOMPARE(light.Combo(led)->currentIndex(), 0);
    // Unlike the bar record, the remembered values do follow the defaults, so they agree with what
    // the widgets show after the reset.
    QCOMPARE(g_lastReceiverLightBrightness, 10);
    QCOMPARE(g_lastReceiverLightSpeed, 8);
    QCOMPARE(g_lastIndicatorLedModes, (std::array<int, 3>{0, 0, 0}));
    QVERIFY(!light.Button("RippeControl")->isChecked());
    QVERIFY(!g_lightPageRefreshing);
}

void TstLightPage::panelVisibility_data()
{
    QTest::addColumn<QString>("mouse");
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QString>("three");
    QTest::addColumn<QString>("one");
    // An empty switch counts as off, the same as "0".
    QTest::newRow("none") << ""
                          << ""
                          << ""
                          << "";
    QTest::newRow("shipped model") << "1"
                                   << "0"
                                   << "1"
                                   << "0";
    QTest::newRow("receiver panels") << "0"
                                     << "1"
                                     << "0"
                                     << "1";
    // Just the exact text "1" turns a panel on; another number does not count as true.
    QTest::newRow("2 is not on") << "2"
                                 << "2"
                                 << "2"
                                 << "2";
}

void TstLightPage::panelVisibility()
{
    QFETCH(QString, mouse);
    QFETCH(QString, receiver);
    QFETCH(QString, three);
    QFETCH(QString, one);
    LightPage light(ConfigWithSwitches(mouse, receiver, three, one));
    QVERIFY(light.Open());
    QWidget* page = light.page.get();
    const auto shown = [&](const char* frame) { return light.Get<QWidget>(frame)->isVisibleTo(page); };
    // Both ways of filling run on the same page, the image first and the defaults second. The
    // second pass therefore also shows that a reset neither reveals nor hides a panel.
    for (int fill = 0; fill < 2; ++fill) {
        if (fill == 0)
            light.page->SlotUpDataLightUILight(FlashDataSnapshot());
        else
            light.page->SlotFormResetLight();
        // The effect panel has no switch among the four columns and must show in each row, even
        // when all the others are hidden.
        QVERIFY(shown("frameEffect"));
        QCOMPARE(shown("FrameMouseLight"), mouse == "1");
        QCOMPARE(shown("FrameReceiveLight"), receiver == "1");
        QCOMPARE(shown("FrameThreeLed"), three == "1");
        QCOMPARE(shown("FrameOneLed"), one == "1");
    }
}

void TstLightPage::receiverLedInformation()
{
    LightPage light(ConfigWithSwitches("1", "0", "0", "1"));
    QVERIFY(light.Open());
    // The braces zero the other members, so the mode is the one value that differs from an empty
    // record.
    DongleRGB rgb{};
    rgb.Mode = 3;
    light.fixture.ClearCallLog();
    // Handing over the mode checks the matching option, and that check sends one record to the
    // receiver. This is why the receiver ends up holding 3 and the log holds one call.
    light.page->SlotRGBValue(&rgb);
    QVERIFY(light.Get<QWidget>("FrameOneLed")->isVisibleTo(light.page.get()));
    QVERIFY(light.Get<QCheckBox>("ReUntil_3")->isChecked());
    QCOMPARE(LightPage::ReceiverLedInfo(), 3);
    QCOMPARE(CallsOf(QStringLiteral("UsbFinderC_Set4KDongleRGB")).size(), 1);

    // The same option again sends nothing; an unknown mode checks nothing.
    light.page->SlotRGBValue(&rgb);
    // No option belongs to 4, so option 3 stays checked and the count stays at the one call from
    // the first time.
    rgb.Mode = 4;
    light.page->SlotRGBValue(&rgb);
    QVERIFY(light.Get<QCheckBox>("ReUntil_3")->isChecked());
    QCOMPARE(CallsOf(QStringLiteral("UsbFinderC_Set4KDongleRGB")).size(), 1);

    // A wired mouse: the panel goes away with the next form signal.
    DeviceAllInfo wired = g_selectedDevice;
    // Just the wired flag changes in the copied device, so a hidden panel can be put down to that
    // flag and not to another property.
    wired.Wired = true;
    SetSelectedDevice(wired);
    light.page->SlotForm();
    QVERIFY(!light.Get<QWidget>("FrameOneLed")->isVisibleTo(light.page.get()));
}

void TstLightPage::languageTexts()
{
    LightPage light;
    QVERIFY(light.Open());
    for (int language = 0; language < g_langMouseLight.size(); ++language) {
        // The language goes out through the shared signal instead of a direct call, so the page's
        // connection to it is tested as well.
        PostMsg::Instance()->EmitSigAllLanguage(language);
        for (const char* label : {"label", "label_9", "label_17", "label_16", "label_28"}) {
            const QList<QLabel*> found = light.page->findChildren<QLabel*>(QLatin1String(label));
            for (QLabel* each : found)
                QVERIFY2(!each->text().isEmpty(), label);
        }
        // Item numbers count from 0, and itemText() gives an empty string past the end. The check
        // therefore also proves that the combo still has at least seven items, and the next one at
        // least four.
        QVERIFY(!light.Combo("LightMod")->itemText(6).isEmpty());
        QVERIFY(!light.Combo("LightMod_3")->itemText(3).isEmpty());
        QVERIFY(!light.Get<QTextEdit>("textEdit_4")->toPlainText().isEmpty());
    }
    // With an empty table list the loop above would run no check at all, so the number of
    // languages is checked too.
    QVERIFY(g_langMouseLight.size() >= 3);
}

QTEST_MAIN(TstLightPage)
#include "tst_light_page.moc"
