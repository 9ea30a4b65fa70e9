#pragma once

// The part that the mouse light panel and the receiver light bar panel share: the mode
// visibility of their three widget groups, the colour boxes with their preview, plus and
// minus buttons, the 14 preset swatches and the colour board that samples the screen, and
// the style sheets of all of these. The panel's widgets are found by object name; the
// receiver panel's names carry the suffix "_2". The lighting editor dialog uses it too,
// without number boxes beside its sliders and without the online gate.

#include <QList>
#include <QObject>
#include <QString>

#include <array>

class QFrame;
class QLabel;
class QMouseEvent;
class QSlider;
class QSpinBox;
class QToolButton;
class QWidget;

struct RgbLightWidgets {
    QString suffix;      // "" or "_2"
    QString boardName;   // the colour board label
    QString previewName; // the preview swatch
    QString brightnessLineName, speedLineName;
    QString brightnessBoxName, speedBoxName; // empty: the sliders have no number boxes
    QString sliderSuffix;                    // "" or "_2": horizontalLight<sfx>, horizontalSpeed<sfx>
    QList<QString> colourCaptionNames;       // the headings and R/G/B captions of the colour group
};

struct RgbLightOptions {
    bool onlineGate = true;        // colour buttons and board ask the online gate first
    bool connectButtons = true;    // false: the owner's named slots call StepColour and ApplyPreset
    QWidget* focusTaker = nullptr; // takes the focus from the boxes; the panel when null
};

class RgbLightEditor : public QObject {
    Q_OBJECT
public:
    RgbLightEditor(QFrame* panel, const RgbLightWidgets& names, const RgbLightOptions& options = {});

    // Style sheets of the combo, sliders, number boxes, colour controls, the colour group's
    // captions and the panel's other `captions` (text in Option/LabelColor), with pictures
    // from the panel's picture folder. The sliders take theirs at once; the rest are noted
    // for the holder's SheetAfterBuild::Apply once its form stands.
    void ApplyStyles(const QString& picturePath, QWidget* modeCombo, const QList<QWidget*>& captions);
    // Shows or hides the colour, brightness and speed groups for a mode; an unknown mode
    // changes nothing.
    void ApplyModeVisibility(int mode);

    void BlockEditorSignals(bool block);
    void ShowColor(int red, int green, int blue); // boxes, then the preview
    void ShowPreview();                           // the preview from the boxes' values
    void StepColour(int component, int delta);    // a plus or minus button; the box clamps
    void ApplyPreset(int preset);                 // a preset swatch: red, green, blue in turn
    // After a refused colour: the boxes show the one the device holds again, with the
    // editor's signals blocked so that nothing is sent, and a preset or a sampled colour
    // being set stops there.
    void TakeBackColour(int red, int green, int blue);

    // Focus and colour board: a press outside a colour or number box takes its focus
    // away; a press on the board samples the screen through the online gate.
    void Press(QMouseEvent* event);

    QSpinBox* Box(int component) const { return boxes_[size_t(component)]; }
    QSlider* BrightnessSlider() const { return brightness_; }
    QSlider* SpeedSlider() const { return speed_; }
    QSpinBox* BrightnessBox() const { return brightnessBox_; }
    QSpinBox* SpeedBox() const { return speedBox_; }

    // The gate of the colour buttons and the board: false (after the offline notice)
    // only while edits are enabled, the page is not filling itself and the mouse is offline.
    static bool OnlineGateOpen();

private:
    bool GateOpen() const { return !onlineGate_ || OnlineGateOpen(); }
    void SampleScreen();
    // Red, green and blue in turn, each changed box sending; none after a refused one.
    void SetColourInTurn(int red, int green, int blue);

    QWidget* focusTaker_;
    bool onlineGate_;
    std::array<QSpinBox*, 3> boxes_{};
    std::array<QToolButton*, 3> add_{}, reduce_{};
    QList<QToolButton*> presets_;
    QLabel* board_ = nullptr;
    QLabel* preview_ = nullptr;
    QSlider* brightness_ = nullptr;
    QSlider* speed_ = nullptr;
    QSpinBox* brightnessBox_ = nullptr;
    QSpinBox* speedBox_ = nullptr;
    QWidget* brightnessLine_ = nullptr;
    QWidget* speedLine_ = nullptr;
    QList<QWidget*> colourCaptions_; // headings and R/G/B captions, in the colour group too
    QList<QWidget*> colourGroup_;
    bool refused_ = false; // TakeBackColour ran since SetColourInTurn began
};
