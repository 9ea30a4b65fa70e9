/*
 * Puts the DPI panel on an opened PageFixture and gives tests access to both sides: the panel's
 * widgets and the simulated mouse's flash. The constructor connects the event receiver, opens the
 * session, sets the sensor model, fills the panel from the flash snapshot and clears the logs
 * last, so a test sees only its own events. Read-back goes through MouseFlash() and not through
 * the panel, which lets a test compare what was stored with what is shown.
 */
#include "SensorDpiFixture.h"

#include "ActiveWindow.h"

#include "pages/sensor/DpiCodec.h"
#include "pages/sensor/DpiStageRules.h"

#include "device/GlobalState.h"
#include "device/PageFlags.h"
#include "device/PostMsg.h"

namespace {
const char* const kValueButtons[] = {"BlueButton",  "BrightRedButton", "RedButton",       "YellowButton",
                                     "GreenButton", "PurpleButton",    "LightBlueButton", "LightYellowButton"};
// Offsets into MouseFlash(). Stage records lie back to back, so stage 2 starts at 0x100 + 12 * 2 =
// 0x118.
constexpr int kStageFlash = 0x100;
constexpr int kStageSize = 12;
constexpr int kCountFlash = 0x001;
constexpr int kCurrentFlash = 0x004;
} // namespace

SensorDpiFixture::SensorDpiFixture()
{
    PostMsg::Connect(&PostMsg::SigAddSensor, &shownReceiver,
                     [this](int dpi) { shown << QStringLiteral("SigAddSensor(%1)").arg(dpi); });
    panel = std::make_unique<SensorDPI>();
    opened = page.Open();
    // Has to be set before Fill(), which passes the model to DecodeStageDpi() for each stage.
    g_sensorModel = QStringLiteral("3950");
    LoadDpiRanges();
    kvtest::ShowActive(panel.get());
    Fill(FlashDataSnapshot());
    g_userEditEnabled = true;
    Clear();
}

SensorDpiFixture::~SensorDpiFixture()
{
    // Members are destroyed in reverse order, so shown and shownReceiver would go before the
    // panel. Resetting it here ends the panel while both still exist.
    panel.reset();
}

void SensorDpiFixture::Fill(const FlashDataMap& image)
{
    RefreshingGuard refreshing(g_sensorPageRefreshing);
    panel->BlockSliderSignals(true);
    panel->SetDpiMinimum(50);
    panel->SetDpiMaximum(30000);
    panel->BlockStageCountSignals(true);
    panel->ClearStageCountItems();
    panel->BlockStageCountSignals(true);
    for (int k = 0; k < kDpiStageCount; ++k)
        panel->InsertStageCountItem(k, QString::number(k + 1));
    // The count starts at 1 and the row at 0: a count of 4 selects row 3, whose text is "4".
    panel->SetStageCountIndex(image.DpiStageCount - 1);
    panel->BlockStageCountSignals(false);
    panel->SetStageCount(image.DpiStageCount);
    panel->ShowStageButtons(image.DpiStageCount - 1);
    for (int k = 0; k < kDpiStageCount; ++k) {
        const DpiStageEntry& e = image.DpiStages[k];
        panel->SetStageText(k, QString::number(DecodeStageDpi(e.XCode, e.HighNibbles, g_sensorModel)));
        // Two hex digits per channel, padded with zero: 5, 160, 255 gives "#05a0ff".
        panel->SetStageColor(k, QStringLiteral("#%1%2%3")
                                    .arg(e.Red, 2, 16, QLatin1Char('0'))
                                    .arg(e.Green, 2, 16, QLatin1Char('0'))
                                    .arg(e.Blue, 2, 16, QLatin1Char('0')));
    }
    if (image.CurrentDpiStage < kDpiStageCount) {
        const DpiStageEntry& current = image.DpiStages[image.CurrentDpiStage];
        panel->SetSpinXValue(DecodeStageDpi(current.XCode, current.HighNibbles, g_sensorModel));
    }
    panel->SetCurrentStage(image.CurrentDpiStage);
    panel->HighlightColorButton(image.CurrentDpiStage);
    // Edits are off while the marker and selection move. The earlier value is put back instead of
    // true because the constructor calls this before it enables edits.
    const bool edit = g_userEditEnabled;
    g_userEditEnabled = false;
    panel->MoveStageMarker(image.CurrentDpiStage + 1);
    panel->SelectStage(image.CurrentDpiStage);
    g_userEditEnabled = edit;
    panel->BlockSliderSignals(false);
}

void SensorDpiFixture::Clear()
{
    page.ClearCallLog();
    page.hub.clear();
    shown.clear();
}

QToolButton* SensorDpiFixture::ValueButton(int stage) const
{
    return panel->findChild<QToolButton*>(QLatin1String(kValueButtons[stage]));
}

QToolButton* SensorDpiFixture::ColourButton(int stage) const
{
    // The colour button's object name is the value button's plus "A": stage 2 gives "RedButtonA".
    return panel->findChild<QToolButton*>(QLatin1String(kValueButtons[stage]) + QLatin1Char('A'));
}

QByteArray SensorDpiFixture::StageBytes(int stage) const
{
    return page.MouseFlash().mid(kStageFlash + kStageSize * stage, kStageSize);
}

int SensorDpiFixture::MouseStageCount() const
{
    // Plain char may be signed; without the cast a byte of 0x80 or more would come out negative.
    return static_cast<unsigned char>(page.MouseFlash().at(kCountFlash));
}

int SensorDpiFixture::MouseCurrentStage() const
{
    return static_cast<unsigned char>(page.MouseFlash().at(kCurrentFlash));
}

int SensorDpiFixture::Sends() const
{
    return kvtest::CallsOf(QStringLiteral("ProtocolDataUpdate")).size();
}

QStringList SensorDpiFixture::AddSensorEvents() const
{
    return shown;
}

int SensorDpiFixture::OfflineNotices() const
{
    return page.hub.count(QStringLiteral("SigMouseOffLineo"));
}
