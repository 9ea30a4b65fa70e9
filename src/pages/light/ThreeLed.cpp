/*
 * Shows three combo boxes, one per LED, beside a colour legend, and turns a user's pick into a
 * send to the receiver. The three currentIndexChanged slots pass their LED number, 0 to 2, to
 * OptionChanged, which sends the option and then either records it in g_lastIndicatorLedModes or
 * rolls the combo back. The SetLed methods fill the combos from outside with signals blocked, so
 * that filling sends nothing. Combo maps an LED number to its widget for the loops and the
 * rollback. SlotAllLanguage refills the texts on each language signal and once during
 * construction.
 */
#include "pages/light/ThreeLed.h"

#include "ui_ThreeLed.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/LightRecords.h"
#include "device/PageFlags.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "widgets/MyConmboBox.h"
#include "widgets/PagePictures.h"
#include "widgets/SheetAfterBuild.h"
#include "widgets/StyleSheets.h"

#include <QSignalBlocker>

#include <utility>

ThreeLed::ThreeLed(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::ThreeLed)
{
    ui->setupUi(this);
    // Nothing in this class shows this row again, and SlotAllLanguage gives it no text; it still
    // takes its colour from the table below.
    ui->label_36->hide();
    PicturePath = PagePictures::Dir(QStringLiteral("Light"));
    ConfigIni* config = ConfigIni::Instance();
    const QString option = QStringLiteral("Option");
    const QString text = config->ColorText(option, QStringLiteral("ComboxTextColor"));
    const QString select = config->ColorText(option, QStringLiteral("ComboxSelectColor"));
    const QString back = config->ColorText(option, QStringLiteral("ComboxBackGroundColor"));
    const QString label = config->ColorText(option, QStringLiteral("LabelColor"));

    SheetAfterBuild::Note(ui->TitleButton_6, StyleSheets::Background(QStringLiteral("#TitleButton_6"),
                                                                     PicturePath + QStringLiteral("Title.png")));
    for (int led = 0; led < 3; ++led) {
        MyConmboBox* combo = Combo(led);
        SheetAfterBuild::Note(combo, StyleSheets::Combo(PicturePath, text, back, select));
        combo->SetPopupSheet(StyleSheets::ComboPopup(select));
        combo->setMaxVisibleItems(5);
    }
    // The file name is joined straight onto PicturePath, which must therefore end in its
    // separator.
    const auto picture = [this](const char* name) {
        return QStringLiteral("QLabel{background-image: url(") + PicturePath + QLatin1String(name)
               + QStringLiteral(");}");
    };
    SheetAfterBuild::Note(ui->label_5, picture("Mode1.png"));
    SheetAfterBuild::Note(ui->label_30, picture("Mode2.png"));
    SheetAfterBuild::Note(ui->label_32, picture("Mode2.png"));
    SheetAfterBuild::Note(ui->label_34, picture("Mode3.png"));
    for (QLabel* caption : {ui->label_17, ui->label_25, ui->label_26, ui->label_27, ui->label_28, ui->label_29,
                            ui->label_31, ui->label_33})
        SheetAfterBuild::Note(caption, StyleSheets::TextColour(QStringLiteral("QLabel"), label));
    // The LED information rows, each text in the colour of what it tells.
    const std::pair<QLabel*, const char*> rowColours[] = {
        {ui->label_35, "0, 255, 0"},   {ui->label_36, "255, 255, 0"},  {ui->label_37, "255, 128, 0"},
        {ui->label_38, "255, 0, 0"},   {ui->label_39, "0, 255, 0"},    {ui->label_40, "255, 255, 0"},
        {ui->label_41, "255, 128, 0"}, {ui->label_42, "255, 0, 0"},    {ui->label_43, "115, 251, 253"},
        {ui->label_44, "96, 252, 46"}, {ui->label_45, "240, 46, 250"}, {ui->label_46, "247, 168, 31"},
        {ui->label_47, "244, 39, 23"}, {ui->label_48, "252, 255, 41"}, {ui->label_49, "247, 168, 31"},
        {ui->label_50, "49, 0, 253"}};
    // The rule has no selector, so it applies to the row it is set on: label_43 gets "color:
    // rgb(115, 251, 253);".
    for (const auto& [row, rgb] : rowColours)
        SheetAfterBuild::Note(row, QStringLiteral("color: rgb(") + QLatin1String(rgb) + QStringLiteral(");"));
    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &ThreeLed::SlotAllLanguage);
    // The signal tells of later changes only, so the language already in use is applied once by
    // hand.
    SlotAllLanguage(g_languageIndex);
}

ThreeLed::~ThreeLed()
{
    // This frees the struct of pointers; the widgets themselves are children of the frame and go
    // with it.
    delete ui;
}

MyConmboBox* ThreeLed::Combo(int led) const
{
    // Any number other than 0 and 1 ends at LightMod_5, so callers have to keep to 0..2.
    return led == 0 ? ui->LightMod_3 : led == 1 ? ui->LightMod_4 : ui->LightMod_5;
}

void ThreeLed::SetLed1Mode(int index)
{
    // Without the blocker the new index would reach on_LightMod_3_currentIndexChanged and could be
    // sent as if the user had picked it. The last accepted option is not updated here.
    const QSignalBlocker blocker(ui->LightMod_3);
    ui->LightMod_3->setCurrentIndex(index);
}

void ThreeLed::SetLed2Mode(int index)
{
    const QSignalBlocker blocker(ui->LightMod_4);
    ui->LightMod_4->setCurrentIndex(index);
}

void ThreeLed::SetLed3Mode(int index)
{
    const QSignalBlocker blocker(ui->LightMod_5);
    ui->LightMod_5->setCurrentIndex(index);
}

// Handles a pick for one LED. The edit check comes first, so that a change made while the page is
// being refreshed is not sent.
void ThreeLed::OptionChanged(int led, int index)
{
    if (!UserMayEdit(g_lightPageRefreshing))
        return;
    // A reference, so that the assignment after a successful send updates the shared array, from
    // which the next rollback is taken.
    int& last = g_lastIndicatorLedModes[size_t(led)];
    if (light::SendReceiverIndicator(led, index, last)) {
        last = index;
        return;
    }
    // With 1 accepted last and a pick of 3 refused, the combo returns to 1; blocked signals keep
    // that step from starting a second send.
    const QSignalBlocker blocker(Combo(led));
    Combo(led)->setCurrentIndex(last);
}

void ThreeLed::on_LightMod_3_currentIndexChanged(int index)
{
    OptionChanged(0, index);
}

void ThreeLed::on_LightMod_4_currentIndexChanged(int index)
{
    OptionChanged(1, index);
}

void ThreeLed::on_LightMod_5_currentIndexChanged(int index)
{
    OptionChanged(2, index);
}

void ThreeLed::SlotAllLanguage(int index)
{
    const auto status = [index](const char* key) {
        return LanguageText(g_langMouseStatusDescriptionList, index, QLatin1String(key));
    };
    const auto receiver = [index](const char* key) {
        return LanguageText(g_langMouseReceiverList, index, QLatin1String(key));
    };
    // The colour-like strings serve as lookup keys here; what colour the rows have is set in the
    // constructor.
    ui->label_35->setText(status("#42e81b"));
    ui->label_37->setText(status("#f5b020"));
    ui->label_38->setText(status("#f52c17"));
    // Changing an item's text leaves the chosen index alone, so a language switch sends nothing to
    // the receiver. Items 0..3 must already exist in the form, as setItemText adds none.
    for (int led = 0; led < 3; ++led) {
        for (int item = 0; item < 4; ++item)
            Combo(led)->setItemText(item, receiver(light::IndicatorItemKey(item)));
    }
    ui->label_17->setText(LanguageText(g_langMouseLight, index, QStringLiteral("receiver")));
    ui->label_28->setText(LanguageText(g_langMouseLight, index, QStringLiteral("PreviewLightsTips")));
    ui->label_29->setText(receiver("3"));
    ui->label_31->setText(receiver("2"));
    ui->label_33->setText(receiver("1"));
    ui->label_49->setText(LanguageText(g_langMouseLight, index, QStringLiteral("default")));
}
