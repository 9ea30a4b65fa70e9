/*
 * Finds, styles and drives the colour and slider widgets of a panel that owns the form. Plus and
 * minus buttons, presets and the colour board pass the gate and then only set the colour boxes;
 * sending is the owner's work, in its slots for the boxes' valueChanged. An owner whose send is
 * refused calls TakeBackColour, which runs nested inside the box change and stops the remaining
 * components through refused_. The constructor must run after the form is set up, because the
 * other methods use the widget pointers it collects.
 */
#include "pages/light/RgbLightEditor.h"

#include "device/ConfigIni.h"
#include "device/DeviceOnline.h"
#include "device/GlobalState.h"
#include "device/LightRecords.h"
#include "device/PostMsg.h"
#include "platform/ScreenMetrics.h"
#include "widgets/MyConmboBox.h"
#include "widgets/SheetAfterBuild.h"
#include "widgets/StyleSheets.h"

#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

namespace {
// The order red, green, blue is the index into boxes_, add_ and reduce_ and the component number
// of StepColour.
const char* const Components[3] = {"R", "G", "B"};

template <typename T>
T* Child(QFrame* panel, const QString& name)
{
    // The search goes through the whole widget tree below the panel. A debug build stops here and
    // names the missing widget; a release build drops the assertion, so each name has to exist in
    // the form with the type T.
    T* widget = panel->findChild<T*>(name);
    Q_ASSERT_X(widget, "RgbLightEditor", qPrintable(name));
    return widget;
}

QString OptionColour(const char* key)
{
    return ConfigIni::Instance()->ColorText(QStringLiteral("Option"), QLatin1String(key));
}

// Shows or hides `widget` only when that changes it: a show of a widget that is not
// hidden polishes it, and all it holds, at once, also inside a dialog that is never shown
// or a panel not yet where it stays.
void SetShown(QWidget* widget, bool shown)
{
    // isHidden reads the widget's own flag. isVisible would also be false while a parent is not
    // shown yet, and the comparison would then ask for shows that change nothing.
    if (widget->isHidden() == shown)
        widget->setVisible(shown);
}

} // namespace

// The panel is the parent and so deletes the editor; the widgets stay the property of the form.
RgbLightEditor::RgbLightEditor(QFrame* panel, const RgbLightWidgets& names, const RgbLightOptions& options)
    : QObject(panel)
    , focusTaker_(options.focusTaker ? options.focusTaker : panel)
    , onlineGate_(options.onlineGate)
{
    const QString& s = names.suffix;
    for (int c = 0; c < 3; ++c) {
        const QString letter = QLatin1String(Components[c]);
        // With the suffix "_2" the first round looks for RSpinBox_2, AddR_2 and ReduceR_2.
        boxes_[size_t(c)] = Child<QSpinBox>(panel, letter + QStringLiteral("SpinBox") + s);
        add_[size_t(c)] = Child<QToolButton>(panel, QStringLiteral("Add") + letter + s);
        reduce_[size_t(c)] = Child<QToolButton>(panel, QStringLiteral("Reduce") + letter + s);
        if (options.connectButtons) {
            // The component is captured by value, since the loop variable is gone when the button
            // is clicked.
            connect(add_[size_t(c)], &QToolButton::clicked, this, [this, c] { StepColour(c, 1); });
            connect(reduce_[size_t(c)], &QToolButton::clicked, this, [this, c] { StepColour(c, -1); });
        }
    }
    for (int p = 0; p < light::PresetCount; ++p) {
        // Presets are lettered: index 2 with the suffix "_2" is toolButtonColorC_2. The list
        // position is the preset number.
        auto* button = Child<QToolButton>(panel, QStringLiteral("toolButtonColor") + QChar('A' + p) + s);
        presets_.append(button);
        if (options.connectButtons)
            connect(button, &QToolButton::clicked, this, [this, p] { ApplyPreset(p); });
    }
    board_ = Child<QLabel>(panel, names.boardName);
    preview_ = Child<QLabel>(panel, names.previewName);
    brightness_ = Child<QSlider>(panel, QStringLiteral("horizontalLight") + names.sliderSuffix);
    speed_ = Child<QSlider>(panel, QStringLiteral("horizontalSpeed") + names.sliderSuffix);
    // An empty name leaves the pointer null, so later uses of the two number boxes test it first.
    if (!names.brightnessBoxName.isEmpty())
        brightnessBox_ = Child<QSpinBox>(panel, names.brightnessBoxName);
    if (!names.speedBoxName.isEmpty())
        speedBox_ = Child<QSpinBox>(panel, names.speedBoxName);
    brightnessLine_ = Child<QWidget>(panel, names.brightnessLineName);
    speedLine_ = Child<QWidget>(panel, names.speedLineName);

    for (const QString& name : names.colourCaptionNames)
        colourCaptions_.append(Child<QWidget>(panel, name));
    // The group holds what appears and disappears with the colour; sliders, their number boxes and
    // their lines are switched separately in ApplyModeVisibility.
    colourGroup_ << colourCaptions_ << board_ << preview_;
    for (size_t c = 0; c < 3; ++c)
        colourGroup_ << boxes_[c] << add_[c] << reduce_[c];
    for (QToolButton* button : presets_)
        colourGroup_ << button;
}

void RgbLightEditor::ApplyStyles(const QString& picturePath, QWidget* modeCombo, const QList<QWidget*>& captions)
{
    const QString label = OptionColour("LabelColor");
    const QString select = OptionColour("ComboxSelectColor");
    SheetAfterBuild::Note(modeCombo, StyleSheets::Combo(picturePath, OptionColour("ComboxTextColor"),
                                                        OptionColour("ComboxBackGroundColor"), select));
    // Only a MyConmboBox has a separate popup sheet; another combo type keeps just the sheet noted
    // above. A list longer than five entries scrolls.
    if (auto* combo = dynamic_cast<MyConmboBox*>(modeCombo)) {
        combo->SetPopupSheet(StyleSheets::ComboPopup(select));
        combo->setMaxVisibleItems(5);
    }
    for (QWidget* caption : captions + colourCaptions_)
        SheetAfterBuild::Note(caption, StyleSheets::TextColour(QStringLiteral("QLabel"), label));
    for (QSpinBox* box : {brightnessBox_, speedBox_}) {
        if (box)
            SheetAfterBuild::Note(box, StyleSheets::ValueBox(label));
    }
    const QString slider = StyleSheets::Slider(picturePath, OptionColour("SliderColor"));
    // At once: the dialog that holds the editor gives the sliders a handle of its own.
    brightness_->setStyleSheet(slider);
    speed_->setStyleSheet(slider);

    const QString text = OptionColour("LinEditColorSecond");
    const QString box = QStringLiteral("QSpinBox{background-color: rgb(0,0,0);color: rgb(") + text
                        + QStringLiteral(
                            ";);border: 1px  solid gray;}QSpinBox:hover{background-color: "
                            "transparent;color: rgb(")
                        + text + QStringLiteral(";);border: 1px  solid gray;}");
    const QString centred = QStringLiteral("border:0px;background-position:center;background-repeat:no-repeat;");
    for (size_t c = 0; c < 3; ++c) {
        SheetAfterBuild::Note(boxes_[c], box);
        for (auto [button, picture] : {std::pair{add_[c], "Add.png"}, std::pair{reduce_[c], "Reduce.png"}}) {
            SheetAfterBuild::Note(
                button, QLatin1Char('#') + button->objectName() + QStringLiteral("{background-image: url(")
                            + picturePath + QLatin1String(picture) + QStringLiteral(");") + centred + QLatin1Char('}'));
        }
    }
    SheetAfterBuild::Note(board_, StyleSheets::CentredPicture(QLatin1Char('#') + board_->objectName(),
                                                              picturePath + QStringLiteral("ColorBoard.png")));
    // ShowPreview replaces this whole sheet with a solid colour, so the picture stands only until
    // the first colour is shown.
    preview_->setStyleSheet(QLatin1Char('#') + preview_->objectName() + QStringLiteral("{background-image: url(")
                            + picturePath + QStringLiteral("PreviewColor.png);") + centred + QLatin1Char('}'));
    for (int p = 0; p < presets_.size(); ++p) {
        SheetAfterBuild::Note(presets_[p], StyleSheets::CentredPicture(QLatin1Char('#') + presets_[p]->objectName(),
                                                                       picturePath + QStringLiteral("Color")
                                                                           + QChar('A' + p) + QStringLiteral(".png")));
    }
}

void RgbLightEditor::ApplyModeVisibility(int mode)
{
    // The mode is translated into three independent yes or no answers plus whether it is known at
    // all.
    const light::ModeGroups groups = light::GroupsOfMode(mode);
    if (!groups.known)
        return;
    for (QWidget* widget : colourGroup_)
        SetShown(widget, groups.colour);
    SetShown(brightness_, groups.brightness);
    if (brightnessBox_)
        SetShown(brightnessBox_, groups.brightness);
    // The line stands in for the slider. A mode with brightness but no speed shows the brightness
    // slider and the speed line, and hides the brightness line and the speed slider.
    SetShown(brightnessLine_, !groups.brightness);
    SetShown(speed_, groups.speed);
    if (speedBox_)
        SetShown(speedBox_, groups.speed);
    SetShown(speedLine_, !groups.speed);
}

void RgbLightEditor::BlockEditorSignals(bool block)
{
    // blockSignals does not count its calls: one call with false lifts the block however often it
    // was set. The number boxes beside the sliders are not covered.
    brightness_->blockSignals(block);
    speed_->blockSignals(block);
    for (QSpinBox* box : boxes_)
        box->blockSignals(block);
}

void RgbLightEditor::ShowColor(int red, int green, int blue)
{
    // With live signals each box that really changes reports by itself, so the owner may see mixed
    // colours on the way.
    boxes_[0]->setValue(red);
    boxes_[1]->setValue(green);
    boxes_[2]->setValue(blue);
    // With the boxes blocked no slot draws the preview, so it is drawn here.
    ShowPreview();
}

void RgbLightEditor::TakeBackColour(int red, int green, int blue)
{
    // Set while SetColourInTurn may still be waiting inside setValue; its loop reads the flag as
    // soon as that call returns.
    refused_ = true;
    BlockEditorSignals(true);
    ShowColor(red, green, blue);
    // This also ends a block that the caller had set before.
    BlockEditorSignals(false);
}

void RgbLightEditor::ShowPreview()
{
    preview_->setStyleSheet(
        QStringLiteral("QLabel{background-color: rgb(%1,%2,%3);border: 2px solid  rgb(220,220,220);}")
            .arg(boxes_[0]->value())
            .arg(boxes_[1]->value())
            .arg(boxes_[2]->value()));
}

bool RgbLightEditor::OnlineGateOpen()
{
    // With edits disabled or the page filling itself the answer is true although the device may be
    // offline; the boxes may then change, and whether anything is sent is up to the owner's own
    // gate.
    if (!g_userEditEnabled || IsDeviceOnline(g_devicePath) || g_lightPageRefreshing)
        return true;
    PostMsg::Instance()->EmitSigMouseOffLineo(0);
    return false;
}

void RgbLightEditor::StepColour(int component, int delta)
{
    // At the end of the range the clamped value equals the old one, so valueChanged stays silent
    // and nothing is sent.
    if (GateOpen())
        boxes_[size_t(component)]->setValue(boxes_[size_t(component)]->value() + delta);
}

void RgbLightEditor::ApplyPreset(int preset)
{
    // Asked once for the whole preset, so an offline device gives one notice and not one per
    // component.
    if (!GateOpen())
        return;
    const light::Rgb colour = light::PresetColour(preset);
    SetColourInTurn(colour.red, colour.green, colour.blue);
}

void RgbLightEditor::SetColourInTurn(int red, int green, int blue)
{
    // A box after a refused one would send a colour nobody chose: the refused box's
    // neighbours, as the device holds them, with this box's new value.
    refused_ = false;
    const std::array<int, 3> values{red, green, blue};
    // From 10,20,30 to 255,0,0 the red box first reports 255,20,30. If the owner refuses that and
    // calls TakeBackColour, red returns to 10 and the loop ends with green and blue untouched.
    for (size_t c = 0; c < boxes_.size() && !refused_; ++c)
        boxes_[c]->setValue(values[c]);
}

void RgbLightEditor::Press(QMouseEvent* event)
{
    // Qt's default double click handler forwards its event to mousePressEvent with another type;
    // without this test a double click would sample the screen twice.
    if (event->type() != QEvent::MouseButtonPress)
        return;
    const QPoint p = event->pos();
    // The position is relative to the panel and geometry() to the widget's parent, so the test
    // holds for boxes that lie directly in the panel.
    const bool inColourBox = std::any_of(boxes_.begin(), boxes_.end(),
                                         [&](QSpinBox* box) { return box->geometry().contains(p); });
    if (!inColourBox) {
        for (QSpinBox* box : boxes_)
            box->clearFocus();
        focusTaker_->setFocus(Qt::OtherFocusReason);
    }
    for (QSpinBox* box : {brightnessBox_, speedBox_}) {
        if (box && !box->geometry().contains(p)) {
            box->clearFocus();
            focusTaker_->setFocus(Qt::OtherFocusReason);
        }
    }
    // The position is tested first, because asking the gate can raise the offline notice.
    if (board_->geometry().contains(p) && GateOpen())
        SampleScreen();
}

void RgbLightEditor::SampleScreen()
{
    // The cursor is in logical pixels and the grab in device pixels: one scale serves both axes.
    const platform::ScreenMetrics& screen = platform::ScreenMetrics::instance();
    const double scale = screen.grabScale();
    const QPoint cursor = QCursor::pos();
    // The product is cut to whole pixels: at scale 1.5 the cursor 100,41 reads the pixel 150,61.
    const QColor colour = screen.pixelAt(QPoint(int(cursor.x() * scale), int(cursor.y() * scale)));
    // An invalid colour has the components 0,0,0 and would otherwise be set as black.
    if (!colour.isValid()) {
        qWarning("The colour board could not read the screen; the colour stays");
        return;
    }
    SetColourInTurn(colour.red(), colour.green(), colour.blue());
    // Boxes that already held the sampled values raise no signal, so the preview is drawn here in
    // any case.
    ShowPreview();
}
