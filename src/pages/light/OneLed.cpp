/*
 * Offers three exclusive check boxes for the receiver's LED and turns a newly checked one into a
 * mode in the shared record g_dongleRgb. The three toggled slots feed one handler, which tests the
 * edit gate, then the connection, and then changes the record and sends it. After a refusal the
 * old mode comes back from a local copy and is shown without running a slot. Texts come from the
 * language tables, first at construction and again with each language signal.
 */
#include "pages/light/OneLed.h"

#include "ui_OneLed.h"

#include "device/ConfigIni.h"
#include "device/DeviceOnline.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "widgets/PagePictures.h"
#include "widgets/SheetAfterBuild.h"
#include "widgets/StyleSheets.h"

#include <QButtonGroup>
#include <QSignalBlocker>

OneLed::OneLed(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::OneLed)
{
    ui->setupUi(this);
    OptionGroup = new QButtonGroup(this);
    // Checking one box makes the group uncheck the previous one, so a single click can raise
    // toggled for two boxes.
    OptionGroup->setExclusive(true);
    PicturePath = PagePictures::Dir(QStringLiteral("Light"));
    const QString colour = ConfigIni::Instance()->ColorText(QStringLiteral("Option"), QStringLiteral("LabelColor"));

    SheetAfterBuild::Note(ui->TitleButton_7, StyleSheets::Background(QStringLiteral("#TitleButton_7"),
                                                                     PicturePath + QStringLiteral("Title.png")));
    const QString box = StyleSheets::TextColour(QStringLiteral("QCheckBox"), colour)
                        + QStringLiteral("QCheckBox:indicator::checked {image: url(") + PicturePath
                        + QStringLiteral("CheckBoxCheck.png);}QCheckBox::indicator::unchecked {image: url(")
                        + PicturePath + QStringLiteral("CheckBox2.png);}");
    for (int option = 0; option < 3; ++option) {
        SheetAfterBuild::Note(Box(option), box);
        OptionGroup->addButton(Box(option));
    }
    for (QTextEdit* edit : {ui->textEdit_2, ui->textEdit_3, ui->textEdit_4}) {
        SheetAfterBuild::Note(edit, QLatin1Char('#') + edit->objectName()
                                        + QStringLiteral("{border: transparent;background-color: transparent;")
                                        + StyleSheets::ColourRule(colour) + QLatin1Char('}'));
    }
    SheetAfterBuild::Note(ui->label_16, StyleSheets::TextColour(QStringLiteral("QLabel"), colour));
    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &OneLed::SlotAllLanguage);
    SlotAllLanguage(g_languageIndex);
}

OneLed::~OneLed()
{
    delete ui;
}

QCheckBox* OneLed::Box(int option) const
{
    // A value other than 0 or 1 ends at the third box, so callers have to check the range first.
    return option == 0 ? ui->ReUntil : option == 1 ? ui->ReUntil_2 : ui->ReUntil_3;
}

void OneLed::CheckOption(int option)
{
    if (option >= 0 && option < 3)
        Box(option)->setChecked(true);
}

void OneLed::CheckOptionSilently(int option)
{
    if (option < 0 || option >= 3)
        return;
    const QSignalBlocker blocker(Box(option));
    // The group still unchecks the previous box, whose own signals are live, so its toggled(false)
    // reaches Toggled.
    Box(option)->setChecked(true);
}

void OneLed::Toggled(int option, bool checked)
{
    if (!g_userEditEnabled)
        return;
    if (!IsDeviceOnline(g_devicePath)) {
        PostMsg::Instance()->EmitSigMouseOffLineo(0);
        const QSignalBlocker blocker(Box(option));
        Box(option)->setChecked(!checked);
        return;
    }
    // An unchecked box carries no mode; the box that took its place reports by itself.
    if (!checked)
        return;
    const unsigned char before = g_dongleRgb->Mode;
    // Modes count from 1: option 0 is stored as 1, option 2 as 3. The call below is handed this
    // record, so the mode has to be in it first.
    g_dongleRgb->Mode = static_cast<unsigned char>(option + 1);
    // Only the low byte of the result counts: 0x101 is a success, 0x100 a refusal.
    if ((UsbFinderC_Set4KDongleRGB(g_devicePath, g_dongleRgb) & 0xFF) != 0)
        return;
    // Refused: the record and the boxes show the receiver's option again.
    g_dongleRgb->Mode = before;
    // A previous mode 2 checks option 1 again; a previous mode 0 gives -1 and leaves the boxes
    // unchecked.
    ShowOptionSilently(before - 1);
}

void OneLed::ShowOptionSilently(int option)
{
    const QSignalBlocker first(ui->ReUntil);
    const QSignalBlocker second(ui->ReUntil_2);
    const QSignalBlocker third(ui->ReUntil_3);
    // An exclusive group refuses to uncheck its checked box, so -1 could not be shown; exclusivity
    // is off just for the loop.
    OptionGroup->setExclusive(false);
    for (int i = 0; i < 3; ++i)
        Box(i)->setChecked(i == option);
    OptionGroup->setExclusive(true);
}

void OneLed::on_ReUntil_toggled(bool checked)
{
    Toggled(0, checked);
}

void OneLed::on_ReUntil_2_toggled(bool checked)
{
    Toggled(1, checked);
}

void OneLed::on_ReUntil_3_toggled(bool checked)
{
    Toggled(2, checked);
}

void OneLed::SlotAllLanguage(int index)
{
    ui->label_16->setText(LanguageText(g_langMouseLight, index, QStringLiteral("receiver")));
    const LanguagePairList entries = index >= 0 && index < g_langMouseReceiverStatusList.size()
                                         ? g_langMouseReceiverStatusList[index]
                                         : LanguagePairList();
    QTextEdit* const edits[] = {ui->textEdit_2, ui->textEdit_3, ui->textEdit_4};
    for (int option = 0; option < 3; ++option) {
        // A list of two entries leaves the third text empty, and an index outside the table
        // empties all three.
        const auto entry = option < entries.size() ? entries[option] : QPair<QString, QString>();
        edits[option]->setText(entry.first + entry.second);
    }
}
