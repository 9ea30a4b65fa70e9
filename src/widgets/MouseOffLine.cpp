/*
 * Shows one of two connection messages, chosen by a global kind when the language slot runs, and
 * can be dismissed by a hub signal as well as by its buttons.
 */
#include "widgets/MouseOffLine.h"
#include "ui_MouseOffLine.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"

MouseOffLine::MouseOffLine(QWidget* parent)
    : NoticeDialog(parent)
    , ui(std::make_unique<Ui::MouseOffLine>())
{
    ui->setupUi(this);
    // The signal takes the Refuse path, so no click is needed.
    PostMsg::Connect(&PostMsg::SigCloseOffOnline, this, &MouseOffLine::Refuse);
    SetUpFrame({ui->MouseOffLineA, ui->label, {ui->NewHong}, ui->CloseButton, QStringLiteral("ConFirm")});
}

MouseOffLine::~MouseOffLine() = default;

void MouseOffLine::SlotAllLanguage(int index)
{
    // Other kinds keep the label's present text.
    if (g_offlineNoticeKind == 0)
        ui->label->setText(LanguageText(g_langMouseInfoTips, index, QStringLiteral("DialogOffline")));
    else if (g_offlineNoticeKind == 1)
        ui->label->setText(LanguageText(g_langMouseInfoTips, index, QStringLiteral("TimeOut")));
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
}
