// Row markers, key rows and the function chooser: moving between them writes nothing.

#include "pages/buttons/ButtonPageRules.h"
#include "pages/buttons/Buttoninterface.h"
#include "ui_Buttoninterface.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"

#include "HIDUsb.h"

#include <QButtonGroup>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// Moves the user between the sixteen key rows, the outer stack that holds the function chooser,
// and the inner stack of its sub-lists. A marker only checks and scrolls to a row, while a row
// click passes through OpenChooserOnRow, which asks LeftButtonGuard first and then lets
// ShowStoredFunction pick the pages. Category buttons swap the inner page alone. A press on the
// page background is judged by ButtonPageRules::ChooserPressEffect, which may clear the rows,
// close the chooser, or both. The checked row is shared state: the function writers read it to
// learn which key to change.
const QString kRowScrollBarOpen = QStringLiteral("QScrollBar {width:0px;}");
const QString kRowScrollBarClosed = QStringLiteral("QScrollBar {width:10px;}");

} // namespace

// The position here defines the row number: row n is element n - 1, so StartPause at index 3 is
// row 4, as its click slot passes. A row is not a key index; RowToKeyIndex converts it.
std::array<QToolButton*, 16> Buttoninterface::RowButtons() const
{
    return {Form->FireKey,  Form->RightKey, Form->BackKey,  Form->StartPause, Form->TopMusic, Form->BackMusic,
            Form->Button7,  Form->Button8,  Form->Button9,  Form->Button10,   Form->Button11, Form->Button12,
            Form->Button13, Form->Button14, Form->Button15, Form->Button16};
}

// Takes a row from 1 to 16, unchecked. setChecked emits no clicked signal, so the row's own click
// slot does not run and the chooser stays as it was.
void Buttoninterface::SelectRowFromMarker(int row)
{
    // Offline, the check itself raises the offline notice; the row is selected regardless.
    CheckDeviceOnline();
    RowButtons()[row - 1]->setChecked(true);
    Form->scrollArea_11->verticalScrollBar()->setSliderPosition(ButtonPageRules::kMarkerSliderPositions[row - 1]);
}

void Buttoninterface::OpenChooserOnRow(int row)
{
    // On true the guard has already closed the chooser and cleared the rows; going on could open
    // it again.
    if (LeftButtonGuard(row))
        return;
    // Row 1 keeps the 10px scroll bar while the chooser is open; rows 2 to 16 have it hidden at
    // 0px.
    Form->scrollArea_11->verticalScrollBar()->setStyleSheet(row == 1 ? kRowScrollBarClosed : kRowScrollBarOpen);
    ShowStoredFunction(row);
}

void Buttoninterface::ShowSubList(QWidget* page)
{
    Form->stackedWidget_2->setCurrentWidget(page);
}

// The checked row survives closing; mousePressEvent clears it as a separate effect.
void Buttoninterface::CloseChooser()
{
    Form->stackedWidget->setCurrentWidget(Form->page);
    Form->scrollArea_11->verticalScrollBar()->setStyleSheet(kRowScrollBarClosed);
    Form->stackedWidget_2->setCurrentWidget(Form->page_9);
}

void Buttoninterface::ClearRowSelection()
{
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
    // loop and restored after it.
    KeyRowGroup->setExclusive(false);
    for (QToolButton* row : RowButtons())
        row->setChecked(false);
    KeyRowGroup->setExclusive(true);
}

void Buttoninterface::mousePressEvent(QMouseEvent* event)
{
    // Qt's default double-click handler forwards to this method with another event type, so the
    // second press of a double click stops here.
    if (event->type() != QEvent::MouseButtonPress)
        return;
    const ButtonPageRules::ChooserRects rects{Form->groupBox->geometry(), Form->scrollArea_11->geometry(),
                                              Form->stackedWidget->geometry(), Form->stackedWidget_2->geometry(),
                                              Form->widget->geometry()};
    // Both page indexes are read before either effect runs, since CloseChooser changes them.
    const ButtonPageRules::PressEffect effect = ButtonPageRules::ChooserPressEffect(
        Form->stackedWidget->currentIndex(), Form->stackedWidget_2->currentIndex(), event->pos(),
        event->button() == Qt::LeftButton, rects);
    if (effect.clearRows)
        ClearRowSelection();
    if (effect.close)
        CloseChooser();
}

void Buttoninterface::on_stackedWidget_currentChanged(int index)
{
    // Whichever of the two is in use is raised above the other. The slot runs only when the index
    // changes, not when the current page is set again.
    if (index != ButtonPageRules::kChooserClosed)
        Form->stackedWidget->raise();
    else
        Form->scrollArea_11->raise();
}

void Buttoninterface::on_stackedWidget_2_currentChanged(int)
{
}

void Buttoninterface::on_Number1_clicked()
{
    SelectRowFromMarker(1);
}
void Buttoninterface::on_Number2_clicked()
{
    SelectRowFromMarker(2);
}
void Buttoninterface::on_Number3_clicked()
{
    SelectRowFromMarker(3);
}
void Buttoninterface::on_Number4_clicked()
{
    SelectRowFromMarker(4);
}
void Buttoninterface::on_Number5_clicked()
{
    SelectRowFromMarker(5);
}
void Buttoninterface::on_Number6_clicked()
{
    SelectRowFromMarker(6);
}
void Buttoninterface::on_Number7_clicked()
{
    SelectRowFromMarker(7);
}
void Buttoninterface::on_Number8_clicked()
{
    SelectRowFromMarker(8);
}
void Buttoninterface::on_Number9_clicked()
{
    SelectRowFromMarker(9);
}
void Buttoninterface::on_Number10_clicked()
{
    SelectRowFromMarker(10);
}
void Buttoninterface::on_Number11_clicked()
{
    SelectRowFromMarker(11);
}
void Buttoninterface::on_Number12_clicked()
{
    SelectRowFromMarker(12);
}
void Buttoninterface::on_Number13_clicked()
{
    SelectRowFromMarker(13);
}
void Buttoninterface::on_Number14_clicked()
{
    SelectRowFromMarker(14);
}
void Buttoninterface::on_Number15_clicked()
{
    SelectRowFromMarker(15);
}
void Buttoninterface::on_Number16_clicked()
{
    SelectRowFromMarker(16);
}

void Buttoninterface::on_DPI_4_clicked()
{
    ShowSubList(Form->page_8);
}
void Buttoninterface::on_DPI_4_clicked(bool)
{
}
void Buttoninterface::on_DPI_7_clicked()
{
    ShowSubList(Form->page_7);
}
void Buttoninterface::on_DPI_9_clicked()
{
    ShowSubList(Form->page_6);
}
void Buttoninterface::on_DPI_11_clicked()
{
    ShowSubList(Form->page_4);
}
void Buttoninterface::on_DPI_12_clicked()
{
    ShowSubList(Form->page_3);
}
void Buttoninterface::on_DPI_13_clicked()
{
    ShowSubList(Form->page_10);
}

// No widget of the form reaches the functions below.
void Buttoninterface::on_checkBox_clicked()
{
}
void Buttoninterface::on_Back_clicked()
{
    ShowSubList(Form->page_4);
}
void Buttoninterface::on_LeftKey_clicked()
{
    ShowSubList(Form->page_4);
}
void Buttoninterface::on_RightKey_2_clicked()
{
    ShowSubList(Form->page_4);
}
void Buttoninterface::on_DPI_clicked()
{
    ShowSubList(Form->page_4);
}
void Buttoninterface::on_MultiMedia_clicked()
{
    ShowSubList(Form->page_3);
}
void Buttoninterface::on_Advance_clicked()
{
    ShowSubList(Form->page_4);
}

void Buttoninterface::on_pushButton_clicked()
{
    g_dongleRgb->Mode = 1;
    UsbFinderC_Set4KDongleRGB(g_devicePath, g_dongleRgb);
}
