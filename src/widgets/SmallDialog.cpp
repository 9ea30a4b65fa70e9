#include "widgets/SmallDialog.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "platform/AppPaths.h"
#include "widgets/ScaleWidgetFonts.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>

namespace {

QList<SmallDialog::Answer>& QueuedAnswers()
{
    static QList<SmallDialog::Answer> answers;
    return answers;
}

// "color: rgb(r,g,b;);" with the semicolon inside the parentheses, as every
// sheet of the program writes it; nothing when the colour list is too short.
QString ColourRule(const QString& key)
{
    const QString colour = ConfigIni::Instance()->ColorText(QStringLiteral("Option"), key);
    return colour.isEmpty() ? QString() : QStringLiteral("color: rgb(") + colour + QStringLiteral(";);");
}

} // namespace

SmallDialog::SmallDialog(QWidget* parent)
    : QDialog(parent, Qt::WindowFlags())
    , pictureDir_(platform::AppPaths::appDir() + QStringLiteral("/Picture/WarningDialog/"))
{
    setWindowFlags(Qt::SubWindow | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
}

void SmallDialog::PlaceOver(QWidget* dialog, const QWidget* reference, int dx, int dy)
{
    const QPoint g = reference->mapToGlobal(QPoint(0, 0));
    dialog->move(g.x() + (reference->width() - dialog->width()) / 2 + dx,
                 g.y() + (reference->height() - dialog->height()) / 2 + dy);
}

void SmallDialog::QueueAnswerForTesting(Answer answer)
{
    QueuedAnswers().append(std::move(answer));
}

int SmallDialog::QueuedAnswersForTesting()
{
    return QueuedAnswers().size();
}

void SmallDialog::ClearAnswersForTesting()
{
    QueuedAnswers().clear();
}

int SmallDialog::exec()
{
    if (QueuedAnswers().isEmpty())
        return QDialog::exec();
    const Answer answer = QueuedAnswers().takeFirst();
    setResult(QDialog::Rejected);
    answer(*this);
    return result();
}

void SmallDialog::SetUpFrame(const FrameWidgets& widgets)
{
    SetUpSheets(widgets);
    FollowLanguage();
    ScaleFontsForScreen();
}

void SmallDialog::SetUpSheets(const FrameWidgets& widgets)
{
    if (widgets.label)
        widgets.label->setStyleSheet(QStringLiteral("QLabel{") + ColourRule(QStringLiteral("LabelColor")) + QStringLiteral("}"));
    for (QAbstractButton* button : widgets.okButtons)
        SetOkSheet(button, widgets.okPicture);
    if (widgets.closeButton) {
        SetCloseSheet(widgets.closeButton);
        CloseButtonRefuses(widgets.closeButton);
    }
    if (widgets.frame) {
        widgets.frame->setStyleSheet(
            QStringLiteral("#") + widgets.frame->objectName()
            + QStringLiteral("{border:0px;background-position:center;background-repeat:no-repeat;background-image: url(")
            + pictureDir_ + QStringLiteral("BackGround.png);}"));
    }
}

void SmallDialog::SetOkSheet(QAbstractButton* button, const QString& picture)
{
    button->setStyleSheet(
        QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;")
        + ColourRule(QStringLiteral("ButtonColor")) + QStringLiteral("border-image: url(") + pictureDir_ + picture
        + QStringLiteral(".png);}QToolButton:pressed{border-image: url(") + pictureDir_ + picture
        + QStringLiteral("Click.png); }"));
}

void SmallDialog::SetCloseSheet(QAbstractButton* button)
{
    button->setStyleSheet(
        QStringLiteral("QToolButton{border:0px;background-image: url(") + pictureDir_
        + QStringLiteral("Close.png);background-position:center;background-repeat:no-repeat;}"
                         "QToolButton:hover{background-image: url(")
        + pictureDir_ + QStringLiteral("CloseHover.png);}QToolButton:pressed{background-image: url(") + pictureDir_
        + QStringLiteral("CloseClick.png);}"));
}

void SmallDialog::FollowLanguage()
{
    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &SmallDialog::SlotAllLanguage);
    SlotAllLanguage(g_languageIndex);
}

void SmallDialog::ScaleFontsForScreen()
{
    ScaleWidgetFonts(this, ScreenFontFactor());
}

void SmallDialog::Refuse()
{
    close();
}

void SmallDialog::CloseButtonRefuses(QAbstractButton* button)
{
    // Explicitly rather than by name: a form without a close button (UpDataParam)
    // would otherwise have an unmatched by-name slot.
    connect(button, &QAbstractButton::clicked, this, &SmallDialog::Refuse, Qt::UniqueConnection);
}

void SmallDialog::SlotAllLanguage(int)
{
}
