/*
 * An unblocked change of the slider's value goes to on_AngleSet_valueChanged, which first shows it
 * on the badge and the picture and then decides what becomes of it. It is written when the slider
 * is enabled, UserMayEdit allows it and the setter succeeds. The shared g_lastAngle then takes the
 * value and is what a refusal goes back to. Code that fills the panel has to set slider, badge and
 * picture separately, since the silent slider call updates neither of the others.
 */
#include "pages/advanced/AngleMove.h"

#include "ui_AngleMove.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PageFlags.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/advanced/AdvancedLook.h"
#include "widgets/SliderPress.h"
#include "widgets/StyleSheets.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QSignalBlocker>

AngleMove::AngleMove(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::AngleMove)
{
    ui->setupUi(this);
    PicturePath = advanced::PictureDir();
    const QString colour = advanced::LabelColour();
    advanced::MakeTitleMarker(ui->TitleButton_4, PicturePath);
    // The mouse's frame takes its sheet before the badge and the mouse inside it take theirs: a
    // sheet set on a widget later polishes every widget inside it that has a sheet of its own.
    ui->widget->setStyleSheet(
        StyleSheets::Background(QStringLiteral("#widget"), PicturePath + QStringLiteral("Back.png")));
    for (QLabel* label : {ui->label_7, ui->Keydown_3, ui->Keydown_4, ui->Keydown_5})
        label->setStyleSheet(StyleSheets::TextColour(QStringLiteral("QLabel"), colour));
    ui->Keydown_6->setStyleSheet(QStringLiteral("QLabel{background-color: transparent;")
                                 + StyleSheets::ColourRule(colour) + QStringLiteral("border-image: url(") + PicturePath
                                 + QStringLiteral("Level.png);}"));
    advanced::MakeTipsIcon(ui->Error_3, PicturePath);
    ui->AngleSet->setStyleSheet(
        QStringLiteral("QSlider::groove:horizontal{height: 3px;border: none;background: rgba(0,0,0,50);}"
                       "QSlider::handle:horizontal{width: 14px;height: 14px;margin: -6px 0px;border-image: url(")
        + PicturePath + QStringLiteral("HuaKuai.png);}QSlider::sub-page:horizontal{background: rgb(")
        + StyleSheets::OptionColour("SliderColor")
        + QStringLiteral(");}QSlider::add-page:horizontal{background: rgb(136, 148, 158);}"));
    ui->widget_2->setStyleSheet(
        StyleSheets::CentredPicture(QStringLiteral("#widget_2"), PicturePath + QStringLiteral("Component.png")));
    ui->widget->SetImage(PicturePath + QStringLiteral("Back.png"));
    ui->widget_2->SetImage(PicturePath + QStringLiteral("Component.png"));
    // Runs after the badge has its sheet, and only once: texts set later are not measured again,
    // so the slider's two limits stand in for them.
    FitTheBadgeText();
    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &AngleMove::SlotAllLanguage);
    // The signal reports later changes only, so the first texts are fetched here.
    SlotAllLanguage(g_languageIndex);
}

void AngleMove::FitTheBadgeText()
{
    // The badge's picture is a disc as wide as the badge. The form's point size is kept
    // where its text fits the disc with room to spare; a wider face (one standing in for
    // the form's family) gets smaller, half a point at a time.
    constexpr double Room = 2.5; // px between the text's ink and the disc's edge
    constexpr double Smallest = 7;
    QLabel* badge = ui->Keydown_6;
    const QSize size = badge->contentsRect().size();
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const double radius = qMin(size.width(), size.height()) / 2.0 - Room;
    const QStringList texts{badge->text(), AngleText(ui->AngleSet->minimum()), AngleText(ui->AngleSet->maximum())};
    // Draws each text on a transparent image of the badge's size and looks for ink outside the
    // circle, which also catches corners that a width check would miss. A 40 by 40 badge gives a
    // radius of 20 - 2.5 = 17.5; ink in the pixel centred at (38.5, 20.5) lies about 18.5 from the
    // centre, so the font fails. An empty text leaves no ink and fits.
    const auto fits = [&](const QFont& font) {
        for (const QString& text : texts) {
            QImage ink(size, QImage::Format_ARGB32_Premultiplied);
            ink.fill(Qt::transparent);
            QPainter painter(&ink);
            painter.setFont(font);
            painter.drawText(QRect(QPoint(0, 0), size), int(badge->alignment()), text);
            painter.end();
            for (int y = 0; y < ink.height(); ++y) {
                for (int x = 0; x < ink.width(); ++x) {
                    if (qAlpha(ink.pixel(x, y)) != 0 && QLineF(centre, QPointF(x + 0.5, y + 0.5)).length() > radius)
                        return false;
                }
            }
        }
        return true;
    };
    QFont font = badge->font();
    // The last step down is taken without a test: 7.5 that does not fit becomes 7 and stays. A
    // font sized in pixels reports a point size of -1 and is left alone.
    while (font.pointSizeF() > Smallest && !fits(font))
        font.setPointSizeF(font.pointSizeF() - 0.5);
    badge->setFont(font);
}

AngleMove::~AngleMove()
{
    delete ui;
}

QString AngleMove::AngleText(int angle)
{
    return QString::number(angle) + QChar(0x00B0);
}

// The blocker keeps on_AngleSet_valueChanged from running, so filling the slider neither writes
// the angle nor changes g_lastAngle.
void AngleMove::SetAngleSilently(int angle)
{
    const QSignalBlocker blocker(ui->AngleSet);
    ui->AngleSet->setValue(angle);
}

void AngleMove::SetAngleText(const QString& text)
{
    ui->Keydown_6->setText(text);
}

void AngleMove::SetPictureAngle(int angle)
{
    ui->widget_2->SetAngle(angle);
}

void AngleMove::SetSliderEnabled(bool enabled)
{
    ui->AngleSet->setEnabled(enabled);
}

void AngleMove::MoveTips(int x, int y)
{
    advanced::MoveTo(ui->Error_3, x, y);
}

void AngleMove::SlotAllLanguage(int index)
{
    ui->label_7->setText(LanguageText(g_langMouseAdvancedSettings, index, QStringLiteral("AngularMode")));
    ui->Error_3->setToolTip(LanguageText(g_langMouseAdvancedSettings, index, QStringLiteral("AngularModeTips")));
}

void AngleMove::ShowAngle(int angle)
{
    SetPictureAngle(angle);
    SetAngleText(AngleText(angle));
}

// setupUi connects this slot by its name, so it and the slider's name in the form have to change
// together.
void AngleMove::on_AngleSet_sliderMoved(int position)
{
    ShowAngle(position);
}

void AngleMove::on_AngleSet_valueChanged(int value)
{
    ShowAngle(value);
    // A disabled slider can still be changed from code. With g_lastAngle 5 and a new value of 12,
    // setValue(5) enters this slot again, which shows 5; its own setValue(5) changes nothing, so
    // no further signal comes and the recursion ends.
    if (!ui->AngleSet->isEnabled()) {
        ui->AngleSet->setValue(g_lastAngle);
        return;
    }
    if (!UserMayEdit(g_sensorPageRefreshing))
        return;
    if (SliderPress::Attempt(ui->AngleSet, [value] { return SetAngle(qint8(value)); })) {
        g_lastAngle = value;
        return;
    }
    // With signals blocked, putting the slider back does not enter this slot again, so picture and
    // badge are restored by hand.
    const QSignalBlocker blocker(ui->AngleSet);
    ui->AngleSet->setEnabled(false);
    ShowAngle(g_lastAngle);
    ui->AngleSet->setValue(g_lastAngle);
}
