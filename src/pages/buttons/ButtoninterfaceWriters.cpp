// The function buttons of the chooser: each gives the checked key row its function through
// a setter, and only when the setter succeeds relabels the row and records the assignment;
// then the chooser closes. The two by-index writers serve the macro binding.

#include "pages/buttons/AssignmentCodes.h"
#include "pages/buttons/Buttoninterface.h"
#include "pages/buttons/FireKey.h"
#include "pages/buttons/GroupKey.h"
#include "pages/buttons/KeyCombination.h"
#include "ui_Buttoninterface.h"

#include "device/DeviceOnline.h"
#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "widgets/GroupMaxThree.h"
#include "widgets/MakeMacro.h"

#include <QButtonGroup>
#include <QScrollBar>

using namespace AssignmentCodes;

namespace {

// Turns a click on a function button into a stored key assignment. Fixed functions, media keys and
// DPI locks each build a RowWrite and meet in WriteCheckedRow, which finds the checked row,
// converts it to a key index and calls the setter. Key combinations and the fire key first collect
// their input in a modal dialog. The row text and AssignmentMirror change together after a
// successful write, because ShowStoredFunction later reads the mirror to decide what to check.
// Refused and cancelled paths go through ShowCheckedRowFunction, which puts the checks back from
// that mirror.
constexpr KeyAssignment kSequenceAssignment{quint8(KeyFunctionType::KeySequence), 0, 0};

} // namespace

// Leaves no function checked, which an exclusive group does not allow; hence the switch off and
// on. setChecked emits no clicked signal, so none of the click slots writes anything during the
// loop.
void Buttoninterface::ClearFunctionChecks()
{
    FunctionGroup->setExclusive(false);
    for (QAbstractButton* button : FunctionGroup->buttons())
        button->setChecked(false);
    FunctionGroup->setExclusive(true);
}

// Updates the program's mirror alone; callers write to the mouse first and come here only on
// success. An index that is no key, such as -1, is ignored.
void Buttoninterface::StoreKeyAssignment(int key, int type, int value1, int value2)
{
    if (!IsKeyIndex(key))
        return;
    // Before the first device image the mirror may be short: it grows to the sixteen keys.
    for (QVector<int>* values : {&AssignmentMirror.Types, &AssignmentMirror.Value1, &AssignmentMirror.Value2}) {
        // The three lists are parallel and must grow together. Added entries read 0 until a value
        // is stored for their key.
        if (values->size() < kKeys)
            values->resize(kKeys);
    }
    AssignmentMirror.Types[key] = type;
    AssignmentMirror.Value1[key] = value1;
    AssignmentMirror.Value2[key] = value2;
}

// Returns the row from 1 to 16, or 0 when none is checked, so callers can test the result
// directly. The lowest checked row wins.
int Buttoninterface::CheckedRow() const
{
    const std::array<QToolButton*, kKeys> rows = RowButtons();
    for (int row = 1; row <= kKeys; ++row) {
        if (rows[size_t(row - 1)]->isChecked())
            return row;
    }
    return 0;
}

// A null sequence selects the plain assignment setter; otherwise the assignment and its events go
// out in one call. Callers pass the address of a local record, so the pointer is good only for the
// duration of this call.
void Buttoninterface::WriteCheckedRow(bool mainList, const RowWrite& write, const KeySequenceRecord* sequence)
{
    // A main-list function replaces whatever a sub-list had checked. Sub-list callers pass false,
    // so the check their click just made stays.
    if (mainList)
        ClearFunctionChecks();
    bool written = false;
    if (const int row = CheckedRow()) {
        const int key = RowToKeyIndex(row);
        // Each field is cut to one byte while the mirror keeps the full int, so values must lie in
        // 0 to 255: 300 would be sent as 44 but mirrored as 300.
        const KeyAssignment assignment{quint8(write.type), quint8(write.value1), quint8(write.value2)};
        written = sequence ? SetKeySequence(key, &assignment, sequence)
                           : SetKeyAssignment(key, assignment.Type, assignment.Value1, assignment.Value2);
        // With no row checked nothing is sent, and the case is then handled like a refused write.
        if (written) {
            RowButtons()[size_t(row - 1)]->setText(write.rowText);
            StoreKeyAssignment(key, write.type, write.value1, write.value2);
        }
    }
    // A refused write leaves the function the key still holds checked, not the one refused.
    if (!written)
        ShowCheckedRowFunction();
    // This has to come last, because ShowCheckedRowFunction can switch the outer stack back to the
    // chooser page.
    CloseChooser();
}

// The row takes the button's text unchanged. LeftButtonGuard counts left-button rows by comparing
// their text with LeftKey_3, so a differently worded label would escape its count.
void Buttoninterface::WriteFixed(bool checked, bool mainList, const Assignment& fixed, const QToolButton* button)
{
    if (checked)
        WriteCheckedRow(mainList, {int(fixed.type), fixed.value1, 0, button->text()});
}

// Takes an entry from 0 to 17, unchecked. The order must follow kMediaUsages, since the same
// number picks the usage to write and the button whose text labels the row.
QToolButton* Buttoninterface::MediaButton(int entry) const
{
    // The array takes its size from kMediaUsages: a usage added there without a button here leaves
    // a null pointer at the end, which callers would dereference.
    const std::array<QToolButton*, kMediaUsages.size()> buttons = {

        Form->Player,        Form->StartPause_2,  Form->BackMusic_2,  Form->TopMusic_2,   Form->Mute,
        Form->VolumeUp,      Form->VolumeDown,    Form->VolumeDown_4, Form->VolumeDown_5, Form->VolumeDown_6,
        Form->VolumeDown_3,  Form->VolumeDown_8,  Form->VolumeDown_9, Form->VolumeDown_7, Form->VolumeDown_10,
        Form->VolumeDown_12, Form->VolumeDown_13, Form->VolumeDown_11};

    return buttons[size_t(entry)];
}

void Buttoninterface::WriteMediaKey(bool checked, int entry)
{
    if (!checked)
        return;
    const KeySequenceRecord sequence = MakeMediaKeySequence(kMediaUsages[size_t(entry)]);
    // The assignment's own values stay 0, as the media usage lives in the sequence.
    // ShowStoredFunction therefore looks at the key's first event to find the media entry again.
    WriteCheckedRow(false, {int(KeyFunctionType::KeySequence), 0, 0, MediaButton(entry)->text()}, &sequence);
}

// The code is worked out from the current sensor's tables, and DpiLockCodeToValue reads it back
// with the same tables and SensorModel.
int Buttoninterface::DpiValueToLockCode(int dpi) const
{
    return AssignmentCodes::DpiValueToLockCode({SensorDefineNames, SensorDefineValues}, SensorModel, dpi);
}

int Buttoninterface::DpiLockCodeToValue(int code) const
{
    return AssignmentCodes::DpiLockCodeToValue({SensorDefineNames, SensorDefineValues}, SensorModel, code);
}

void Buttoninterface::WriteDpiLock(bool checked, int dpi, const QToolButton* button)
{
    if (!checked)
        return;
    // Builds the same form that ShowKeyAssignment produces from a stored code: with English texts
    // and a button reading 800, the row shows "DPI Lock-800".
    const QString text = Form->DPI_4->text() + QLatin1Char('-') + button->text();
    WriteCheckedRow(false, {int(KeyFunctionType::DpiLock), DpiValueToLockCode(dpi), 0, text});
}

// Must stay callable without an object, because ShowKeyAssignment passes its address to
// RowLabelRules::CombinationLabel.
QString Buttoninterface::KeyCodeToName(int code, int kind)
{
    return KeyCombination::KeyCodeToName(code, kind);
}

void Buttoninterface::MacroKeyNameToEvent(QString name, int i, MacroBlock* block)
{
    KeyCombination::MacroKeyNameToEvent(name, i, block, g_mouseButtonName);
}

// Works by key index, so it needs no checked row and leaves the chooser as it is. An unknown
// usage, an invalid key or a refused write returns silently with the row text and mirror
// untouched.
void Buttoninterface::AssignMediaKey(int key, int usage)
{
    const std::optional<int> entry = MediaEntryOfSelector(usage);
    if (!entry || !IsKeyIndex(key))
        return;
    const KeySequenceRecord sequence = MakeMediaKeySequence(kMediaUsages[size_t(*entry)]);
    if (!SetKeySequence(key, &kSequenceAssignment, &sequence))
        return;
    StoreKeyAssignment(key, int(KeyFunctionType::KeySequence), 0, 0);
    RowButtons()[size_t(KeyIndexToRow(key) - 1)]->setText(MediaButton(*entry)->text());
}

// Returns true only when the sequence was written. A key that is no valid index, such as the -1
// passed when no row is checked, skips both branches and yields false.
bool Buttoninterface::AssignKeyCombination(int key, QString text)
{
    ShowSubList(Form->page_9);
    ClearFunctionChecks();
    bool written = false;
    // The length is tested before any conversion, so a text that is too long never reaches
    // KeyTextToSequence.
    if (IsKeyIndex(key) && !KeyCombination::Fits(text)) {
        // More than three names do not fit the key's six events: refused, and said so.
        GroupMaxThree notice;
        SmallDialog::PlaceOver(&notice, this, -50, -70);
        notice.exec();
    } else if (IsKeyIndex(key)) {
        const KeySequenceRecord sequence = KeyCombination::KeyTextToSequence(text);
        written = SetKeySequence(key, &kSequenceAssignment, &sequence);
        if (written) {
            StoreKeyAssignment(key, int(KeyFunctionType::KeySequence), 0, 0);
            RowButtons()[size_t(KeyIndexToRow(key) - 1)]->setText(text);
        }
    }
    // The category list stays open.
    CloseChooser();
    // CloseChooser has just switched the outer stack to its closed page, so this must follow it.
    // The sub-list remains on page_9.
    Form->stackedWidget->setCurrentWidget(Form->page_2);
    return written;
}

void Buttoninterface::on_LeftKey_3_clicked(bool checked)
{
    // Done ahead of the write, so the sub-list is reset even when the click leaves the button
    // unchecked and WriteFixed does nothing.
    ShowSubList(Form->page_9);
    WriteFixed(checked, true, Fixed::Left, Form->LeftKey_3);
}

void Buttoninterface::on_RightKey_3_clicked(bool checked)
{
    WriteFixed(checked, true, Fixed::Right, Form->RightKey_3);
}

void Buttoninterface::on_MidKey_clicked(bool checked)
{
    WriteFixed(checked, true, Fixed::Middle, Form->MidKey);
}

// BackKey_2 is a function to assign, whereas BackKey is the button of row 3.
void Buttoninterface::on_BackKey_2_clicked(bool checked)
{
    WriteFixed(checked, true, Fixed::Back, Form->BackKey_2);
}

void Buttoninterface::on_ForWardKey_clicked(bool checked)
{
    WriteFixed(checked, true, Fixed::Forward, Form->ForWardKey);
}

void Buttoninterface::on_DPI_2_clicked(bool checked)
{
    WriteFixed(checked, true, Fixed::ReportRate, Form->DPI_2);
}

void Buttoninterface::on_DPI_3_clicked(bool checked)
{
    WriteFixed(checked, true, Fixed::Profile, Form->DPI_3);
}

// Having no function is itself an assignment, written and mirrored like the others.
void Buttoninterface::on_DPI_5_clicked(bool checked)
{
    WriteFixed(checked, true, Fixed::NoFunction, Form->DPI_5);
}

// From this slot on, the fixed functions pass false for mainList, so WriteCheckedRow does not
// clear the check the click has set.
void Buttoninterface::on_VolumeUp_8_clicked(bool checked)
{
    WriteFixed(checked, false, Fixed::DpiCycle, Form->VolumeUp_8);
}

void Buttoninterface::on_VolumeUp_9_clicked(bool checked)
{
    WriteFixed(checked, false, Fixed::DpiUp, Form->VolumeUp_9);
}

void Buttoninterface::on_VolumeUp_10_clicked(bool checked)
{
    WriteFixed(checked, false, Fixed::DpiDown, Form->VolumeUp_10);
}

void Buttoninterface::on_VolumeUp_2_clicked(bool checked)
{
    WriteFixed(checked, false, Fixed::WheelLeft, Form->VolumeUp_2);
}

void Buttoninterface::on_VolumeDown_2_clicked(bool checked)
{
    WriteFixed(checked, false, Fixed::WheelRight, Form->VolumeDown_2);
}

void Buttoninterface::on_VolumeUp_14_clicked(bool checked)
{
    WriteFixed(checked, false, Fixed::WheelUp, Form->VolumeUp_14);
}

void Buttoninterface::on_VolumeDown_14_clicked(bool checked)
{
    WriteFixed(checked, false, Fixed::WheelDown, Form->VolumeDown_14);
}

void Buttoninterface::on_VolumeUp_4_clicked(bool checked)
{
    WriteFixed(checked, false, Fixed::AllLights, Form->VolumeUp_4);
}

void Buttoninterface::on_VolumeUp_5_clicked(bool checked)
{
    WriteFixed(checked, false, Fixed::DpiLight, Form->VolumeUp_5);
}

void Buttoninterface::on_VolumeUp_6_clicked(bool checked)
{
    WriteFixed(checked, false, Fixed::LightStrip, Form->VolumeUp_6);
}

void Buttoninterface::on_VolumeUp_7_clicked(bool checked)
{
    WriteFixed(checked, false, Fixed::LightEffect, Form->VolumeUp_7);
}

// The number in each media slot must be the button's position in MediaButton; a mismatch would
// write one usage under another button's label.
void Buttoninterface::on_Player_clicked(bool checked)
{
    WriteMediaKey(checked, 0);
}

void Buttoninterface::on_StartPause_2_clicked(bool checked)
{
    WriteMediaKey(checked, 1);
}

void Buttoninterface::on_BackMusic_2_clicked(bool checked)
{
    WriteMediaKey(checked, 2);
}

void Buttoninterface::on_TopMusic_2_clicked(bool checked)
{
    WriteMediaKey(checked, 3);
}

void Buttoninterface::on_Mute_clicked(bool checked)
{
    WriteMediaKey(checked, 4);
}

void Buttoninterface::on_VolumeUp_clicked(bool checked)
{
    WriteMediaKey(checked, 5);
}

void Buttoninterface::on_VolumeDown_clicked(bool checked)
{
    WriteMediaKey(checked, 6);
}

void Buttoninterface::on_VolumeDown_4_clicked(bool checked)
{
    WriteMediaKey(checked, 7);
}

void Buttoninterface::on_VolumeDown_5_clicked(bool checked)
{
    WriteMediaKey(checked, 8);
}

void Buttoninterface::on_VolumeDown_6_clicked(bool checked)
{
    WriteMediaKey(checked, 9);
}

// Widget suffixes do not follow the entries: VolumeDown_3 is entry 10, while VolumeDown_4 is entry
// 7.
void Buttoninterface::on_VolumeDown_3_clicked(bool checked)
{
    WriteMediaKey(checked, 10);
}

void Buttoninterface::on_VolumeDown_8_clicked(bool checked)
{
    WriteMediaKey(checked, 11);
}

void Buttoninterface::on_VolumeDown_9_clicked(bool checked)
{
    WriteMediaKey(checked, 12);
}

void Buttoninterface::on_VolumeDown_7_clicked(bool checked)
{
    WriteMediaKey(checked, 13);
}

void Buttoninterface::on_VolumeDown_10_clicked(bool checked)
{
    WriteMediaKey(checked, 14);
}

void Buttoninterface::on_VolumeDown_12_clicked(bool checked)
{
    WriteMediaKey(checked, 15);
}

void Buttoninterface::on_VolumeDown_13_clicked(bool checked)
{
    WriteMediaKey(checked, 16);
}

void Buttoninterface::on_VolumeDown_11_clicked(bool checked)
{
    WriteMediaKey(checked, 17);
}

// The DPI passed in each lock slot is what gets stored; the button supplies only the label, so the
// two must agree.
void Buttoninterface::on_VolumeUp_11_clicked(bool checked)
{
    WriteDpiLock(checked, 100, Form->VolumeUp_11);
}

void Buttoninterface::on_VolumeUp_12_clicked(bool checked)
{
    WriteDpiLock(checked, 200, Form->VolumeUp_12);
}

void Buttoninterface::on_VolumeUp_13_clicked(bool checked)
{
    WriteDpiLock(checked, 300, Form->VolumeUp_13);
}

// The suffixes are out of step with the values here too: VolumeUp_16 locks 400 and VolumeUp_15
// locks 500.
void Buttoninterface::on_VolumeUp_16_clicked(bool checked)
{
    WriteDpiLock(checked, 400, Form->VolumeUp_16);
}

void Buttoninterface::on_VolumeUp_15_clicked(bool checked)
{
    WriteDpiLock(checked, 500, Form->VolumeUp_15);
}

void Buttoninterface::on_VolumeUp_19_clicked(bool checked)
{
    WriteDpiLock(checked, 600, Form->VolumeUp_19);
}

void Buttoninterface::on_VolumeUp_20_clicked(bool checked)
{
    WriteDpiLock(checked, 700, Form->VolumeUp_20);
}

void Buttoninterface::on_VolumeUp_22_clicked(bool checked)
{
    WriteDpiLock(checked, 800, Form->VolumeUp_22);
}

void Buttoninterface::on_VolumeUp_18_clicked(bool checked)
{
    WriteDpiLock(checked, 900, Form->VolumeUp_18);
}

void Buttoninterface::on_VolumeUp_24_clicked(bool checked)
{
    WriteDpiLock(checked, 1000, Form->VolumeUp_24);
}

void Buttoninterface::on_VolumeUp_23_clicked(bool checked)
{
    WriteDpiLock(checked, 1100, Form->VolumeUp_23);
}

void Buttoninterface::on_VolumeUp_21_clicked(bool checked)
{
    WriteDpiLock(checked, 1200, Form->VolumeUp_21);
}

// Rebuilds the checks from the mirror, which a failed write never touched, so the earlier function
// reappears. With no row checked, everything is simply left unchecked.
void Buttoninterface::ShowCheckedRowFunction()
{
    ClearFunctionChecks();
    // The category clicked last is no function the key holds.
    CategoryGroup->setExclusive(false);
    for (QAbstractButton* button : CategoryGroup->buttons())
        button->setChecked(false);
    CategoryGroup->setExclusive(true);
    // This can open the chooser page, so a caller that wants it closed must switch pages
    // afterwards.
    if (const int row = CheckedRow())
        ShowStoredFunction(row);
}

void Buttoninterface::on_DPI_8_clicked()
{
    GroupKey dialog(nullptr);
    SmallDialog::PlaceOver(&dialog, this, -50, -70);
    dialog.exec();
    // Cancelled or refused, nothing was written: the chooser shows the function the key still
    // holds, not "Key combination".
    const int row = CheckedRow();
    // A cancelled dialog short-circuits the test and AssignKeyCombination is not called. With no
    // row checked, key -1 makes it return false, which leads to the same restoring step.
    if (!dialog.Accepted || !AssignKeyCombination(row ? RowToKeyIndex(row) : -1, dialog.KeyText))
        ShowCheckedRowFunction();
}

// Sends the interval as value1 and the count as value2, both taken from members that must be set
// beforehand.
void Buttoninterface::on_DPI_6_clicked(bool checked)
{
    if (checked)
        WriteCheckedRow(true, {int(KeyFunctionType::FireKey), FireKeyInterval, FireKeyCount, Form->DPI_6->text()});
}

void Buttoninterface::on_DPI_6_clicked()
{
    // Offline, the dialog is not offered at all. The checks are restored first and the pages
    // closed after, since restoring may open the chooser.
    if (!IsDeviceOnline(g_devicePath.load()) && !g_buttonPageRefreshing) {
        ShowCheckedRowFunction();
        Form->stackedWidget->setCurrentWidget(Form->page);
        ShowSubList(Form->page_9);
        return;
    }
    // Starting values for a row that does not hold the fire key yet.
    int interval = 10;
    int count = 3;
    const int row = CheckedRow();
    const int key = RowToKeyIndex(row);
    // The fire key is recognised by the row's text. Both lists are measured because the mirror can
    // be shorter than the key index before the first device image.
    if (row && RowButtons()[size_t(row - 1)]->text() == Form->DPI_6->text() && key < AssignmentMirror.Value1.size()
        && key < AssignmentMirror.Value2.size()) {
        // Reads the values in the order they were written: a key stored with 20 and 5 opens the
        // dialog at interval 20 and count 5.
        interval = AssignmentMirror.Value1[key];
        count = AssignmentMirror.Value2[key];
    }
    FireKey dialog(nullptr);
    dialog.SetInterval(interval);
    dialog.SetCount(count);
    SmallDialog::PlaceOver(&dialog, this, -50, -70);
    dialog.exec();
    if (!dialog.Accepted) {
        // Cancel, Escape or the close button wrote nothing: the chooser shows the function the
        // key still holds, not the fire key.
        ShowCheckedRowFunction();
        return;
    }
    // Both members must be set before the write below, which reads them. Passing true there makes
    // it run whatever the button's check state.
    FireKeyCount = dialog.CountValue;
    FireKeyInterval = dialog.IntervalValue;
    on_DPI_6_clicked(true);
}

void Buttoninterface::on_DPI_10_clicked()
{
    // With macros present only their list is shown; the key keeps its function until one is
    // chosen.
    if (!MacroButtons.isEmpty()) {
        ShowSubList(Form->page_5);
        return;
    }
    ShowSubList(Form->page_9);
    MakeMacro notice(nullptr);
    SmallDialog::PlaceOver(&notice, this, -50, -70);
    notice.exec();
    // No macro to bind: the key keeps its function, and the chooser shows it.
    ShowCheckedRowFunction();
}
