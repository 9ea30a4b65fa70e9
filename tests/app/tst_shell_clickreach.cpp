// Every control a user sees takes a click at its centre (a check box at the centre of its
// indicator and text), in every language: on every page of the device page, the hidden ones
// and every tab of their tab widgets included, and in every dialog the pages open. The widget
// the window system finds at the centre is the control or a part of it, never a panel, a frame
// or a page laid over it.

#include "tst_e2e_users.h"
#include "tst_shell_pages.h"

#include "app/Match.h"
#include "device/GlobalState.h"
#include "language/LanguageList.h"
#include "pages/buttons/FireKey.h"
#include "pages/buttons/GroupKey.h"
#include "pages/macro/AddDelayTime.h"
#include "pages/macro/QuestionDialog.h"
#include "pages/macro/addKey.h"
#include "pages/settings/Progress.h"
#include "pages/settings/UpDateRepair.h"
#include "widgets/AddDpiValue.h"
#include "widgets/ContainReset.h"
#include "widgets/DeleteConfirm.h"
#include "widgets/GroupMaxThree.h"
#include "widgets/InportFail.h"
#include "widgets/KeyNumberLimit.h"
#include "widgets/LeftButtonOnly.h"
#include "widgets/LessThree.h"
#include "widgets/MakeMacro.h"
#include "widgets/MouseOffLine.h"
#include "widgets/QuestiondialogB.h"
#include "widgets/RePair.h"
#include "widgets/SameMacro.h"
#include "widgets/UpDateWarning.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <array>
#include <functional>

using namespace shelltest;
using usertest::IsControl;
using usertest::Name;

// Builds a dialog over `parent`.
using DialogMaker = std::function<QWidget*(QWidget* parent)>;
Q_DECLARE_METATYPE(DialogMaker)

namespace {

// The languages the program ships, by their index.
constexpr std::array<const char*, 3> Languages = {"English", "Simplified Chinese", "Traditional Chinese"};

template <typename T>
DialogMaker Make()
{
    return [](QWidget* parent) -> QWidget* { return new T(parent); };
}

// Whether the point of `widget` shows through every widget around it, up to its window.
bool ShowsThroughParents(const QWidget* widget, QPoint point)
{
    for (const QWidget* w = widget; !w->isWindow(); w = w->parentWidget()) {
        point = w->mapToParent(point);
        if (!w->parentWidget()->rect().contains(point))
            return false;
    }
    return true;
}

// Where a user aims at a control: its centre, or for a check box the centre of what it draws,
// its indicator and its text (past its text a box takes no click, and a tips icon may stand
// there, as on the sensor page).
QPoint Aim(const QWidget* control)
{
    if (const auto* box = qobject_cast<const QCheckBox*>(control))
        return QRect(0, 0, std::min(box->width(), box->sizeHint().width()), box->height()).center();
    return control->rect().center();
}

// The controls under `root` that the user sees and may use, each scrolled into view where a
// scroll area holds it, whose centre another widget takes, as "<control> under <widget>".
QStringList CoveredControls(QWidget* root)
{
    QStringList covered;
    for (QWidget* control : root->findChildren<QWidget*>()) {
        if (!IsControl(control) || !control->isVisible() || !control->isEnabled())
            continue;
        for (QWidget* w = control->parentWidget(); w && w != root->window(); w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w))
                area->ensureWidgetVisible(control, 0, 0);
        const QPoint centre = Aim(control);
        if (!ShowsThroughParents(control, centre))
            continue; // scrolled or cut out of sight
        const QPoint global = control->mapToGlobal(centre);
        if (!QGuiApplication::screenAt(global))
            continue; // off the small screen of the offscreen platform; the X server pass sees it
        QWidget* hit = QApplication::widgetAt(global);
        if (hit != control && !control->isAncestorOf(hit))
            covered << Name(control) + QStringLiteral(" under ") + Name(hit);
    }
    return covered;
}

// The look a slider's style draws it with: `&SliderOptions::initStyleOption` names QSlider's own
// protected member, called on the slider as it is (no cast to a class the slider is not).
class SliderOptions : public QSlider {
public:
    using QSlider::initStyleOption;
};

// Brings `tab` of `tabs` to the front, and the tabs that hold `tabs` too.
void ShowTab(QTabWidget* tabs, int tab)
{
    tabs->setCurrentIndex(tab);
    for (QWidget* w = tabs; w->parentWidget(); w = w->parentWidget())
        if (auto* outer = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()))
            if (outer->indexOf(w) >= 0)
                outer->setCurrentWidget(w);
}

} // namespace

class TstShellClickReach : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pageControlsTakeClicks_data();
    void pageControlsTakeClicks();
    void dialogControlsTakeClicks_data();
    void dialogControlsTakeClicks();
    void lightModeOpensAndBrightnessFollowsADrag();

private:
    // Chooses `language` on the summary page, as a user does, unless it is chosen already.
    void UseLanguage(int language);

    StartedProgram program_;
};

void TstShellClickReach::initTestCase()
{
    QVERIFY(program_.Start());
}

void TstShellClickReach::UseLanguage(int language)
{
    if (g_languageIndex == language)
        return;
    QVERIFY(program_.ShowPage(QStringLiteral("PreButton/PreVier")));
    ChooseLanguage(language, EnabledLanguageItems().at(language));
    QCOMPARE(g_languageIndex, language);
}

void TstShellClickReach::pageControlsTakeClicks_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("page");       // the navigation button and the page's class
    QTest::addColumn<QStringList>("clicks"); // buttons of the page clicked first, in order
    for (int language = 0; language < int(Languages.size()); ++language) {
        const char* in = Languages.at(size_t(language));
        QTest::addRow("%s: summary", in) << language << "PreButton/PreVier" << QStringList();
        QTest::addRow("%s: buttons", in) << language << "ButtonMain/Buttoninterface" << QStringList();
        QTest::addRow("%s: buttons, function chooser", in)
            << language << "ButtonMain/Buttoninterface" << QStringList{"RightKey"};
        for (const char* category : {"DPI_4", "DPI_7", "DPI_9", "DPI_11", "DPI_12", "DPI_13"})
            QTest::addRow("%s: buttons, function list %s", in, category)
                << language << "ButtonMain/Buttoninterface" << QStringList{"RightKey", category};
        QTest::addRow("%s: sensor", in) << language << "SensorButton/Sensor" << QStringList();
        QTest::addRow("%s: macros", in) << language << "MacroButton/Macro" << QStringList();
        QTest::addRow("%s: lighting", in) << language << "LightsButton/LampLight" << QStringList();
        QTest::addRow("%s: advanced", in) << language << "Advanced/Advanced" << QStringList();
        QTest::addRow("%s: settings", in) << language << "FormSetting/FormSetting" << QStringList();
    }
}

// The page as it shows, then each tab of each tab widget on it in turn, the page's own
// choice put back after.
void TstShellClickReach::pageControlsTakeClicks()
{
    QFETCH(int, language);
    QFETCH(QString, page);
    QFETCH(QStringList, clicks);
    UseLanguage(language);
    QWidget* shown = program_.ShowPage(page);
    QVERIFY(shown);
    for (const QString& name : clicks) {
        auto* button = shown->findChild<QAbstractButton*>(name);
        QVERIFY2(button, qPrintable(name));
        button->click();
    }
    QCoreApplication::processEvents();
    QStringList covered = CoveredControls(shown);
    const QList<QTabWidget*> tabWidgets = shown->findChildren<QTabWidget*>();
    QList<int> chosen;
    for (const QTabWidget* tabs : tabWidgets)
        chosen << tabs->currentIndex();
    for (QTabWidget* tabs : tabWidgets) {
        for (int tab = 0; tab < tabs->count(); ++tab) {
            ShowTab(tabs, tab);
            for (const QString& fault : CoveredControls(tabs->widget(tab)))
                covered << QStringLiteral("%1 tab %2: %3").arg(tabs->objectName()).arg(tab).arg(fault);
        }
    }
    for (int i = 0; i < tabWidgets.size(); ++i)
        tabWidgets.at(i)->setCurrentIndex(chosen.at(i));
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QStringLiteral("\n"))));
}

void TstShellClickReach::dialogControlsTakeClicks_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<DialogMaker>("make");
    const std::array<std::pair<const char*, DialogMaker>, 23> dialogs = {{
        {"fire key", Make<FireKey>()},
        {"key combination", Make<GroupKey>()},
        {"macro name", Make<QuestionDialog>()},
        {"delay time", Make<AddDelayTime>()},
        {"key capture", Make<addKey>()},
        {"DPI value", Make<AddDpiValue>()},
        {"colour", [](QWidget* parent) -> QWidget* { return new QColorDialog(parent); }},
        {"firmware progress", Make<Progress>()},
        {"repair", Make<UpDateRepair>()},
        {"pairing", Make<Match>()},
        {"reset", Make<ContainReset>()},
        {"delete", Make<DeleteConfirm>()},
        {"three keys at most", Make<GroupMaxThree>()},
        {"import failed", Make<InportFail>()},
        {"key number limit", Make<KeyNumberLimit>()},
        {"left button only", Make<LeftButtonOnly>()},
        {"fewer than three", Make<LessThree>()},
        {"make a macro", Make<MakeMacro>()},
        {"mouse offline", Make<MouseOffLine>()},
        {"question", Make<QuestiondialogB>()},
        {"pair again", Make<RePair>()},
        {"same macro", Make<SameMacro>()},
        {"update warning", Make<UpDateWarning>()},
    }};
    for (int language = 0; language < int(Languages.size()); ++language)
        for (const auto& [name, make] : dialogs)
            QTest::addRow("%s: %s", Languages.at(size_t(language)), name) << language << make;
}

// Each dialog shown over the device page, the only window there while it is checked.
void TstShellClickReach::dialogControlsTakeClicks()
{
    QFETCH(int, language);
    QFETCH(DialogMaker, make);
    UseLanguage(language);
    QVERIFY(program_.ShowPage(QStringLiteral("PreButton/PreVier")));
    DialogMain* window = program_.Window();
    std::unique_ptr<QWidget> dialog(make(window));
    window->hide();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QStringList covered = CoveredControls(dialog.get());
    dialog->hide();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QStringLiteral("\n"))));
}

// The mouse light's "Light mode" box and brightness slider, below the receiver LEDs, driven
// through the widget the window system finds where the user clicks.
void TstShellClickReach::lightModeOpensAndBrightnessFollowsADrag()
{
    QWidget* page = program_.ShowPage(QStringLiteral("LightsButton/LampLight"));
    QVERIFY(page);
    const auto at = [](QWidget* control, QPoint point) {
        const QPoint global = control->mapToGlobal(point);
        QWidget* target = QApplication::widgetAt(global);
        return std::make_pair(target, target ? target->mapFromGlobal(global) : QPoint());
    };
    auto* mode = page->findChild<QComboBox*>(QStringLiteral("LightMod"));
    QVERIFY(mode);
    qobject_cast<QScrollArea*>(page->findChild<QWidget*>(QStringLiteral("LightScroll")))->ensureWidgetVisible(mode);
    auto [box, boxPoint] = at(mode, mode->rect().center());
    QVERIFY(box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, boxPoint);
    QTRY_VERIFY(mode->view()->isVisible());
    mode->hidePopup();

    auto* slider = page->findChild<QSlider*>(QStringLiteral("horizontalLight"));
    QVERIFY(slider);
    slider->setValue(slider->maximum());
    QStyleOptionSlider option;
    (slider->*&SliderOptions::initStyleOption)(&option);
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    auto [grip, gripPoint] = at(slider, handle.center());
    QVERIFY(grip);
    const QPoint left = grip->mapFromGlobal(slider->mapToGlobal(QPoint(slider->width() / 4, handle.center().y())));
    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, gripPoint);
    // (QTest's move of a widget warps the pointer, with no button held as far as the window
    // system knows: the drag is sent as the moves of a held button.)
    for (const QPoint point : {(gripPoint + left) / 2, left}) {
        QMouseEvent move(QEvent::MouseMove, point, grip->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(grip, &move);
    }
    QVERIFY(slider->isSliderDown());
    QVERIFY2(slider->sliderPosition() < slider->maximum() / 2, qPrintable(QString::number(slider->sliderPosition())));
    QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, left);
    QVERIFY2(slider->value() < slider->maximum() / 2, qPrintable(QString::number(slider->value())));
}

QTEST_MAIN(TstShellClickReach)
#include "tst_shell_clickreach.moc"
