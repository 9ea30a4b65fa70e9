// The profile slot, the profile file (export and import) and the debounce options.

#include "pages/buttons/Buttoninterface.h"
#include "ui_Buttoninterface.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "device/UpDataParam.h"
#include "language/LanguageTables.h"
#include "pages/buttons/ButtonPageRules.h"
#include "pages/buttons/ProfileFile.h"
#include "widgets/FileChooser.h"
#include "widgets/TextNotice.h"

#include "HIDUsb.h"

#include <QSignalBlocker>

#include <functional>

namespace {

const QString kProfileFilter = QStringLiteral("File(*.bin)");

// A debounce combo's choice: written at once; taken as the remembered index when the mouse
// accepts it, else the combo goes back to the remembered index without running again.
void WriteDebounceChoice(QComboBox* combo, int index, int* remembered, const std::function<bool()>& write)
{
    if (!g_userEditEnabled)
        return;
    if (write()) {
        *remembered = index;
        return;
    }
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(*remembered);
}

} // namespace

void Buttoninterface::on_ProjectChoose_activated(int index)
{
    MyConmboBox* profiles = Form->ProjectChoose;
    if ((UsbFinderC_GetDeviceOnLine(g_devicePath.load()) || g_buttonPageRefreshing)
        && UsbServer_SetCurrentConfig(static_cast<unsigned char>(index)) != 0) {
        PostMsg::Instance()->EmitSigAddConfig(profiles->currentText());
        return;
    }
    // Offline, or the mouse refused the profile: the box shows the one it holds.
    profiles->setCurrentIndex(profiles->PressIndex);
    if (!g_buttonPageRefreshing)
        PostMsg::Instance()->EmitSigMouseOffLineo(0);
}

// Profile numbers are chosen by activation alone.
void Buttoninterface::on_ProjectChoose_currentIndexChanged(int)
{
}

// Saves the image as the program last holds it; the mouse is not asked.
void Buttoninterface::on_OutputData_clicked()
{
    const QString path = FileChooser::ChooseSaveFile(this, QStringLiteral("FileSave"), kProfileFilter);
    if (!path.isEmpty())
        ExportProfile(path, FlashDataSnapshot());
}

// A file that could not be written whole is not left behind, an earlier one stays, and the
// user is told.
void Buttoninterface::ExportProfile(QString path, FlashDataMap image)
{
    if (ProfileFile::Write(path, DriveValue(QStringLiteral("Sensor")), image))
        return;
    TextNotice notice;
    notice.SetLabelText(LanguageText(g_langMouseKey, g_languageIndex, QStringLiteral("DialogExportFail")));
    SmallDialog::PlaceOver(&notice, this, -50, -70);
    notice.exec();
}

// The wait dialog checks the file and applies it to the mouse and the pages, or refuses it.
void Buttoninterface::on_ImportData_clicked()
{
    if (!UsbFinderC_GetDeviceOnLine(g_devicePath.load())) {
        PostMsg::Instance()->EmitSigMouseOffLineo(0);
        return;
    }
    g_settingsApplyBusy = true;
    const QString path = FileChooser::ChooseOpenFile(this, QStringLiteral("SelectFile"), kProfileFilter);
    if (!path.isEmpty()) {
        UpDataParam wait;
        wait.StartWait();
        wait.ImportMode = true;
        wait.FilePath = path;
        SmallDialog::PlaceOver(&wait, this, -75, -65);
        wait.exec();
    }
    g_settingsApplyBusy = false;
}

// No widget of the form is named for it: the factory reset lives on the settings page.
void Buttoninterface::on_Reset_clicked()
{
}

void Buttoninterface::on_KeyDebunce_clicked(bool checked)
{
    Form->DebunceButton->setEnabled(checked);
    Form->DebunceRelease->setEnabled(checked);
}

void Buttoninterface::on_WheelDebunce_2_clicked(bool checked)
{
    Form->WheelDebunce->setEnabled(checked);
}

void Buttoninterface::on_DebunceRelease_currentIndexChanged(int index)
{
    WriteDebounceChoice(Form->DebunceRelease, index, &ReleaseDebounceIndex,
                        [index] { return SetReleaseDebounce(static_cast<quint8>(index)); });
}

void Buttoninterface::on_WheelDebunce_currentIndexChanged(int index)
{
    WriteDebounceChoice(Form->WheelDebunce, index, &WheelDebounceIndex, [index] {
        return SetWheelDebounce(static_cast<quint8>(ButtonPageRules::WheelDebounceMs(index)));
    });
}
