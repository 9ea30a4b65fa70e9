// The key rows: each row's text names the function its key stores, and a click opens the
// function chooser on the row.

#include "pages/buttons/Buttoninterface.h"
#include "ui_Buttoninterface.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "pages/buttons/AssignmentCodes.h"
#include "pages/buttons/RowChooserRules.h"
#include "pages/buttons/RowLabelRules.h"
#include "pages/macro/MacroBlockCodec.h"
#include "widgets/LeftButtonOnly.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <optional>

using RowLabelRules::LabelKind;

void Buttoninterface::PlaceChooserList(QScrollArea* list, int position, const QWidget* checked)
{
    // Only a button the list holds is measured in it: the buttons of the lists that do not
    // scroll (DPI switch, wheels, light switches) lie in no list's contents.
    if (checked && list->widget()->isAncestorOf(checked) && checked->isVisibleTo(list->widget())) {
        // A place far down a long list (the 30th macro) leaves the checked button wholly out of
        // sight: the list goes on as far as it must for the button to stand whole in what the
        // panels around the list leave in sight. A button the place shows in part stays so.
        const QWidget* view = list->viewport();
        QRect seen = view->rect();
        for (const QWidget* around = view->parentWidget(); around; around = around->parentWidget()) {
            seen &= QRect(view->mapFrom(around, QPoint(0, 0)), around->size());
            if (around == this)
                break;
        }
        const int top = checked->mapTo(list->widget(), QPoint(0, 0)).y() - seen.top();
        const int bottom = top + checked->height();
        if (bottom <= position || top >= position + seen.height())
            position = std::max(std::min(position, top), bottom - seen.height());
    }
    list->verticalScrollBar()->setSliderPosition(position);
}

void Buttoninterface::ShowKeyAssignment(int key, int type, int value1, FlashDataMap DataMap)
{
    if (!AssignmentCodes::IsKeyIndex(key))
        return;
    QToolButton* row = RowButtons()[size_t(AssignmentCodes::KeyIndexToRow(key) - 1)];
    const RowLabelRules::Label label = RowLabelRules::LabelFor(type, value1);
    switch (label.kind) {
    case LabelKind::Unchanged: return;
    case LabelKind::ButtonText: row->setText(findChild<QAbstractButton*>(QLatin1String(label.button))->text()); return;
    case LabelKind::DpiLock:
        row->setText(Form->DPI_4->text() + QLatin1Char('-') + QString::number(DpiLockCodeToValue(value1)));
        return;
    case LabelKind::KeySequence: {
        const KeySequenceRecord& sequence = DataMap.KeySequences[key];
        if (sequence.Events[0].Kind == uint8_t(KeyEventKind::ConsumerUsage)) {
            if (const std::optional<int> entry = AssignmentCodes::MediaEntryOfSelector(sequence.Events[0].Code & 0xFF))
                row->setText(MediaButton(*entry)->text());
        } else if (const std::optional<QString> text = RowLabelRules::CombinationLabel(sequence, &KeyCodeToName)) {
            row->setText(*text);
        }
        return;
    }
    case LabelKind::Macro: {
        // The mouse holds the macro: the macro page rebuilds its file from the block and the
        // key's repeat code.
        row->setText(MacroPrefix + MacroBlockName(DataMap.MacroBlocks[key]));
        PostMsg::Instance()->EmitSigButtonToMacro(DataMap, key);
        return;
    }
    }
}

// The left-button function stays on at least one key: clicking the only row that shows it
// closes the chooser, unselects the rows and says so.
bool Buttoninterface::LeftButtonGuard(int row)
{
    const QString left = Form->LeftKey_3->text();
    const std::array<QToolButton*, 16> rows = RowButtons();
    const auto showsLeft = [&left](const QToolButton* button) { return button->text() == left; };
    if (std::count_if(rows.cbegin(), rows.cend(), showsLeft) != 1 || !showsLeft(rows[size_t(row - 1)]))
        return false;
    Form->stackedWidget->setCurrentWidget(Form->page);
    Form->stackedWidget_2->setCurrentWidget(Form->page_9);
    ClearRowSelection();
    LeftButtonOnly notice;
    SmallDialog::PlaceOver(&notice, this, -50, -70);
    notice.exec();
    return true;
}

// Opens the chooser on the function the row's key stores, checked and scrolled into view.
void Buttoninterface::ShowStoredFunction(int row)
{
    const int key = AssignmentCodes::RowToKeyIndex(row);
    // Before the first device image the page knows no assignment: the chooser opens with
    // nothing checked.
    if (key >= AssignmentMirror.Types.size() || key >= AssignmentMirror.Value1.size()) {
        Form->stackedWidget->setCurrentWidget(Form->page_2);
        return;
    }
    const int type = AssignmentMirror.Types[key];
    const int value1 = AssignmentMirror.Value1[key];
    int mediaEntry = -1;
    if (type == int(KeyFunctionType::KeySequence)) {
        const KeyEvent first = FlashDataSnapshot().KeySequences[key].Events[0];
        if (first.Kind == uint8_t(KeyEventKind::ConsumerUsage))
            mediaEntry = AssignmentCodes::MediaEntryOfSelector(first.Code & 0xFF).value_or(-1);
    }
    const int dpi = type == int(KeyFunctionType::DpiLock) ? DpiLockCodeToValue(value1) : 0;
    const RowChooserRules::ChooserView view = RowChooserRules::ChooserFor(type, value1, mediaEntry, dpi);
    const auto button = [this](const char* name) { return findChild<QAbstractButton*>(QLatin1String(name)); };
    if (view.known) {
        Form->stackedWidget->setCurrentWidget(Form->page_2);
        Form->stackedWidget_2->setCurrentWidget(
            Form->stackedWidget_2->findChild<QWidget*>(QLatin1String(view.subPage)));
        if (view.mainButton)
            button(view.mainButton)->setChecked(true);
    }
    QAbstractButton* subButton = view.subButton ? button(view.subButton) : nullptr;
    if (subButton)
        subButton->setChecked(true);
    if (view.macro) {
        const QString label = RowButtons()[size_t(row - 1)]->text().remove(QChar(0));
        for (int i = 0; i < MacroButtons.size(); ++i) {
            if (MacroPrefix + MacroNames[i] == label) {
                MacroButtonAt(i)->setChecked(true);
                PlaceChooserList(Form->scrollArea_7, RowChooserRules::kPlacePixels * (i + 1), MacroButtonAt(i));
            }
        }
    }
    PlaceChooserList(view.media ? Form->scrollArea_3 : Form->scrollArea_10,
                     RowChooserRules::kPlacePixels * view.listPlace, subButton);
    PlaceChooserList(Form->scrollArea_4, RowChooserRules::kPlacePixels * view.mainPlace,
                     view.mainButton ? button(view.mainButton) : nullptr);
}

void Buttoninterface::on_FireKey_clicked()
{
    OpenChooserOnRow(1);
}
void Buttoninterface::on_RightKey_clicked()
{
    OpenChooserOnRow(2);
}
void Buttoninterface::on_BackKey_clicked()
{
    OpenChooserOnRow(3);
}
void Buttoninterface::on_StartPause_clicked()
{
    OpenChooserOnRow(4);
}
void Buttoninterface::on_TopMusic_clicked()
{
    OpenChooserOnRow(5);
}
void Buttoninterface::on_BackMusic_clicked()
{
    OpenChooserOnRow(6);
}
void Buttoninterface::on_Button7_clicked()
{
    OpenChooserOnRow(7);
}
void Buttoninterface::on_Button8_clicked()
{
    OpenChooserOnRow(8);
}
void Buttoninterface::on_Button9_clicked()
{
    OpenChooserOnRow(9);
}
void Buttoninterface::on_Button10_clicked()
{
    OpenChooserOnRow(10);
}
void Buttoninterface::on_Button11_clicked()
{
    OpenChooserOnRow(11);
}
void Buttoninterface::on_Button12_clicked()
{
    OpenChooserOnRow(12);
}
void Buttoninterface::on_Button13_clicked()
{
    OpenChooserOnRow(13);
}
void Buttoninterface::on_Button14_clicked()
{
    OpenChooserOnRow(14);
}
void Buttoninterface::on_Button15_clicked()
{
    OpenChooserOnRow(15);
}
void Buttoninterface::on_Button16_clicked()
{
    OpenChooserOnRow(16);
}
