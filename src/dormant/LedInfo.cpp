/*
 * Shows one of three LED choices from a colour record that arrives through PostMsg. The
 * constructor styles the widgets, puts the three boxes in one group and then connects SigRGBValue.
 * From then on SlotRGBValue decides from the configuration and the selected device whether a
 * record applies, reveals the controls and checks the box for its mode. The order in which the
 * boxes join the group ties a mode number to a box.
 */
#include "dormant/LedInfo.h"

#include "ui_LedInfo.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "dormant/DormantSheets.h"
#include "widgets/PagePictures.h"
#include "widgets/PolishOnShow.h"
#include "widgets/StyleSheetOnShow.h"
#include "widgets/StyleSheets.h"

#include <HIDUsb.h>

#include <QButtonGroup>

LedInfo::LedInfo(QWidget* parent)
    : QDialog(parent, dormant::DialogFlags)
    , ui(new Ui::LedInfo)
{
    ui->setupUi(this);
    ModeGroup = new QButtonGroup(this);
    // Makes the boxes act like radio buttons: checking one in SlotRGBValue clears the other two.
    ModeGroup->setExclusive(true);
    PictureDir = PagePictures::Dir(QStringLiteral("FormSetting"));
    // The frame's picture, the dialog's largest, is decoded when the dialog first shows: a
    // sheet set now would polish the frame at once, though the dialog may never show.
    StyleSheetOnShow::Apply(ui->LedInfoFrame, StyleSheets::CentredPicture(QStringLiteral("#LedInfoFrame"),
                                                                          PictureDir + QStringLiteral("Back.png")));
    const QString labelColour = StyleSheets::OptionColour("LabelColor");
    ui->label_14->setStyleSheet(StyleSheets::TextColour(QStringLiteral("QLabel"), labelColour));
    ui->TitleButton_7->setStyleSheet(
        StyleSheets::Background(QStringLiteral("QToolButton"), PictureDir + QStringLiteral("Title.png")));
    const QString boxSheet = StyleSheets::TextColour(QStringLiteral("QCheckBox"), labelColour)
                             + QStringLiteral("QCheckBox::indicator:checked{image: url(") + PictureDir
                             + QStringLiteral("CheckBoxCheck.png);}QCheckBox::indicator:unchecked{image: url(")
                             + PictureDir + QStringLiteral("CheckBox2.png);}");
    const QString noteSheet = QStringLiteral("QTextEdit{border:transparent;background:transparent;")
                              + StyleSheets::ColourRule(labelColour) + QStringLiteral("}");
    for (QCheckBox* box : {ui->ReUntil, ui->ReUntil_2, ui->ReUntil_3})
        box->setStyleSheet(boxSheet);
    for (QTextEdit* note : {ui->textEdit_2, ui->textEdit_3, ui->textEdit_4})
        note->setStyleSheet(noteSheet);
    ui->CloseButton->setStyleSheet(StyleSheets::PictureButton(PictureDir, QStringLiteral("Close")));
    // The boxes join in mode order, because SlotRGBValue uses mode - 1 as the position in the
    // group's button list.
    for (QCheckBox* box : {ui->ReUntil, ui->ReUntil_2, ui->ReUntil_3})
        ModeGroup->addButton(box);
    // Connected after the group is filled, since the slot indexes into its buttons.
    PostMsg::Connect(&PostMsg::SigRGBValue, this, &LedInfo::SlotRGBValue);
    // Built with the settings page, which never shows it.
    PolishOnShow(this);
}

LedInfo::~LedInfo() = default;

// The list size is tested before at(1), which needs two items. A second item of -1, a wired
// connection or a device type other than 1 also ends the slot before anything is shown or checked.
void LedInfo::SlotRGBValue(DongleRGB* Rgb)
{
    const QStringList advanced = ConfigIni::Instance()->ValueList(ConfigIni::DriveGroup(g_selectedDevice.DriveIndex),
                                                                  QStringLiteral("Adveanced"));
    // A list without its receiver-LED item counts as a model without the setting.
    if (advanced.size() < 2 || advanced.at(1) == QLatin1String("-1") || g_selectedDevice.Wired
        || g_selectedDevice.DeviceType != 1)
        return;
    // The list type is spelled out because the widgets have different classes, from which no
    // common element type can be deduced.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{ui->TitleButton_7, ui->label_14, ui->ReUntil, ui->ReUntil_2, ui->ReUntil_3,
                                         ui->textEdit_2, ui->textEdit_3, ui->textEdit_4})
        widget->setVisible(true);
    // A null record counts as mode 0. Modes outside 1 to 3 leave the current choice as it is; mode
    // 2 takes position 1, which is ReUntil_2.
    const int mode = Rgb ? Rgb->Mode : 0;
    if (mode >= 1 && mode <= 3)
        ModeGroup->buttons().at(mode - 1)->setChecked(true);
}

void LedInfo::on_CloseButton_clicked()
{
    PostMsg::Instance()->EmitSigButtonCheck();
    close();
}
