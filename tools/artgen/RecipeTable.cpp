/*
 * Builds the list of pictures to generate, one entry per folder and file name, with its size and
 * the recipe that paints it. A function per page or group of dialogs fills one shared Table, using
 * helpers for sets that recur, such as close buttons, combo boxes and check boxes. Those helpers
 * pair file names with looks by position, so the order of the names decides which picture a file
 * gets. Recipes are only stored here and paint later, when called with a painter and a size.
 * pictureTable() runs the page functions on its first call and keeps the result.
 */
#include "RecipeTable.h"

#include "MouseArt.h"
#include "Palette.h"

#include <initializer_list>

namespace artgen {
namespace {

using Names = std::initializer_list<const char*>;

// The order must match the way the three-name lists below are written. states() pairs by position,
// so swapping two entries here would swap the looks of the three-file sets without any error.
const std::vector<State> kAllStates = {State::Normal, State::Hover, State::Active};
// Pictures whose one file serves both hover and checked use the checked look.
const std::vector<State> kNormalAndChecked = {State::Normal, State::Active};
// For pairs whose second file takes the hover look. The list decides, not the file name:
// LeftClick.png on the home page comes second in its pair and so gets Hover.
const std::vector<State> kNormalAndHover = {State::Normal, State::Hover};

// Collects entries in call order and does not look for duplicates: adding the same folder and name
// twice leaves two entries. A name may recur in another folder with a different picture, as
// Level.png does: a stage marker under Sensor, a value badge under Advanced.
class Table {
public:
    // The name is a QString because the report-rate badges build theirs at run time; plain
    // literals convert on the way in. The recipe is taken by value and moved into the entry, which
    // saves a copy of the callable.
    void add(const QString& folder, const QString& name, QSize size, Recipe paint)
    {
        m_pictures.push_back({folder, name, size, std::move(paint)});
    }
    // Sets the fifth member of the entry as well, which add() leaves at its default. Used for
    // pictures that stand on a known flat colour.
    void onGround(const char* folder, const char* name, QSize size, Recipe paint, const QColor& ground)
    {
        m_pictures.push_back({folder, name, size, std::move(paint), ground});
    }

    // Names given in the order normal, hover, pressed/checked (as many as the folder uses).
    void states(const char* folder, Names names, QSize size, const std::function<Recipe(State)>& recipe,
                const std::vector<State>& order = kAllStates)
    {
        // The loop below advances through order without a bound of its own, so both lists must
        // have the same length. The assertion checks this in debug builds only; a pair of names
        // therefore always has to come with one of the two-state lists, because the default order
        // holds three.
        Q_ASSERT(names.size() == order.size());
        auto state = order.begin();
        // The recipe function runs here, once per name, and only its result is kept. For Pre.png
        // and PreHover.png with kNormalAndChecked, the first gets Normal and the second gets
        // Active, although its name says hover.
        for (const char* name : names)
            add(folder, name, size, recipe(*state++));
    }

    // The shared sets. Each comes from one recipe wherever it appears.
    void closeSet(const char* folder, Names names, QSize size = {20, 20})
    {
        states(folder, names, size, [](State s) { return glyphButton(Glyph::Close, s); });
    }
    void minimiseSet(const char* folder)
    {
        states(folder, {"Min.png", "MinHover.png", "MinClick.png"}, {20, 20},
               [](State s) { return glyphButton(Glyph::Minus, s); });
    }
    // Only the body follows the given size and fill. The drop-down panel stays 142 x 125 and the
    // arrows 12 x 8 for every caller, so a change to them reaches all pages with combo boxes. The
    // file names are fixed too, which allows one such set per folder.
    void comboSet(const char* folder, QSize body, const QColor& fill)
    {
        add(folder, "ComboboxBack.png", body, comboBody(fill));
        add(folder, "ComboboxTextBack.png", {142, 125}, panel());
        add(folder, "Menu.png", {12, 8}, icon(Glyph::TriangleDown, palette::white));
        add(folder, "MenuClicked.png", {12, 8}, icon(Glyph::TriangleUp, palette::accent));
    }
    // Both names are parameters because the folders spell the checked file differently
    // (CheckBoxCheck, CheckBoxChecked). This also lets one folder hold two pairs, as Advanced
    // does.
    void checkPair(const char* folder, const char* unchecked, const char* checked, QSize size = {16, 16})
    {
        add(folder, unchecked, size, checkBox(false));
        add(folder, checked, size, checkBox(true));
    }
    // Close.png here is the switch in its off position, not a close button. A folder with toggles
    // must therefore name its close button otherwise, as ScreeInfo does with CloseButton.png.
    void toggles(const char* folder)
    {
        add(folder, "Close.png", {36, 18}, toggle(false));
        add(folder, "Open.png", {36, 18}, toggle(true));
    }
    void title(const char* folder) { add(folder, "Title.png", {16, 10}, sectionMark()); }
    // The arrows of the pages' dark scroll bar.
    void scrollArrows(const char* folder)
    {
        // These names are fixed, so a folder that already has its own Up.png and Down.png, such as
        // Advanced with its trigger pictures, cannot use this helper as well.
        add(folder, "Up.png", {15, 15}, glyphButton(Glyph::ChevronUp, State::Normal));
        add(folder, "Down.png", {15, 15}, glyphButton(Glyph::ChevronDown, State::Normal));
    }
    void tipsIcon(const char* folder) { add(folder, "Tips.png", {16, 16}, tips()); }
    void steps(const char* folder)
    {
        add(folder, "Reduce.png", {14, 4}, sliderStep(Glyph::Minus));
        add(folder, "Add.png", {14, 14}, sliderStep(Glyph::Plus));
    }
    void offlineMark(const char* folder)
    {
        add(folder, "DisOnline.png", {32, 32}, icon(Glyph::NoSignal, palette::muted));
    }
    void connections(const char* folder)
    {
        add(folder, "OnLineUsb.png", {32, 32}, icon(Glyph::Plug, palette::accent));
        add(folder, "OnLineWifi.png", {32, 32}, icon(Glyph::Waves, palette::accent));
    }
    void swatches(const char* folder, QSize size)
    {
        // Built once and shared by the folders that show presets, so a colour changed here changes
        // in each of them. The name is stored beside its colour, which makes the order of the rows
        // irrelevant to the result.
        static const struct {
            const char* name;
            QColor colour;
        } presets[] = {
            {"ColorA.png", {255, 0, 0}},    {"ColorB.png", {0, 255, 255}},   {"ColorC.png", {0, 255, 0}},
            {"ColorD.png", {255, 0, 255}},  {"ColorE.png", {255, 255, 0}},   {"ColorF.png", {255, 80, 0}},
            {"ColorG.png", {0, 0, 255}},    {"ColorH.png", {227, 0, 127}},   {"ColorI.png", {46, 166, 223}},
            {"ColorJ.png", {96, 25, 133}},  {"ColorK.png", {255, 255, 255}}, {"ColorL.png", {139, 178, 36}},
            {"ColorM.png", {255, 155, 51}}, {"ColorN.png", {208, 113, 173}},
        };
        for (const auto& preset : presets)
            add(folder, preset.name, size, swatch(preset.colour));
    }
    void nav(Names names, Glyph glyph, const std::vector<State>& order = kAllStates)
    {
        // The glyph is captured by value, and State is supplied by states() for each file. A glyph
        // with two files needs a two-state order passed in.
        states(
            "Dialog", names, {30, 30}, [glyph](State s) { return glyphButton(glyph, s); }, order);
    }

    // Moves the entries out instead of copying them, so it has to be the last call on a Table.
    std::vector<Picture> take() { return std::move(m_pictures); }

private:
    std::vector<Picture> m_pictures;
};

void topWindow(Table& t)
{
    const char* f = "Dialog";
    t.add(f, "Logo.png", {64, 64}, logo());
    t.add(f, "BackGround2.png", {1020, 700}, windowBack());
    t.add(f, "BackGround.png", {1020, 700}, windowBack());
    // Two files only, so the second one serves hover and checked alike and gets the checked look.
    // Advance.png below works the same way.
    t.nav({"Pre.png", "PreHover.png"}, Glyph::Summary, kNormalAndChecked);
    t.nav({"Home.png", "HomeHover.png", "HomeChecked.png"}, Glyph::Mouse);
    t.nav({"Sensor.png", "SensorHover.png", "SensorChecked.png"}, Glyph::Crosshair);
    t.nav({"Macro.png", "MacroHover.png", "MacroChecked.png"}, Glyph::Keyboard);
    t.nav({"Setting.png", "SettingHover.png", "SettingClick.png"}, Glyph::Gear);
    t.nav({"Light.png", "LightHover.png", "LightChecked.png"}, Glyph::Light);
    t.nav({"Advance.png", "AdvanceHover.png"}, Glyph::Sliders, kNormalAndChecked);
    t.closeSet(f, {"Close.png", "CloseHover.png", "CloseClick.png"});
    t.minimiseSet(f);
    t.states(f, {"PageChange.png", "PageChangeHover.png", "PageChangeClick.png"}, {34, 30},
             [](State s) { return glyphButton(Glyph::Back, s); });
    t.add(f, "Battery.png", {43, 20}, battery());
    t.add(f, "Charg.png", {17, 7}, charge());
    t.offlineMark(f);
    t.connections(f);
}

void homePage(Table& t)
{
    const char* f = "DialogChange";
    t.add(f, "MainBack.png", {1020, 700}, windowBack());
    t.closeSet(f, {"Close.png", "CloseHover.png", "CloseClick.png"});
    t.minimiseSet(f);
    t.add(f, "Repair.png", {36, 33}, glyphButton(Glyph::Repair, State::Normal));
    t.states(
        f, {"Left.png", "LeftClick.png"}, {46, 46}, [](State s) { return glyphButton(Glyph::ChevronLeft, s); },
        kNormalAndHover);
    t.states(
        f, {"Right.png", "RightClick.png"}, {46, 46}, [](State s) { return glyphButton(Glyph::ChevronRight, s); },
        kNormalAndHover);
    t.comboSet(f, {142, 26}, palette::raised);
    // The tiles stand on the flat lower part of the window background.
    t.onGround(f, "Unknow.png", {284, 360}, tile(Device::Unknown, false), palette::base);
    // The tile recipe draws the mouse in a 200 x 260 area centred 10 px below the middle. At 284 x
    // 360 the centre is (142, 190), so the area runs from (42, 60) to (242, 320). A much smaller
    // tile would cut into it, because the area does not scale.
    t.onGround(f, "DisOnlin1.png", {284, 360}, tile(Device::Mouse, false), palette::base);
    t.onGround(f, "OnLine1.png", {284, 360}, tile(Device::Mouse, true), palette::base);
    t.offlineMark(f);
    t.connections(f);
    // The label and the file name come from the same text: "1K" gives 1KHz.png with a badge that
    // reads 1K. A further rate needs only another entry here.
    for (const char* k : {"1K", "2K", "4K", "8K"})
        t.add(f, QString::fromLatin1(k) + "Hz.png", {42, 26}, badge(QString::fromLatin1(k)));
}

void smallDialogs(Table& t)
{
    const char* f = "WarningDialog";
    t.add(f, "BackGround.png", {300, 140}, dialogBack(false));
    // This pair and the next differ only in the case of one letter. They share size, recipe and
    // states, so the pictures are the same even where file names are compared without regard to
    // case. Keep them alike.
    t.states(
        f, {"Confirm.png", "ConfirmClick.png"}, {90, 24}, [](State s) { return button(s); }, kNormalAndChecked);
    t.states(
        f, {"ConFirm.png", "ConFirmClick.png"}, {90, 24}, [](State s) { return button(s); }, kNormalAndChecked);
    t.closeSet(f, {"Close.png", "CloseHover.png", "CloseClick.png"});
    t.checkPair(f, "CheckBox.png", "CheckBoxCheck.png");
    t.states(
        f, {"ok_nr.png", "ok_enter.png"}, {120, 24}, [](State s) { return button(s); }, kNormalAndHover);

    // The same function goes on with a second folder; entries added from here on belong to
    // Setting.
    f = "Setting";
    t.add(f, "BackSecondPage.png", {458, 242}, dialogBack(true));
    t.closeSet(f, {"CloseSecondPage.png", "CloseSecondPageHover.png", "CloseSecondPageClick.png"}, {14, 14});
    t.add(f, "Pair.png", {154, 32}, button(State::Normal, palette::midGrey));
    t.add(f, "PairFail.png", {154, 32}, markedButton(State::Normal, Mark::Failed));
    t.add(f, "PairSuccess.png", {154, 32}, markedButton(State::Active, Mark::Succeeded));
    t.add(f, "Picture.png", {14, 14}, roundMark(Glyph::Info));
}

void buttonPage(Table& t)
{
    const char* f = "Buttoninterface";
    // mouseTop() ignores the size it is given and places the mouse by marker positions in pixels
    // of this picture. Changing 432 x 356 would crop or pad the canvas, not scale the drawing; the
    // positions in MouseArt.cpp would have to change with it.
    t.add(f, "mouse0.png", {432, 356}, mouseTop(false));
    t.add(f, "mouse1.png", {432, 356}, mouseTop(true));
    t.add(f, "IsData.png", {10, 10}, dot());
    const auto plain = [](State s) { return button(s); };
    t.states(f, {"AMenuTitle.png", "AMenuTitleChecked.png"}, {262, 26}, plain, kNormalAndChecked);
    t.add(f, "LabelNumber.png", {24, 24}, numberPlate());
    // The 38 x 38 size equals kMarkerSize in MouseArt.cpp, which finds each button's centre from
    // the marker's corner plus 19 px. If only one of the two changes, the buttons no longer lie
    // centred under their markers.
    t.states(f, {"NumberOrigin.png", "NumberHover.png", "NumberClick.png"}, {38, 38}, numberMarker);
    t.states(f, {"BMenuTitle.png", "BMenuTitleChecked.png"}, {164, 22}, plain, kNormalAndChecked);
    t.states(f, {"BMenuTitleB.png", "BMenuTitleCheckedB.png"}, {164, 22}, listOpener, kNormalAndChecked);
    t.states(f, {"CMenuTitle.png", "CMenuTitleChecked.png"}, {174, 22}, plain, kNormalAndChecked);
    t.states(f, {"Reset.png", "ResetHover.png", "ResetClick.png"}, {90, 26}, plain);
    t.add(f, "Config.png", {20, 14}, icon(Glyph::Folder, palette::muted));
    t.add(f, "TiltleBack.png", {862, 216}, panel());
    t.comboSet(f, {128, 24}, palette::midGrey);
    t.checkPair(f, "CheckBox.png", "CheckBoxChecked.png");
}

void macroPage(Table& t)
{
    const char* f = "Macro";
    t.states(f, {"Button.png", "ButtonHover.png", "ButtonClick.png"}, {116, 30}, [](State s) { return button(s); });
    t.states(
        f, {"Record.png", "RecordHover.png"}, {190, 32}, [](State s) { return markedButton(s, Mark::Record); },
        kNormalAndHover);
    t.states(
        f, {"Stop.png", "StopHover.png"}, {190, 32}, [](State s) { return markedButton(s, Mark::Stop); },
        kNormalAndHover);
    t.checkPair(f, "CheckBox.png", "CheckBoxCheck.png");
    t.comboSet(f, {181, 30}, palette::raised);
    t.scrollArrows(f);
    t.add(f, "MacroDown.png", {16, 16}, icon(Glyph::ArrowDown, palette::accent));
    t.add(f, "MacroUp.png", {16, 16}, icon(Glyph::ArrowUp, palette::muted));
    t.add(f, "MacroTime.png", {16, 16}, icon(Glyph::Clock, palette::muted));
}

void sensorPage(Table& t)
{
    const char* f = "Sensor";
    t.title(f);
    t.tipsIcon(f);
    t.checkPair(f, "CheckBox.png", "CheckBoxChecked.png");
    t.toggles(f);
    t.states(
        f, {"ReportRate.png", "ReportRateClick.png"}, {74, 26}, [](State s) { return button(s); }, kNormalAndChecked);
    t.states(f, {"Level.png", "LevelHover.png"}, {30, 30}, stageMarker, kNormalAndHover);
    t.add(f, "HuaKuai.png", {6, 18}, handle());
    t.steps(f);
    t.states(
        f, {"EqualNormal.png", "Equal.png"}, {40, 40}, [](State s) { return glyphButton(Glyph::Equal, s); },
        kNormalAndChecked);
    t.add(f, "MinA.png", {54, 56}, valueButton(false));
    t.add(f, "MaxA.png", {68, 70}, valueButton(true));
    t.add(f, "MinB.png", {50, 12}, barFrame(false));
    t.add(f, "MaxB.png", {66, 14}, barFrame(true));
    t.comboSet(f, {130, 30}, palette::midGrey);
    t.checkPair(f, "LOD.png", "LODCheck.png");
}

void lightPage(Table& t)
{
    const char* f = "Light";
    t.title(f);
    // The 34 px height also enters into Mode1.png below: three rows 50 px apart span 2 x 50 + 34 =
    // 134 px, its height. Change them together.
    t.comboSet(f, {200, 34}, palette::raised);
    t.add(f, "HuaKuai.png", {6, 18}, handle());
    t.toggles(f);
    t.add(f, "ColorBoard.png", {308, 34}, hueStrip());
    t.add(f, "PreviewColor.png", {60, 60}, previewSwatch());
    t.steps(f);
    t.swatches(f, {28, 28});
    // One mark beside each of the three LED rows (combos 34 px high, 50 px apart).
    t.add(f, "Mode1.png", {24, 134}, ledColumn(50));
    t.add(f, "Mode2.png", {12, 96}, legendBar({{0, 255, 0}, {255, 255, 0}, {255, 128, 0}, {255, 0, 0}}));
    // Report-rate legend, 8000 Hz down to 125 Hz.
    t.add(f, "Mode3.png", {12, 160},
          legendBar({{115, 251, 253},
                     {96, 252, 46},
                     {240, 46, 250},
                     {247, 168, 31},
                     {252, 255, 41},
                     {49, 0, 253},
                     {244, 39, 23}}));
    t.checkPair(f, "CheckBox2.png", "CheckBoxCheck.png");
    t.scrollArrows(f);
}

void advancedPage(Table& t)
{
    const char* f = "Advanced";
    t.title(f);
    t.tipsIcon(f);
    t.checkPair(f, "CheckBox.png", "CheckBoxChecked.png");
    t.add(f, "LOD.png", {12, 12}, radio(false));
    t.add(f, "LODCheck.png", {12, 12}, radio(true));
    t.toggles(f);
    t.add(f, "Back.png", {180, 140}, panel());
    t.add(f, "Component.png", {70, 108}, component());
    t.add(f, "Level.png", {35, 35}, valueBadge());
    t.add(f, "HuaKuai.png", {14, 14}, handle());
    t.checkPair(f, "CheckBoxa.png", "CheckBoxCheck.png");
    t.comboSet(f, {130, 30}, palette::raised);
    t.add(f, "Down.png", {24, 24}, triggerPicture(Glyph::ArrowDown));
    t.add(f, "Up.png", {24, 24}, triggerPicture(Glyph::ArrowUp));
    t.states(
        f, {"Res.png", "ResHover.png"}, {48, 20}, [](State s) { return button(s); }, kNormalAndHover);
    // The two files are two stages of one action rather than two looks of one button:
    // StartPair.png gets Normal and StopPair.png gets Active.
    t.states(
        f, {"StartPair.png", "StopPair.png"}, {101, 31}, [](State s) { return button(s); }, kNormalAndChecked);
    using K = KeyState;
    // Twelve of the sixteen combinations of the two key states. A failed key appears only beside a
    // done or another failed one, never beside a pending or pressed one. For example, LF.png shows
    // the left key failed and the right one done.
    static const struct {
        const char* name;
        K left, right;
    } keys[] = {
        {"Nromal.png", K::Pending, K::Pending}, {"Li.png", K::Pressed, K::Pending},
        {"Ri.png", K::Pending, K::Pressed},     {"Allin.png", K::Pressed, K::Pressed},
        {"Lok.png", K::Done, K::Pending},       {"LokRi.png", K::Done, K::Pressed},
        {"Rok.png", K::Pending, K::Done},       {"RokLi.png", K::Pressed, K::Done},
        {"Ok.png", K::Done, K::Done},           {"LF.png", K::Failed, K::Done},
        {"RF.png", K::Done, K::Failed},         {"AllFail.png", K::Failed, K::Failed},
    };
    for (const auto& k : keys)
        t.add(f, k.name, {110, 170}, calibration(k.left, k.right));
    // Same size as the calibration pictures, and its recipe uses the same 4 px margin, so the
    // mouse body lands in the same place in both. Changing one size alone would shift or scale it.
    t.add(f, "VirtualPoint.png", {110, 170}, virtualPoint());
    t.add(f, "Point.png", {21, 21}, centrePoint());
}

void settingsPage(Table& t)
{
    const char* f = "FormSetting";
    t.title(f);
    t.add(f, "PariButton.png", {112, 26}, button(State::Normal));
    t.add(f, "Mouse.png", {14, 20}, icon(Glyph::Mouse, palette::muted));
    t.comboSet(f, {142, 30}, palette::raised);
    t.checkPair(f, "CheckBox.png", "CheckBoxChecked.png");
    t.add(f, "Picture.png", {14, 14}, roundMark(Glyph::Warning));
    t.states(
        f, {"WaitUpdate.png", "WaitUpdateHover.png"}, {128, 26}, [](State s) { return markedButton(s, Mark::Update); },
        kNormalAndHover);
    t.add(f, "Confirm.png", {128, 26}, button(State::Normal));
    t.add(f, "Back.png", {638, 318}, dialogBack(false));
    t.checkPair(f, "CheckBox2.png", "CheckBoxCheck.png");
    t.closeSet(f, {"Close.png", "CloseHover.png", "CloseClick.png"});
}

void hiddenDialogs(Table& t)
{
    const char* f = "ScreeInfo";
    t.add(f, "Back.png", {638, 318}, dialogBack(false));
    t.toggles(f);
    t.states(f, {"Pic.png", "PicHover.png"}, {74, 100}, pictureSlot, kNormalAndChecked);
    t.states(
        f, {"Button.png", "ButtonHover.png"}, {96, 26}, [](State s) { return button(s); }, kNormalAndHover);
    t.add(f, "Slider.png", {6, 18}, handle());
    t.closeSet(f, {"CloseButton.png", "CloseHover.png", "CloseClick.png"});
    t.add(f, "ColorBoard.png", {200, 22}, hueStrip());
    t.add(f, "PreviewColor.png", {60, 60}, previewSwatch());
    t.steps(f);
    t.swatches(f, {18, 18});
    t.comboSet(f, {281, 34}, palette::raised);
}

} // namespace

// Returns the same vector on every call, and the reference stays valid until static objects are
// destroyed at exit.
const std::vector<Picture>& pictureTable()
{
    // A local static is built once, on the first call, even if several threads arrive together.
    // Building it then rather than at start-up matters because the page functions read the palette
    // colours and the state lists, which are themselves initialised at start-up; no other static
    // initialiser should call this.
    static const std::vector<Picture> table = [] {
        Table t;
        topWindow(t);
        homePage(t);
        smallDialogs(t);
        buttonPage(t);
        macroPage(t);
        sensorPage(t);
        lightPage(t);
        advancedPage(t);
        settingsPage(t);
        hiddenDialogs(t);
        return t.take();
    }();
    return table;
}

} // namespace artgen
