// Construction, destruction and device data of the button page.

#include "pages/buttons/Buttoninterface.h"
#include "ui_Buttoninterface.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/PageFlags.h"
#include "device/PostMsg.h"
#include "device/TakenImage.h"
#include "device/Worker.h"
#include "pages/buttons/ButtonPageRules.h"
#include "pages/sensor/DebounceTime.h"
#include "pages/sensor/SensorDefinitions.h"
#include "platform/AppPaths.h"
#include "widgets/PagePictures.h"

#include "HIDUsb.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QSignalBlocker>

#include <initializer_list>

namespace {

void AddButtons(QButtonGroup* group, std::initializer_list<QAbstractButton*> buttons)
{
    for (QAbstractButton* button : buttons)
        group->addButton(button);
}

QButtonGroup* NewExclusiveGroup(QWidget* parent)
{
    auto* group = new QButtonGroup(parent);
    group->setExclusive(true);
    return group;
}

} // namespace

Buttoninterface::Buttoninterface(QWidget* parent, Building building)
    : QWidget(parent)
    , Form(std::make_unique<Ui::Buttoninterface>())
{
    PictureDir = PagePictures::Dir(QStringLiteral("Buttoninterface"));
    ButtonColor = ConfigIni::Instance()->ColorText(QStringLiteral("Option"), QStringLiteral("ButtonColor"));
    Form->setupUi(this);
    Form->DPI_9->hide();
    Form->DebunceButton->setEnabled(false);
    for (QWidget* hidden : {static_cast<QWidget*>(Form->line), static_cast<QWidget*>(Form->WheelDebunce_2),
                            static_cast<QWidget*>(Form->label_6), static_cast<QWidget*>(Form->WheelDebunce),
                            static_cast<QWidget*>(Form->label_5), static_cast<QWidget*>(Form->DebunceRelease)})
        hidden->hide();
    PostMsg::Connect(&PostMsg::SigMouseIndex, this, &Buttoninterface::SlotMouseIndex);
    MainPageDir = platform::AppPaths::userPath(QStringLiteral("usersetting/MainPage"));
    platform::AppPaths::makeFolder(MainPageDir);
    ApplyMousePicture(0);
    KeyRowGroup = NewExclusiveGroup(this);
    CategoryGroup = NewExclusiveGroup(this);
    FunctionGroup = NewExclusiveGroup(this);
    RowNumberGroup = NewExclusiveGroup(this);
    GroupFunctionButtons();
    BuildMacroButtons();
    Form->DPI_3->hide();
    SkinWidgets();
    ReadSensorDefines();

    PostMsg::Connect(&PostMsg::SigUpDataLightUIButton, this, &Buttoninterface::SlotUpDataButtonUIButton);
    PostMsg::Connect(&PostMsg::SigUpDataConfigUI, this, &Buttoninterface::SlotUpDataConfigUI);
    PostMsg::Connect(&PostMsg::SigUpDataButtonUIC, this, &Buttoninterface::SlotUpDataButtonUIB);
    PostMsg::Connect(&PostMsg::SigAddMacroButton, this, &Buttoninterface::SlotAddMacroButton);
    PostMsg::Connect(&PostMsg::SigDeleteMacroButton, this, &Buttoninterface::SlotDeleteMacroButton);
    PostMsg::Connect(&PostMsg::SigUpDataMacro, this, &Buttoninterface::SlotUpDataMacro);
    PostMsg::Connect(&PostMsg::SigMacroRename, this, &Buttoninterface::SlotMacroRename);
    // The macro page sends the macro on the same signal: the row follows once the send is over.
    PostMsg::Connect(&PostMsg::SigMacroDownLoadData, this, [this](const QString& name, int key) {
        QMetaObject::invokeMethod(
            this, [this, name, key] { ShowSentMacro(name, key); }, Qt::QueuedConnection);
    });
    PostMsg::Connect(&PostMsg::SigFormReset, this, &Buttoninterface::SlotFormResetButton);
    PostMsg::Connect(&PostMsg::SigUpDataDebunce, this, &Buttoninterface::SlotUpDataDebunce);

    // The worker is not a child: the destructor ends it before the widgets go.
    g_worker = new Worker(this);
    Form->stackedWidget->setCurrentWidget(Form->page);
    Form->stackedWidget_2->setCurrentWidget(Form->page_9);
    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &Buttoninterface::SlotAllLanguage);
    // One sheet, its rules tied to the widgets' names, set once the form stands: set before,
    // every widget the form makes (and every panel it moves into a stack or a scroll area,
    // with all inside it) would be matched against it as it is made, at twice the cost.
    setStyleSheet(PageSheet());
    if (building == Building::AtOnce)
        FinishBuilding();
}

void Buttoninterface::FinishBuilding()
{
    // Made already when the folder changed in between, and then made again only if it changed since.
    if (!macroListing_.Refresh())
        return;
    RefillMacroButtons(QFont(QStringLiteral("微软雅黑"), 9));
}

Buttoninterface::~Buttoninterface()
{
    ClearWorkerRunRequest();
    // Worker::wait runs the slots a blocked pass is waiting for, so this returns.
    if (Worker* worker = g_worker) {
        worker->deleteLater();
        worker->wait();
    }
    StopUsbChanged();
}

void Buttoninterface::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    const int profile = Form->ProjectChoose->currentIndex();
    const QSignalBlocker blocker(Form->ProjectChoose);
    Form->retranslateUi(this);
    Form->ProjectChoose->setCurrentIndex(profile);
}

void Buttoninterface::GroupFunctionButtons()
{
    const Ui::Buttoninterface& f = *Form;
    AddButtons(KeyRowGroup,
               {f.FireKey, f.RightKey, f.BackKey, f.StartPause, f.TopMusic, f.BackMusic, f.Button7, f.Button8,
                f.Button9, f.Button10, f.Button11, f.Button12, f.Button13, f.Button14, f.Button15, f.Button16});
    AddButtons(CategoryGroup,
               {f.LeftKey_3, f.RightKey_3, f.MidKey, f.BackKey_2, f.ForWardKey, f.DPI_2, f.DPI_3, f.DPI_4, f.DPI_5,
                f.DPI_6, f.DPI_7, f.DPI_8, f.DPI_9, f.DPI_10, f.DPI_11, f.DPI_12, f.DPI_13});
    AddButtons(FunctionGroup,
               {f.Player,       f.StartPause_2, f.BackMusic_2,   f.TopMusic_2,    f.Mute,          f.VolumeUp,
                f.VolumeDown,   f.VolumeDown_3, f.VolumeDown_4,  f.VolumeDown_5,  f.VolumeDown_6,  f.VolumeDown_7,
                f.VolumeDown_8, f.VolumeDown_9, f.VolumeDown_10, f.VolumeDown_11, f.VolumeDown_12, f.VolumeDown_13,
                f.VolumeUp_4,   f.VolumeUp_5,   f.VolumeUp_6,    f.VolumeUp_7,    f.VolumeUp_11,   f.VolumeUp_12,
                f.VolumeUp_13,  f.VolumeUp_15,  f.VolumeUp_16,   f.VolumeUp_18,   f.VolumeUp_19,   f.VolumeUp_20,
                f.VolumeUp_21,  f.VolumeUp_22,  f.VolumeUp_23,   f.VolumeUp_24,   f.VolumeDown_2,  f.VolumeUp_2,
                f.VolumeUp_10,  f.VolumeUp_8,   f.VolumeUp_9,    f.VolumeUp_14,   f.VolumeDown_14});
    AddButtons(RowNumberGroup,
               {f.Number1, f.Number2, f.Number3, f.Number4, f.Number5, f.Number6, f.Number7, f.Number8, f.Number9,
                f.Number10, f.Number11, f.Number12, f.Number13, f.Number14, f.Number15, f.Number16});
}

// The page's own copy of the define table; a missing file leaves it empty.
void Buttoninterface::ReadSensorDefines()
{
    SensorDefinitions defines = ReadSensorDefinitions(platform::AppPaths::appDir()
                                                      + QStringLiteral("/driver_sensor.h"));
    SensorDefineNames = std::move(defines.Names);
    SensorDefineValues = std::move(defines.Values);
}

void Buttoninterface::SlotMouseIndex(int index)
{
    // Rows 2 to 6 as (label y, button y) for a model with six and with five keys.
    struct RowPlace {
        int sixKeys;
        int fiveKeys;
    };
    static constexpr std::array<RowPlace, 5> kRowPlaces = {{{40, 47}, {75, 89}, {109, 130}, {144, 172}, {179, 179}}};
    const int realKeys = ConfigIni::Instance()->IntValue(ConfigIni::DriveGroup(g_selectedDevice.DriveIndex),
                                                         QStringLiteral("RealKey"));
    if (realKeys == 5 || realKeys == 6) {
        const std::array<QToolButton*, 16> rows = RowButtons();
        const std::array<QLabel*, 5> labels = {Form->ButtonLabel2, Form->ButtonLabel3, Form->ButtonLabel4,
                                               Form->ButtonLabel5, Form->ButtonLabel6};
        for (int i = 0; i < 4; ++i) {
            const int y = realKeys == 6 ? kRowPlaces[i].sixKeys : kRowPlaces[i].fiveKeys;
            rows[i + 1]->move(30, y);
            labels[i]->move(0, y + 1);
        }
        if (realKeys == 6) {
            Form->BackMusic->move(30, kRowPlaces[4].sixKeys);
            Form->ButtonLabel6->move(0, kRowPlaces[4].sixKeys + 1);
        }
        for (QWidget* sixth : {static_cast<QWidget*>(Form->BackMusic), static_cast<QWidget*>(Form->ButtonLabel6),
                               static_cast<QWidget*>(Form->Number6)})
            sixth->setVisible(realKeys == 6);
    }
    // The page is built hidden and may not be polished yet: its markers have already read
    // the picture area's sheet through their parent, and a first polish after the change
    // would still draw that reading. Polished first, the new sheet takes effect at once.
    Form->widget->ensurePolished();
    ApplyMousePicture(index);
}

void Buttoninterface::SlotUpDataButtonUIButton(FlashDataMap DataMap)
{
    g_buttonPageLoaded = false;
    {
        const RefreshingGuard refreshing(g_buttonPageRefreshing);
        const TakenImage taken(TakenImage::OfDeviceSignal());
        const FlashDataMap shown = TakenImage::ToShow(DataMap);
        PostMsg::Instance()->EmitSigLightToFrom(shown.SleepTime * 10);
        SensorModel = DriveValue(QStringLiteral("Sensor"));
        ShowDeviceImage(DataMap, shown);
    }
    g_buttonPageLoaded = true;
}

void Buttoninterface::SlotUpDataButtonUIB(FlashDataMap DataMap)
{
    const RefreshingGuard refreshing(g_buttonPageRefreshing);
    SensorModel = DriveValue(QStringLiteral("Sensor"));
    PostMsg::Instance()->EmitSigLightToFrom(DataMap.SleepTime * 10);
    ShowDeviceImage(DataMap, DataMap);
}

// The keys, their rows and the debounce controls from a whole image.
void Buttoninterface::ShowDeviceImage(const FlashDataMap& image, const FlashDataMap& shown)
{
    MirrorAndShowKeys(image, shown);
    // The panel's combo stays live: a changed value is written back as the panel's own choice.
    Form->DebunceButton->SetDebounce(shown.KeyDebounce);
    ReleaseDebounceIndex = shown.ReleaseDebounce;
    WheelDebounceIndex = ButtonPageRules::WheelDebounceIndex(shown.WheelDebounce);
    ShowDebounceCombos(ReleaseDebounceIndex, WheelDebounceIndex);
}

// Selects the two debounce combos without running their change slots.
void Buttoninterface::ShowDebounceCombos(int release, int wheel)
{
    const QSignalBlocker releaseBlocker(Form->DebunceRelease);
    Form->DebunceRelease->setCurrentIndex(release);
    const QSignalBlocker wheelBlocker(Form->WheelDebunce);
    Form->WheelDebunce->setCurrentIndex(wheel);
}

// The page's factory state for a mouse that is offline and has no cached image: the mirror
// holds the factory keys; the rows and the device image stay as they are.
void Buttoninterface::SlotFormResetButton()
{
    const RefreshingGuard refreshing(g_buttonPageRefreshing);
    Form->stackedWidget->setCurrentWidget(Form->page);
    Form->stackedWidget_2->setCurrentWidget(Form->page_9);
    AssignmentMirror = {};
    for (const ButtonPageRules::FactoryAssignment& key : ButtonPageRules::FactoryKeyAssignments) {
        AssignmentMirror.Types.append(key.Type);
        AssignmentMirror.Value1.append(key.Value1);
        AssignmentMirror.Value2.append(0);
    }
    Form->DebunceButton->SetDebounce(ConfigIni::Instance()->IntValue(ConfigIni::DriveGroup(g_selectedDevice.DriveIndex),
                                                                     QStringLiteral("DebunceTime")));
    ShowDebounceCombos(2, 2);
    PostMsg::Instance()->EmitSigLightToFrom(60);
}

void Buttoninterface::SlotUpDataConfigUI(int ToTalItem, int SelectIndex, bool ItemEnable)
{
    MyConmboBox* profiles = Form->ProjectChoose;
    profiles->clear();
    {
        const QSignalBlocker blocker(profiles);
        const int items = ToTalItem == 0 ? 1 : ToTalItem;
        for (int i = 1; i <= items; ++i)
            profiles->addItem(ProfilePrefix + QString::number(i));
    }
    profiles->setEnabled(ItemEnable);
    if (ToTalItem > 0)
        profiles->setCurrentIndex(SelectIndex);
    PostMsg::Instance()->EmitSigAddConfig(profiles->currentText());
}

// The mouse reported its key debounce: shown and announced, neither written back nor warned about.
void Buttoninterface::SlotUpDataDebunce(int index)
{
    const QSignalBlocker blocker(Form->DebunceButton->findChild<QComboBox*>(QStringLiteral("Debunce")));
    Form->DebunceButton->SetDebounce(TakenImage::FieldToShow(&FlashDataMap::KeyDebounce, index));
}

QString Buttoninterface::DriveValue(const QString& key)
{
    return ConfigIni::Instance()->Value(ConfigIni::DriveGroup(g_selectedDevice.DriveIndex), key);
}
