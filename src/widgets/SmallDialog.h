#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QAbstractButton;
class QFrame;
class QLabel;

// The frame every small dialog is built on: frameless application-modal
// QDialog, pictures from <appdir>/Picture/WarningDialog/, style sheets from
// the Config.ini theme colours, texts from the language tables, fonts scaled
// for the screen's DPI. The close button a dialog hands to SetUpSheets (or to
// CloseButtonRefuses) refuses.
class SmallDialog : public QDialog {
    Q_OBJECT
public:
    // Moves `dialog` so that it is centred over `reference`, shifted by (dx, dy).
    static void PlaceOver(QWidget* dialog, const QWidget* reference, int dx, int dy);

    // Test seam: an answer queued here is taken by the next small dialog's exec(),
    // which hands the dialog to it and returns at once, without showing the dialog
    // or running an event loop of its own. The program never queues one, so there
    // exec() is QDialog's.
    using Answer = std::function<void(SmallDialog&)>;
    static void QueueAnswerForTesting(Answer answer);
    static int QueuedAnswersForTesting();
    static void ClearAnswersForTesting();

    int exec() override;

protected:
    // The widgets of a dialog's form that take the frame's sheets.
    struct FrameWidgets {
        QFrame* frame = nullptr;                       // background sheet
        QLabel* label = nullptr;                       // label sheet, when the dialog has a text
        QList<QAbstractButton*> okButtons;             // OK sheet
        QAbstractButton* closeButton = nullptr;        // close sheet
        QString okPicture = QStringLiteral("Confirm"); // <name>.png, <name>Click.png
        bool growing = false;                          // the frame's picture stretched to its size, edges kept
        QWidget* textArea = nullptr;                   // the label's colour, on no background
    };

    explicit SmallDialog(QWidget* parent);

    const QString& PictureDir() const { return pictureDir_; }

    // Sets the sheets of `widgets`, follows the language signal and scales the fonts; the
    // dialog is polished, and its pictures decoded, when it first shows.
    void SetUpFrame(const FrameWidgets& widgets);
    // Sets the sheets of `widgets`; their close button, when there is one, refuses.
    void SetUpSheets(const FrameWidgets& widgets);
    // Connects `button` to Refuse (once, however often it is called).
    void CloseButtonRefuses(QAbstractButton* button);
    void SetOkSheet(QAbstractButton* button, const QString& picture = QStringLiteral("Confirm"));
    void SetCloseSheet(QAbstractButton* button);
    void FollowLanguage();
    void ScaleFontsForScreen();
    // For a dialog that captures the keys typed while it is in front: only `field` takes the
    // keyboard focus, so a captured Tab moves nothing and a captured Space or Enter presses
    // no button and ticks no box. Buttons and boxes still take clicks.
    void KeepKeysIn(QWidget* field, Qt::FocusReason reason);

    // How the dialog ends when it is refused; a notice just closes.
    virtual void Refuse();

protected slots:
    // Sets the dialog's texts for a language index; dialogs with texts override it.
    virtual void SlotAllLanguage(int index);

private:
    QString pictureDir_;
};
