#include "pages/macro/Macro.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"

Macro::Macro(QWidget* parent)
    : QWidget(parent)
{
    PostMsg::Connect(&PostMsg::SigSetMacroPage, this, &Macro::SlotSetMacroPage);
}

void Macro::StopRecording()
{
    PostMsg::Instance()->EmitSigStartRecord(1);
    g_macroRecording = false;
}

void Macro::SlotSetMacroPage()
{
    StopRecording();
}
