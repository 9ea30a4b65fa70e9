#include "widgets/AddDpiValue.h"
#include "ui_AddDpiValue.h"

#include "device/ConfigIni.h"
#include "language/LanguageTables.h"
#include "widgets/StyleSheets.h"

#include <QKeyEvent>

AddDpiValue::AddDpiValue(QWidget* parent)
    : ConfirmDialog(parent)
    , ui(std::make_unique<Ui::AddDpiValue>())
{
    ui->setupUi(this);
    ui->NewHong_2->hide();
    ui->spinBox->setFocus(); // its policy is NoFocus: it holds the focus only because it is given it
    FollowLanguage();
    ui->NewHong->setShortcut(QKeySequence(Qt::Key_Enter));
    SlotSetStyle(0);
    CloseButtonRefuses(ui->CloseButton);
}

AddDpiValue::~AddDpiValue() = default;

void AddDpiValue::SetRange(int minimum, int maximum)
{
    ui->spinBox->setMinimum(minimum);
    ui->spinBox->setMaximum(maximum);
}

void AddDpiValue::SetValue(int value)
{
    ui->spinBox->setValue(value);
}

void AddDpiValue::keyPressEvent(QKeyEvent* event)
{
    // The spin box has taken the typed digits already; Return accepts them.
    // No other key, Escape included, reaches the dialog's own handling.
    if (event->key() == Qt::Key_Return)
        AcceptValue();
}

void AddDpiValue::on_NewHong_clicked()
{
    AcceptValue();
}

void AddDpiValue::on_NewHong_2_clicked()
{
    Refuse();
}

void AddDpiValue::SlotAllLanguage(int index)
{
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
    ui->NewHong_2->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("Cancel")));
}

void AddDpiValue::SlotSetStyle(int)
{
    SetOkSheet(ui->NewHong);
    SetOkSheet(ui->NewHong_2);
    ui->spinBox->setStyleSheet(StyleSheets::TextField(
        QStringLiteral("QSpinBox"),
        ConfigIni::Instance()->ColorText(QStringLiteral("Option"), QStringLiteral("LinEditColor"))));
    SetCloseSheet(ui->CloseButton);
    // The background picture is stretched over this larger frame.
    ui->AddDpiValueA->setStyleSheet(
        QStringLiteral(
            "#AddDpiValueA{border:0px;background-position:center;background-repeat:no-repeat;border-image: url(")
        + PictureDir() + QStringLiteral("BackGround.png);}"));
}

void AddDpiValue::AcceptValue()
{
    DpiValue = ui->spinBox->value();
    Confirm();
}
