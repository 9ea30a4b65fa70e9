/*
 * Gives the small dialogs a common look and a common way to end. A derived constructor builds its
 * form and passes the widgets to SetUpFrame, which sets their sheets, fills in the texts, scales
 * the fonts and puts the polish off to the first show. After that the language signal rewrites the
 * texts and the close button leads to Refuse. exec() runs the dialog as QDialog does unless an
 * answer is queued.
 */
#include "widgets/SmallDialog.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "widgets/PolishOnShow.h"
#include "widgets/ScaleWidgetFonts.h"
#include "widgets/StyleSheetOnShow.h"
#include "widgets/StyleSheets.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>

namespace {

// One queue for all dialogs of the process, answered in the order of queuing.
QList<SmallDialog::Answer>& QueuedAnswers()
{
    static QList<SmallDialog::Answer> answers;
    return answers;
}

QString Colour(const QString& key)
{
    return ConfigIni::Instance()->ColorText(QStringLiteral("Option"), key);
}

} // namespace

SmallDialog::SmallDialog(QWidget* parent)
    : QDialog(parent, Qt::WindowFlags())
    , pictureDir_(StyleSheets::PictureDir(QStringLiteral("WarningDialog")))
{
    setWindowFlags(Qt::SubWindow | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint);
}

void SmallDialog::PlaceOver(QWidget* dialog, const QWidget* reference, int dx, int dy)
{
    const QPoint g = reference->mapToGlobal(QPoint(0, 0));
    // A reference 800 wide at x 100 and a dialog 300 wide with dx 10 give 100 + 250 + 10 = 360.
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
    // Taken off before it is called, so an exec() inside the answer gets the next one.
    const Answer answer = QueuedAnswers().takeFirst();
    // Stands as the result unless the answer sets another, as accept() does.
    setResult(QDialog::Rejected);
    answer(*this);
    return result();
}

void SmallDialog::SetUpFrame(const FrameWidgets& widgets)
{
    SetUpSheets(widgets);
    FollowLanguage();
    ScaleFontsForScreen();
    // Some are built long before they show, if ever (the settings page's warning, the
    // device page's wait dialog).
    PolishOnShow(this);
}

void SmallDialog::SetUpSheets(const FrameWidgets& widgets)
{
    // The frame's picture, the dialog's largest, is decoded when the dialog first shows:
    // some are built long before they show, if ever, and a sheet set now would give the
    // frame its rules (and picture) at once.
    if (widgets.frame) {
        // By object name, so that the rule does not reach the widgets inside the frame.
        const QString selector = QLatin1Char('#') + widgets.frame->objectName();
        const QString picture = pictureDir_ + QStringLiteral("BackGround.png");
        StyleSheetOnShow::Apply(widgets.frame, widgets.growing ? StyleSheets::EdgedPicture(selector, picture)
                                                               : StyleSheets::CentredPicture(selector, picture));
    }
    if (widgets.textArea)
        widgets.textArea->setStyleSheet(StyleSheets::TextArea(
            QString::fromLatin1(widgets.textArea->metaObject()->className()), Colour(QStringLiteral("LabelColor"))));
    if (widgets.label)
        widgets.label->setStyleSheet(
            StyleSheets::TextColour(QStringLiteral("QLabel"), Colour(QStringLiteral("LabelColor"))));
    // Unlike the single widgets, the entries of this list are not tested for null.
    for (QAbstractButton* button : widgets.okButtons)
        SetOkSheet(button, widgets.okPicture);
    if (widgets.closeButton) {
        SetCloseSheet(widgets.closeButton);
        CloseButtonRefuses(widgets.closeButton);
    }
}

void SmallDialog::SetOkSheet(QAbstractButton* button, const QString& picture)
{
    button->setStyleSheet(StyleSheets::OkButton(pictureDir_, picture, Colour(QStringLiteral("ButtonColor"))));
}

void SmallDialog::SetCloseSheet(QAbstractButton* button)
{
    button->setStyleSheet(StyleSheets::PictureButton(pictureDir_, QStringLiteral("Close")));
}

void SmallDialog::FollowLanguage()
{
    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &SmallDialog::SlotAllLanguage);
    // Reaches a derived override only once that class's constructor body runs, and its form must
    // exist by then.
    SlotAllLanguage(g_languageIndex);
}

// Multiplies the sizes as they stand: at 120 DPI the factor is 0.8, so 10 points become 8, and a
// second call would make them 6.4.
void SmallDialog::ScaleFontsForScreen()
{
    ScaleWidgetFonts(this, ScreenFontFactor());
}

void SmallDialog::KeepKeysIn(QWidget* field, Qt::FocusReason reason)
{
    for (QWidget* child : findChildren<QWidget*>()) {
        // Widgets inside the field keep their focus policy; those added to the dialog later are
        // not covered.
        if (child != field && !field->isAncestorOf(child))
            child->setFocusPolicy(Qt::NoFocus);
    }
    field->setFocus(reason);
}

void SmallDialog::Refuse()
{
    close();
}

// Refuse is virtual, so a derived dialog's override receives the click.
void SmallDialog::CloseButtonRefuses(QAbstractButton* button)
{
    // Explicitly rather than by name: a form without a close button (UpDataParam)
    // would otherwise have an unmatched by-name slot.
    connect(button, &QAbstractButton::clicked, this, &SmallDialog::Refuse, Qt::UniqueConnection);
}

void SmallDialog::SlotAllLanguage(int)
{
}
