/*
 * Fills the labels and pictures of a summary panel from PostMsg signals. The constructor builds
 * the form, styles it, connects the slots and then sets the captions itself. The slots write
 * straight to their widgets and keep no copy, so a value stays on show until the next signal
 * replaces it, and the slots don't depend on each other's order.
 */
#include "app/PreVier.h"
#include "ui_PreVier.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "widgets/PagePictures.h"
#include "widgets/StyleSheets.h"

namespace {
// The type values SlotAddVer and SlotAddUpdate tell apart; with another value both leave the panel
// as it is.
constexpr int kMouseType = 0;
constexpr int kReceiverType = 1;
} // namespace

PreVier::PreVier(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::PreVier>())
{
    ui->setupUi(this);
    // Both update marks stay hidden until SlotAddUpdate shows them.
    ui->MouseUp->hide();
    ui->DongleUp->hide();
    picturePath_ = PagePictures::Dir(QStringLiteral("Buttoninterface"));

    // With no colour configured the labels keep the form's own style; otherwise only labels
    // directly in PreViewFrame are coloured, not nested ones.
    const QString colour = ConfigIni::Instance()->ColorText(QStringLiteral("Option"), QStringLiteral("LabelColor"));
    if (!colour.isEmpty()) {
        const QString sheet = StyleSheets::TextColour(QStringLiteral("QLabel"), colour);
        for (QLabel* label : ui->PreViewFrame->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            label->setStyleSheet(sheet);
    }
    // Set after the colour loop because setStyleSheet replaces a widget's whole sheet: the other
    // way round, a mark that the loop also reaches would lose its picture.
    const QString mark = StyleSheets::CentredPicture(QStringLiteral("QLabel"),
                                                     picturePath_ + QStringLiteral("IsData.png"));
    ui->MouseUp->setStyleSheet(mark);
    ui->DongleUp->setStyleSheet(mark);

    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &PreVier::SlotAllLanguage);
    PostMsg::Connect(&PostMsg::SigMouseIndex, this, &PreVier::SlotMouseIndex);
    PostMsg::Connect(&PostMsg::SigAddSensor, this, &PreVier::SlotAddSensor);
    PostMsg::Connect(&PostMsg::SigAddReport, this, &PreVier::SlotAddReport);
    PostMsg::Connect(&PostMsg::SigAddLOD, this, &PreVier::SlotAddLOD);
    PostMsg::Connect(&PostMsg::SigDebunce, this, &PreVier::SlotDebnunce);
    PostMsg::Connect(&PostMsg::SigAddConfig, this, &PreVier::SlotAddConfig);
    PostMsg::Connect(&PostMsg::SigAddVer, this, &PreVier::SlotAddVer);
    PostMsg::Connect(&PostMsg::SigAddUpdate, this, &PreVier::SlotAddUpdate);

    // Gives the captions their first texts without waiting for a language signal.
    SlotAllLanguage(g_languageIndex);
}

PreVier::~PreVier() = default;

void PreVier::SlotAllLanguage(int index)
{
    ui->ReportName->setText(LanguageText(g_langMouseSensor, index, QStringLiteral("ReportRate")));
    ui->MotionName->setText(LanguageText(g_langMouseKey, index, QStringLiteral("DebounceTime")));
    ui->ConfigName->setText(LanguageText(g_langMouseKey, index, QStringLiteral("configName")));
    ui->MouseVer->setText(LanguageText(g_langMouseSettings, index, QStringLiteral("MouseVersion")));
    ui->DongleVer->setText(LanguageText(g_langMouseSettings, index, QStringLiteral("DongleVersion")));
}

void PreVier::SlotAddSensor(int Value)
{
    ui->DpiValue->setText(QString::number(Value));
}

void PreVier::SlotAddReport(int Value)
{
    // The unit is added here, so 1000 shows as "1000Hz".
    ui->ReportValue->setText(QString::number(Value) + QStringLiteral("Hz"));
}

void PreVier::SlotAddLOD(QString Value)
{
    ui->LodValue->setText(Value);
}

void PreVier::SlotAddConfig(QString Value)
{
    ui->ConfigValue->setText(Value);
}

void PreVier::SlotDebnunce(QString Vlue)
{
    ui->DebunceValue->setText(Vlue);
}

void PreVier::SlotAddVer(int type, QString Ver)
{
    if (type == kMouseType)
        ui->MouseValue->setText(Ver);
    else if (type == kReceiverType)
        ui->DongleValue->setText(Ver);
}

void PreVier::SlotAddUpdate(int type, bool Ver)
{
    if (type == kMouseType)
        ui->MouseUp->setVisible(Ver);
    else if (type == kReceiverType)
        ui->DongleUp->setVisible(Ver);
}

void PreVier::SlotMouseIndex(int index)
{
    // Index 2 loads mouse2.png; the #widget selector matches by object name, which keeps the
    // picture off child widgets.
    ui->widget->setStyleSheet(StyleSheets::CentredPicture(QStringLiteral("#widget"),
                                                          picturePath_ + QStringLiteral("mouse%1.png").arg(index)));
}
