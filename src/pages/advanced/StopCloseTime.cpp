/*
 * Writes the sleep delay picked in a combo box and falls back to LastIndex when the write is
 * refused. The slot hangs on activated, which Qt emits only for a user's pick, so setting the
 * index from code does not write.
 */
#include "pages/advanced/StopCloseTime.h"

#include "ui_StopCloseTime.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PageFlags.h"
#include "device/PostMsg.h"
#include "pages/advanced/AdvancedRules.h"
#include "widgets/PagePictures.h"
#include "widgets/SheetAfterBuild.h"
#include "widgets/StyleSheets.h"

#include <QSignalBlocker>

StopCloseTime::StopCloseTime(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::StopCloseTime)
{
    ui->setupUi(this);
    PicturePath = PagePictures::Dir(QStringLiteral("Light"));
    ui->StopClose->setMaxVisibleItems(15);
    SheetAfterBuild::Note(ui->StopClose, StyleSheets::ComboStyleSheet(PicturePath, false));
    ui->StopClose->SetPopupSheet(StyleSheets::ComboPopupStyleSheet());
}

StopCloseTime::~StopCloseTime()
{
    delete ui;
}

void StopCloseTime::SetIndexSilently(int index)
{
    const QSignalBlocker blocker(ui->StopClose);
    ui->StopClose->setCurrentIndex(index);
    LastIndex = index;
}

void StopCloseTime::SelectIndex(int index)
{
    ui->StopClose->setCurrentIndex(index);
}

void StopCloseTime::SetItemText(int index, const QString& text)
{
    ui->StopClose->setItemText(index, text);
}

void StopCloseTime::on_StopClose_activated(int index)
{
    const int code = advanced::SleepCodeOfIndex(index);
    // A negative code means the item has no sleep time; it must be caught before the cast below,
    // where -1 would turn into 255.
    if (!UserMayEdit(g_buttonPageRefreshing) || code < 0)
        return;
    if (!SetSleepTime(quint8(code))) {
        SetIndexSilently(LastIndex);
        return;
    }
    // Moved on only after an accepted write, so a later refusal can return to this item.
    LastIndex = index;
    PostMsg::Instance()->EmitSigFireOpen(index);
}
