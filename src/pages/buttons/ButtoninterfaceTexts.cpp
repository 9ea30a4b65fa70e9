// The language pass of the button page: chooser and row texts, fonts, prefixes, debounce
// units, and the rows relabelled from the live or the cached image.

#include "pages/buttons/Buttoninterface.h"
#include "ui_Buttoninterface.h"

#include "device/ConfigIni.h"
#include "device/DeviceCache.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "device/TakenImage.h"
#include "language/LanguageTables.h"
#include "pages/buttons/ButtonPageRules.h"
#include "pages/sensor/DebounceTime.h"
#include "platform/ScreenMetrics.h"

#include <QSignalBlocker>

#include <array>
#include <cstring>
#include <initializer_list>

namespace {

// Item `i` of a label list, "" when the list is shorter.
QString Item(const QStringList& labels, int i)
{
    return labels.value(i);
}

} // namespace

void Buttoninterface::SlotAllLanguage(int index)
{
    Ui::Buttoninterface& f = *Form;
    auto keyText = [index](const char* key) { return LanguageText(g_langMouseKey, index, QString::fromLatin1(key)); };
    auto labels = [index](const char* value) {
        return LanguageTexts(g_langMouseKeyOptions, index, QString::fromLatin1(value));
    };

    // Category font: the first pass keeps the nominal size, start-up scales the window after it.
    QFont font(QStringLiteral("微软雅黑"), index == 4 ? 7 : 9);
    if (FontsScaled != 0)
        font.setPointSizeF(font.pointSize() / (platform::ScreenMetrics::instance().logicalDpiX() / 96.0));
    for (QToolButton* button : std::initializer_list<QToolButton*>{
             f.LeftKey_3, f.RightKey_3, f.MidKey, f.BackKey_2, f.ForWardKey, f.DPI_2, f.DPI_3, f.DPI_6, f.DPI_8,
             f.DPI_5, f.DPI_13, f.DPI_11, f.DPI_4, f.DPI_9, f.DPI_7, f.DPI_12, f.DPI_10})
        button->setFont(font);
    FontsScaled = 1;

    f.ImportData->setToolTip(index == 5 ? keyText("Import") : QString());
    f.ImportData->setText(keyText("Import"));
    f.OutputData->setToolTip(index == 5 ? keyText("Export") : QString());
    const bool chinese = g_languageCode == QLatin1String("cn") || g_languageCode == QLatin1String("cntr");
    f.DPI_4->setText(chinese ? QStringLiteral("DPI锁定") : QStringLiteral("DPI Lock"));
    const QStringList left = labels("0x0100");
    const QStringList right = labels("0x0200");
    const QStringList middle = labels("0x0400");
    const QStringList forward = labels("0x1000");
    const QStringList back = labels("0x0800");
    f.OutputData->setText(keyText("Export"));

    // Default texts of the rows and of the mouse-button categories.
    f.FireKey->setText(Item(left, 3));
    f.RightKey->setText(Item(right, 3));
    f.BackKey->setText(Item(middle, 0));
    f.StartPause->setText(Item(forward, 0));
    f.TopMusic->setText(Item(back, 0));
    f.BackMusic->setText(Item(left, 0));
    f.Button7->setText(QStringLiteral("DPI+"));
    f.Button8->setText(QStringLiteral("DPI-"));
    for (QToolButton* row :
         std::initializer_list<QToolButton*>{f.Button9, f.Button10, f.Button11, f.Button12, f.Button13, f.Button14,
                                             f.Button15, f.Button16, f.VolumeUp_8})
        row->setText(Item(left, 0));
    f.LeftKey_3->setText(Item(left, 3));
    f.RightKey_3->setText(Item(right, 3));
    f.MidKey->setText(Item(middle, 0));
    f.BackKey_2->setText(Item(back, 0));
    f.ForWardKey->setText(Item(forward, 0));

    // Function categories by value, then the multimedia list by usage.
    const std::pair<QToolButton*, const char*> categories[] = {{f.DPI_2, "7"},  {f.DPI_6, "4"},  {f.DPI_8, "5"},
                                                               {f.DPI_5, "0"},  {f.DPI_13, "B"}, {f.DPI_11, "3"},
                                                               {f.DPI_10, "6"}, {f.DPI_7, "2"},  {f.DPI_12, "1005"}};
    for (const auto& [button, value] : categories)
        button->setText(Item(labels(value), 0));
    for (const ButtonPageRules::MediaUsage& media : ButtonPageRules::MediaUsageTable)
        findChild<QToolButton*>(QLatin1String(media.Button))
            ->setText(LanguageText(g_langMouseKey, index, ButtonPageRules::MediaLanguageKey(media.Usage)));

    f.label_3->setText(keyText("KeyDebounceTime"));
    f.label_4->setText(keyText("ButtonDown"));
    f.label_5->setText(keyText("ButtonUp"));
    f.label_6->setText(keyText("RollerDebounceTime"));
    f.VolumeUp_2->setText(Item(left, 2));
    f.VolumeDown_2->setText(Item(right, 2));
    f.VolumeUp_14->setText(Item(left, 1));
    f.VolumeDown_14->setText(Item(right, 1));

    MacroPrefix = LanguageText(g_langMouseMacro, index, QStringLiteral("MacroSeond"));
    ProfilePrefix = LanguageText(g_langMouseProfileOptions, index, QStringLiteral("0")).remove(QLatin1Char('1'));

    ShowDebounceUnits();
    RelabelFromDeviceImage();
    PostMsg::Instance()->EmitSigAddConfig(f.ProjectChoose->currentText());
}

// Only the item texts change; every current index stays.
void Buttoninterface::ShowDebounceUnits()
{
    const QString unit = QStringLiteral("ms");
    for (int n = 0; n <= 30; ++n)
        Form->DebunceButton->SetItemText(n, unit);
    for (int n = 0; n < Form->DebunceRelease->count(); ++n)
        Form->DebunceRelease->setItemText(n, QString::number(n) + unit);
    for (int n = 0; n < Form->WheelDebunce->count(); ++n)
        Form->WheelDebunce->setItemText(n, QString::number(ButtonPageRules::WheelDebounceMs(n)) + unit);
}

// The rows from the live image (mouse online) or the cached one, and the profile items with
// the new prefix; nothing when the model has no cached image. The macro page is told which of
// the two it takes: the cached image is cached also when the mouse answers again by now.
void Buttoninterface::RelabelFromDeviceImage()
{
    FlashDataMap cached{};
    if (!ReadDeviceCache(g_selectedCacheName, &cached))
        return;
    const bool online = g_deviceOnline;
    {
        const TakenImage taken(online ? ImageSource::Program : ImageSource::Cached);
        const FlashDataMap image = online ? FlashDataSnapshot() : cached;
        MirrorAndShowKeys(image, image);
    }

    MyConmboBox* profiles = Form->ProjectChoose;
    const int count = profiles->count();
    const int current = profiles->currentIndex();
    const QSignalBlocker blocker(profiles);
    profiles->clear();
    for (int j = 0; j < count; ++j)
        profiles->addItem(ProfilePrefix + QString::number(j + 1));
    profiles->setCurrentIndex(current);
}

// The model's keys from `image` into the mirror and onto their rows. A key that stands otherwise
// in `shown` was changed by the program after `image` was handed out: it is shown as the
// program's own image holds it, so that nothing takes it for what the mouse's data showed.
void Buttoninterface::MirrorAndShowKeys(const FlashDataMap& image, const FlashDataMap& shown)
{
    const int keys = ButtonPageRules::MirroredKeyCount(ConfigIni::Instance()->IntValue(
        ConfigIni::DriveGroup(g_selectedDevice.DriveIndex), QStringLiteral("KeyNumber")));
    std::array<bool, 16> changedSince{};
    for (int k = 0; k < keys; ++k)
        changedSince[size_t(k)] =
            std::memcmp(&image.KeyAssignments[k], &shown.KeyAssignments[k], sizeof(KeyAssignment)) != 0
            || std::memcmp(&image.KeySequences[k], &shown.KeySequences[k], sizeof(KeySequenceRecord)) != 0
            || std::memcmp(&image.MacroBlocks[k], &shown.MacroBlocks[k], sizeof(MacroBlock)) != 0;
    AssignmentMirror = {};
    for (int k = 0; k < keys; ++k) {
        const KeyAssignment& key = (changedSince[size_t(k)] ? shown : image).KeyAssignments[k];
        AssignmentMirror.Types.append(key.Type);
        AssignmentMirror.Value1.append(key.Value1);
        AssignmentMirror.Value2.append(key.Value2);
    }
    for (int k = 0; k < keys; ++k) {
        if (!changedSince[size_t(k)]) {
            ShowKeyAssignment(k, AssignmentMirror.Types[k], AssignmentMirror.Value1[k], image);
            continue;
        }
        const TakenImage taken(ImageSource::Program);
        ShowKeyAssignment(k, AssignmentMirror.Types[k], AssignmentMirror.Value1[k], shown);
    }
}
