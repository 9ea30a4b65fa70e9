// Editing a stage's DPI and colour and the X-Y layout against the simulated mouse:
// slider, step buttons, typed value, colour dialog, the bytes each writes, one send per
// action, and an offline mouse changing nothing.

#include "SensorDpiFixture.h"

#include "DialogAnswers.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "widgets/AddDpiValue.h"

#include "HIDUsb.h"

#include <QColorDialog>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <cstring>

namespace {
// Takes ints because a value such as 0xF5 in a braced list of char would be a narrowing error; the
// cast then keeps its low eight bits.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes += static_cast<char>(v);
    return bytes;
}
} // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data. Each test builds its own SensorDpiFixture, so a stage changed in one row does not
// carry into the next.
class SensorDpiValuesTest : public QObject {
    Q_OBJECT
private slots:
    void sliderWritesTheStage_data();
    void sliderWritesTheStage();
    void stepButtons_data();
    void stepButtons();
    void typedValueIsSnappedAndWritten();
    void rightDoubleClickOpensNothing();
    void colourGoesToTheSelectedStage();
    void offlineChangesNothing_data();
    void offlineChangesNothing();
    void separateXAndY();
    void touchKeyForcesOneValue();
};

void SensorDpiValuesTest::sliderWritesTheStage_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("shown");
    // For a value just written the code is value / 50 - 1. Its low eight bits go into XCode and
    // YCode, and bits 8 and 9 go into HighNibbles, at bits 2-3 for X and 6-7 for Y.
    QTest::addColumn<QByteArray>("codes"); // XCode, YCode, HighNibbles of stage 1

    // The step is 50 and the rounding goes down: 12345 becomes 12300, not the nearer 12350. 12300
    // / 50 - 1 = 245 = 0xF5.
    QTest::newRow("rounded to the step") << 12345 << 12300 << Bytes({0xF5, 0xF5, 0x00});
    // 20000 / 50 - 1 = 399 = 0x18F: low byte 0x8F, and the 1 above it appears as 0x04 for X and
    // 0x40 for Y, together 0x44.
    QTest::newRow("code bit 8") << 20000 << 20000 << Bytes({0x8F, 0x8F, 0x44});
    QTest::newRow("lowest") << 50 << 50 << Bytes({0x00, 0x00, 0x00});
    // 30000 / 50 - 1 = 599 = 0x257, so the upper part is 2 and HighNibbles becomes 0x08 + 0x80 =
    // 0x88.
    QTest::newRow("highest") << 30000 << 30000 << Bytes({0x57, 0x57, 0x88});
}

void SensorDpiValuesTest::sliderWritesTheStage()
{
    QFETCH(int, value);
    QFETCH(int, shown);
    QFETCH(QByteArray, codes);
    SensorDpiFixture f;
    QVERIFY(f.opened);
    f.Child<QSlider>("horizontalSliderC")->setValue(value); // the first change after a fill counts
    // Compared as hex text so that a failure prints readable bytes. The first three bytes hold the
    // codes; the colour follows at bytes 3 to 5.
    QCOMPARE(f.StageBytes(1).left(3).toHex(' '), codes.toHex(' '));
    QCOMPARE(f.Sends(), 1);
    QCOMPARE(f.AddSensorEvents(), QStringList{QStringLiteral("SigAddSensor(%1)").arg(shown)});
    QCOMPARE(f.ValueButton(1)->text(), QString::number(shown));
    QCOMPARE(f.Child<QSpinBox>("spinBoxA")->value(), shown);
}

void SensorDpiValuesTest::stepButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("shown");
    // Stage 1 starts at 1700, and one click moves it by one step of 50.
    QTest::newRow("add") << "AddLevelA" << 1750;
    QTest::newRow("reduce") << "ReduceLevelA" << 1650;
}

void SensorDpiValuesTest::stepButtons()
{
    QFETCH(QString, button);
    QFETCH(int, shown);
    SensorDpiFixture f;
    QVERIFY(f.opened);
    QTest::mouseClick(f.Child<QToolButton>(qPrintable(button)), Qt::LeftButton);
    QCOMPARE(f.Sends(), 1);
    QCOMPARE(f.AddSensorEvents(), QStringList{QStringLiteral("SigAddSensor(%1)").arg(shown)});
    QCOMPARE(f.ValueButton(1)->text(), QString::number(shown));
    // 1750 gives 34 and 1650 gives 32. Both fit in one byte, so the first byte alone shows the
    // whole code.
    QCOMPARE(static_cast<unsigned char>(f.StageBytes(1).at(0)), shown / 50 - 1);
}

void SensorDpiValuesTest::typedValueIsSnappedAndWritten()
{
    SensorDpiFixture f;
    QVERIFY(f.opened);
    int offered = 0;
    // Queued before the double click that opens the dialog. The value offered is read first, since
    // setValue would overwrite it.
    kvtest::AnswerNextWith([&](SmallDialog& dialog) {
        auto* spin = dialog.findChild<QSpinBox*>();
        offered = spin->value();
        spin->setValue(20025);
        dialog.findChild<QAbstractButton*>(QStringLiteral("NewHong"))->click();
    });
    QTest::mouseDClick(f.Child<QSpinBox>("spinBoxA"), Qt::LeftButton);
    // Zero shows that the dialog opened and used the answer; without this, a dialog that never
    // came up would only show as wrong values further down.
    QCOMPARE(kvtest::PendingAnswers(), 0);
    QCOMPARE(offered, 1700);
    // 20025 is cut down to 20000, which gives the same bytes as the slider row for 20000.
    QCOMPARE(f.StageBytes(1).left(3).toHex(' '), Bytes({0x8F, 0x8F, 0x44}).toHex(' '));
    QCOMPARE(f.Sends(), 1);
    // The summary shows the value the mouse now has, as after a slider move.
    QCOMPARE(f.AddSensorEvents(), QStringList{QStringLiteral("SigAddSensor(20000)")});
    QCOMPARE(f.ValueButton(1)->text(), QStringLiteral("20000"));
    QCOMPARE(f.Child<QSpinBox>("spinBoxA")->value(), 20000);
    QCOMPARE(f.Child<QSlider>("horizontalSliderC")->value(), 20000);
}

void SensorDpiValuesTest::rightDoubleClickOpensNothing()
{
    SensorDpiFixture f;
    QVERIFY(f.opened);
    kvtest::AnswerNext(QStringLiteral("NewHong"));
    QTest::mouseDClick(f.Child<QSpinBox>("spinBoxA"), Qt::RightButton);
    // The answer is still waiting, so no dialog took it. It is then dropped by hand so that it
    // cannot answer a dialog of a later test.
    QCOMPARE(kvtest::PendingAnswers(), 1);
    kvtest::ClearAnswers();
    QCOMPARE(f.Sends(), 0);
}

void SensorDpiValuesTest::colourGoesToTheSelectedStage()
{
    SensorDpiFixture f;
    QVERIFY(f.opened);
    // The click both selects stage 1 as the target of the colour and opens the dialog. Opening
    // alone must send nothing, which the check before the colour is set proves.
    QTest::mouseClick(f.ColourButton(1), Qt::LeftButton);
    auto* dialog = f.panel->findChild<QColorDialog*>();
    QVERIFY(dialog->isVisible());
    QCOMPARE(f.Sends(), 0);
    dialog->setCurrentColor(QColor(10, 200, 255));
    dialog->accept();
    QCOMPARE(f.StageBytes(1).mid(3, 3).toHex(' '), Bytes({10, 200, 255}).toHex(' '));
    // One send for the whole choice: setting the current colour and accepting it must not each
    // write.
    QCOMPARE(f.Sends(), 1);
    QCOMPARE(f.panel->StageColor(1), QStringLiteral("10,200,255"));
    QVERIFY(f.ColourButton(1)->styleSheet().contains("rgb(10,200,255)"));
}

void SensorDpiValuesTest::offlineChangesNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("refused"); // the mouse answers, but no session takes the image
    QTest::newRow("slider") << "slider" << false;
    QTest::newRow("add") << "AddLevelA" << false;
    QTest::newRow("reduce") << "ReduceLevelA" << false;
    QTest::newRow("colour") << "colour" << false;
    QTest::newRow("typed") << "typed" << false;
    QTest::newRow("slider refused") << "slider" << true;
    QTest::newRow("add refused") << "AddLevelA" << true;
    QTest::newRow("colour refused") << "colour" << true;
    QTest::newRow("typed refused") << "typed" << true;
}

// Offline or refused, the stage shows what the mouse holds, with one notice.
void SensorDpiValuesTest::offlineChangesNothing()
{
    QFETCH(QString, action);
    QFETCH(bool, refused);
    SensorDpiFixture f;
    QVERIFY(f.opened);
    QTest::mouseClick(f.ColourButton(1), Qt::LeftButton); // select the stage's colour while online
    // The two ways to fail differ: ending the session leaves the mouse online but the write is not
    // taken, while SetMouseOnline(false) takes the mouse itself away.
    if (refused)
        UsbServer_Exit();
    else
        f.page.SetMouseOnline(false);
    // Cleared after the switch, so that only the notices and sends of the action itself are
    // counted below.
    f.Clear();
    const QByteArray before = f.page.MouseFlash();
    const FlashDataMap image = FlashDataSnapshot();
    auto* slider = f.Child<QSlider>("horizontalSliderC");
    if (action == QLatin1String("slider")) {
        // setValue works on a disabled slider too, so the offline row still exercises the change
        // handler and its return to 1700.
        slider->setValue(12345);
        QCOMPARE(slider->isEnabled(), refused); // offline, the slider waits for the mouse
        QCOMPARE(slider->value(), 1700);
        QCOMPARE(f.ValueButton(1)->text(), QStringLiteral("1700"));
    } else if (action == QLatin1String("colour")) {
        auto* dialog = f.panel->findChild<QColorDialog*>();
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
        QCOMPARE(f.panel->StageColor(1), QStringLiteral("0,255,0"));
    } else if (action == QLatin1String("typed")) {
        kvtest::AnswerNextWith([](SmallDialog& dialog) {
            dialog.findChild<QSpinBox*>()->setValue(20000);
            dialog.findChild<QAbstractButton*>(QStringLiteral("NewHong"))->click();
        });
        QTest::mouseDClick(f.Child<QSpinBox>("spinBoxA"), Qt::LeftButton);
        QCOMPARE(f.ValueButton(1)->text(), QStringLiteral("1700"));
        QCOMPARE(f.Child<QSpinBox>("spinBoxA")->value(), 1700);
    } else {
        QTest::mouseClick(f.Child<QToolButton>(qPrintable(action)), Qt::LeftButton);
        QCOMPARE(f.ValueButton(1)->text(), QStringLiteral("1700"));
    }
    QCOMPARE(f.OfflineNotices(), 1);
    // A refused write is still attempted once; offline the page does not try at all.
    QCOMPARE(f.Sends(), refused ? 1 : 0);
    QCOMPARE(f.page.MouseFlash(), before);
    const FlashDataMap after = FlashDataSnapshot();
    // Compares the whole image rather than stage 1 alone, so a stray change anywhere in the
    // program's copy fails too.
    QVERIFY(std::memcmp(&image, &after, sizeof image) == 0);
}

void SensorDpiValuesTest::separateXAndY()
{
    SensorDpiFixture f;
    QVERIFY(f.opened);
    int readY = 0;
    QObject receiver;
    PostMsg::Connect(&PostMsg::SigReadYValue, &receiver, [&] { ++readY; });
    auto* xyOpen = f.Child<QToolButton>("XYOpen");
    xyOpen->setChecked(true);
    QCOMPARE(readY, 1);
    QVERIFY(!f.Child<QSlider>("horizontalSliderY")->isHidden());
    // The split moves the value buttons and markers down by 71 pixels: 99 to 170 here and 154 to
    // 225 for the marker. Closing it must bring both back.
    QCOMPARE(f.ValueButton(0)->pos(), QPoint(15, 170));
    QCOMPARE(f.panel->MarkerSlot(1), QPoint(118, 225));
    // The sensor page answers with two-line texts; then the Y slider writes Y alone.
    for (int k = 0; k < 8; ++k)
        f.panel->SetStageText(k, QStringLiteral("X %1\nY %1").arg(f.ValueButton(k)->text()));
    f.Child<QSlider>("horizontalSliderY")->setValue(800);
    // Y becomes 800 / 50 - 1 = 15 = 0x0F with its upper nibble cleared. X keeps the bytes it had
    // for 1700, 0x10 with nibble 1, which is not the 33 that value / 50 - 1 would give.
    QCOMPARE(f.StageBytes(1).left(3).toHex(' '), Bytes({0x10, 0x0F, 0x01}).toHex(' '));
    QCOMPARE(f.ValueButton(1)->text(), QStringLiteral("X 1700\nY 800"));
    QVERIFY(f.AddSensorEvents().isEmpty());

    xyOpen->setChecked(false); // back to one value: Y takes X on every stage
    QCOMPARE(f.StageBytes(1).left(3).toHex(' '), Bytes({0x10, 0x10, 0x11}).toHex(' '));
    // One send for the Y slider and one for closing the split; opening the split therefore sent
    // nothing.
    QCOMPARE(f.Sends(), 2);
    QCOMPARE(f.ValueButton(1)->text(), QStringLiteral("1700"));
    QCOMPARE(f.ValueButton(0)->pos(), QPoint(15, 99));
    QCOMPARE(f.panel->MarkerSlot(1), QPoint(118, 154));
    QVERIFY(f.Child<QSlider>("horizontalSliderY")->isHidden());
}

void SensorDpiValuesTest::touchKeyForcesOneValue()
{
    SensorDpiFixture f;
    QVERIFY(f.opened);
    auto* xyOpen = f.Child<QToolButton>("XYOpen");
    xyOpen->setChecked(true);
    f.panel->SetStageText(2, QStringLiteral("X 3300\nY 800"));
    // Drops what opening the split caused, so the zero sends at the end speak for the signal
    // alone.
    f.Clear();
    PostMsg::Instance()->EmitSigTouchkey();
    QVERIFY(!xyOpen->isChecked());
    QVERIFY(f.Child<QSlider>("horizontalSliderY")->isHidden());
    // The X line survives as the single value and the Y line is dropped. Unlike closing the split
    // by hand, this path writes nothing to the mouse.
    QCOMPARE(f.ValueButton(2)->text(), QStringLiteral("3300"));
    QCOMPARE(f.ValueButton(2)->pos(), QPoint(197, 99));
    QCOMPARE(f.Sends(), 0);
}

// The moc output is included at the end because the Q_OBJECT class is declared in this source file
// and must be known before it.
QTEST_MAIN(SensorDpiValuesTest)
#include "tst_sensordpi_values.moc"
