/*
 * Each key has a pair of check boxes in a button group, and the group's ids 1 and 0 stand for
 * press and bottom. Showing a state goes through ShowMode, which only changes the boxes. A click
 * goes through SetTrigger, which changes one bit of the shared g_flashData under its mutex and
 * then pushes the image.
 */
#include "pages/advanced/FastClick.h"

#include "ui_FastClick.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "pages/advanced/AdvancedLook.h"
#include "widgets/SheetAfterBuild.h"
#include "widgets/StyleSheets.h"

#include <QButtonGroup>
#include <QSignalBlocker>

#include <array>
#include <mutex>
#include <vector>

FastClick::FastClick(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::FastClick)
    , LeftGroup(new QButtonGroup(this))
    , RightGroup(new QButtonGroup(this))
{
    ui->setupUi(this);
    PicturePath = advanced::PictureDir();
    advanced::MakeTitleMarker(ui->TitleButton, PicturePath);
    const QString colour = StyleSheets::TextColour(QStringLiteral("QLabel"), advanced::LabelColour());
    for (QLabel* label : {ui->label, ui->label_2, ui->label_3, ui->label_4, ui->label_5, ui->label_6, ui->label_7})
        SheetAfterBuild::Note(label, colour);
    const QString box = advanced::CheckBoxSheet(PicturePath, QStringLiteral("CheckBoxCheck.png"),
                                                QStringLiteral("CheckBoxa.png"));
    for (QCheckBox* check : {ui->ReUntilClick, ui->ReUntilClick_2, ui->ReUntilClick_3, ui->ReUntilClick_4})
        SheetAfterBuild::Note(check, box);
    // A button group is exclusive by default, so checking one box clears its partner. ShowMode
    // finds the boxes by these ids.
    LeftGroup->addButton(ui->ReUntilClick, 1);
    LeftGroup->addButton(ui->ReUntilClick_2, 0);
    RightGroup->addButton(ui->ReUntilClick_3, 1);
    RightGroup->addButton(ui->ReUntilClick_4, 0);
}

FastClick::~FastClick()
{
    delete ui;
}

void FastClick::ShowMode(QButtonGroup* group, int mode)
{
    QAbstractButton* press = group->button(1);
    QAbstractButton* bottom = group->button(0);
    const QSignalBlocker pressBlocker(press);
    const QSignalBlocker bottomBlocker(bottom);
    (mode != 0 ? press : bottom)->setChecked(true);
}

void FastClick::SetLeftMode(int mode)
{
    ShowMode(LeftGroup, mode);
}

void FastClick::SetRightMode(int mode)
{
    ShowMode(RightGroup, mode);
}

void FastClick::SetLabelText(int index, const QString& text)
{
    // The trigger captions stand in both columns, so index 3 sets label_4 and label_6 together.
    const std::array<std::vector<QLabel*>, 5> captions{
        {{ui->label}, {ui->label_2}, {ui->label_3}, {ui->label_4, ui->label_6}, {ui->label_5, ui->label_7}}};
    if (index < 0 || index >= int(captions.size()))
        return;
    for (QLabel* label : captions[static_cast<size_t>(index)])
        label->setText(text);
}

void FastClick::SetTrigger(bool checked, quint8 bit, bool press)
{
    if (!checked || !g_userEditEnabled)
        return;
    {
        const std::lock_guard<std::mutex> lock(g_flashDataMutex);
        quint8& triggers = g_flashData.FastClickTriggers;
        // The other key's bit is kept: with 0x03 stored, choosing bottom for the left key gives
        // 0x03 & ~0x01 = 0x02.
        triggers = press ? quint8(triggers | bit) : quint8(triggers & ~bit);
    }
    // Called after the block has released the lock; a std::mutex must not be locked twice by one
    // thread.
    PushFlashDataIfOnline();
}

// setupUi connects the four click slots by name, so a box renamed in the form loses its slot.
void FastClick::on_ReUntilClick_clicked(bool checked)
{
    SetTrigger(checked, 0x01, true);
}

void FastClick::on_ReUntilClick_2_clicked(bool checked)
{
    SetTrigger(checked, 0x01, false);
}

void FastClick::on_ReUntilClick_3_clicked(bool checked)
{
    SetTrigger(checked, 0x02, true);
}

void FastClick::on_ReUntilClick_4_clicked(bool checked)
{
    SetTrigger(checked, 0x02, false);
}
