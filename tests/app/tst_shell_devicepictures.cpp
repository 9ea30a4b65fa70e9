// The device page built after start polishes its pages while their pictures are held back
// until a device is opened. No widget under a sheet that names one of those pictures paints
// without it: not while the page is built, nor in the tile click and the pause after it, nor
// at the first visit of each page; no window, the pages' own or any other, keeps rules it was
// polished with while they were held. The switch of the tile click leaves the page shown its
// background and pictures to the pause after it.

#include "ActiveWindow.h"
#include "tst_shell_support.h"

#include "app/Dialog.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "app/PreVier.h"
#include "app/ProgramStart.h"
#include "app/mytoolButtonEnter.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "widgets/PagePictures.h"

#include <QApplication>
#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QProxyStyle>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <utility>

using namespace shelltest;

namespace {

QString Named(const QWidget* widget)
{
    QStringList path;
    for (const QWidget* at = widget; at; at = at->parentWidget())
        path.prepend(at->objectName().isEmpty() ? QLatin1String(at->metaObject()->className()) : at->objectName());
    return path.join(QLatin1Char('/'));
}

// The application's style, noting for each widget whether the pictures were held when it
// was last polished (a style sheet's polish of a widget passes through it).
class HeldPolishStyle : public QProxyStyle {
public:
    using QProxyStyle::polish;
    void polish(QWidget* widget) override
    {
        polishes_[widget] = {widget, PagePictures::Held()};
        if (PagePictures::UnderPictureSheet(widget))
            ++count_;
        QProxyStyle::polish(widget);
    }
    // Polished last while the pictures were held (a widget made where a deleted one was has
    // its own record only once polished).
    bool PolishedHeld(QWidget* widget) const
    {
        const auto found = polishes_.constFind(widget);
        return found != polishes_.cend() && found->widget == widget && found->held;
    }
    // Polishes of widgets under a sheet that names a page picture since the last call.
    int PicturePolishesSince() { return count_ - std::exchange(counted_, count_); }

private:
    struct Polish {
        QPointer<QWidget> widget;
        bool held = false;
    };
    QHash<QWidget*, Polish> polishes_;
    int count_ = 0;
    int counted_ = 0;
};

// A widget lacking pictures its rules name: under a sheet that names a page picture while
// they are held, or polished while they were and not polished again since.
bool LacksItsPictures(QWidget* widget, const HeldPolishStyle& style)
{
    return PagePictures::UnderPictureSheet(widget) && (PagePictures::Held() || style.PolishedHeld(widget));
}

// Notes every widget that paints while it lacks its pictures.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(const HeldPolishStyle& style)
        : style_(style)
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (LacksItsPictures(widget, style_) && !painted.contains(Named(widget)))
                painted << Named(widget);
        }
        return false;
    }
    QStringList painted;

private:
    const HeldPolishStyle& style_;
};

// The widgets of `widgets` that keep rules they were polished with while the pictures were held.
QStringList KeepingHeldRules(const HeldPolishStyle& style, const QList<QWidget*>& widgets)
{
    QStringList keeping;
    for (QWidget* widget : widgets) {
        if (widget->testAttribute(Qt::WA_WState_Polished) && LacksItsPictures(widget, style))
            keeping << Named(widget);
    }
    return keeping;
}

QToolButton* Button(QWidget* page, const char* name)
{
    return page->findChild<QToolButton*>(QLatin1String(name));
}

} // namespace

class TstShellDevicePictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void noWidgetPaintsWithoutItsPictures();
    void noWindowKeepsRulesPolishedWithoutThem();
    void tileClickLeavesThePicturesToThePause();

private:
    // The program started on the default bus, its device page built and readied in idle
    // moments while the home page shows.
    Dialog* StartAndBuildAfterStart();
    void ClickTile();

    HeldPolishStyle* style_ = nullptr;
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<ProgramStart> start_;
};

void TstShellDevicePictures::initTestCase()
{
    style_ = new HeldPolishStyle;
    QApplication::setStyle(style_);
}

void TstShellDevicePictures::init()
{
    env_ = std::make_unique<TestEnvironment>(TestEnvironment::ForHome());
    QVERIFY(env_->ResetBus());
    // The mouse's version read by an earlier run: the tile opens the device page.
    env_->registry.setValue(g_mouseDriveTestKey, QStringLiteral("MouseVer103"), QStringLiteral("v1.06"));
    PrepareUserFolders();
}

void TstShellDevicePictures::cleanup()
{
    start_.reset();
    env_.reset();
}

Dialog* TstShellDevicePictures::StartAndBuildAfterStart()
{
    start_ = std::make_unique<ProgramStart>();
    if (start_->Start() != ProgramStart::Outcome::WindowShown || !kvtest::ShowActive(start_->Window()))
        return nullptr;
    Dialog* device = nullptr;
    const bool ready = QTest::qWaitFor(
        [&] {
            device = start_->Window()->findChild<Dialog*>();
            return device && device->IsBuilt() && device->testAttribute(Qt::WA_WState_Polished);
        },
        10000);
    return ready && PagePictures::Held() && !g_homeTileButtons.isEmpty() ? device : nullptr;
}

void TstShellDevicePictures::ClickTile()
{
    QTest::mouseClick(g_homeTileButtons.first(), Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Over the build after start, the tile click with its pause, and the first visit of each
// page (each drawn before the next), every widget that paints has the pictures its rules name.
void TstShellDevicePictures::noWidgetPaintsWithoutItsPictures()
{
    const PaintWatch watch(*style_);
    Dialog* device = StartAndBuildAfterStart();
    QVERIFY(device);
    ClickTile();
    QVERIFY(device->isVisible());
    int visited = 0;
    for (const char* page :
         {"ButtonMain", "SensorButton", "MacroButton", "LightsButton", "Advanced", "FormSetting", "PreButton"}) {
        QToolButton* button = Button(device, page);
        QVERIFY2(button, page);
        // The model shows the lighting and advanced pages or not.
        if (!button->isVisible())
            continue;
        ++visited;
        button->click();
        device->repaint();
        QCoreApplication::processEvents();
    }
    QVERIFY(visited >= 5);
    QVERIFY2(watch.painted.isEmpty(), qPrintable(watch.painted.join(QStringLiteral(", "))));
}

// Once a device is opened and the program has idled, no widget of any window, the pages or
// a window of its own (a dormant dialog the settings page builds, a list's pop-up), keeps
// rules it was polished with while the pictures were held, whether it shows or not: not even
// a dormant dialog shown and hidden again before a device was opened.
void TstShellDevicePictures::noWindowKeepsRulesPolishedWithoutThem()
{
    Dialog* device = StartAndBuildAfterStart();
    QVERIFY(device);
    QWidget* dormant = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (QLatin1String(window->metaObject()->className()) == QLatin1String("LedInfo"))
            dormant = window;
    QVERIFY(dormant);
    dormant->show();
    dormant->hide();
    QVERIFY(style_->PolishedHeld(dormant->findChild<QWidget*>(QStringLiteral("CloseButton"))));

    ClickTile();
    QVERIFY(!PagePictures::Held());
    const auto keeping = [this] { return KeepingHeldRules(*style_, QApplication::allWidgets()); };
    QTRY_VERIFY2_WITH_TIMEOUT(keeping().isEmpty(), qPrintable(keeping().join(QStringLiteral(", "))), 5000);
}

// The tile click's switch to the device page decodes no picture: the summary page takes its
// background and pictures in the pause after it, and is drawn with them.
void TstShellDevicePictures::tileClickLeavesThePicturesToThePause()
{
    Dialog* device = StartAndBuildAfterStart();
    QVERIFY(device);
    auto* frame = device->findChild<QFrame*>(QStringLiteral("frame_2"));
    auto* summary = device->findChild<PreVier*>();
    QVERIFY(frame && summary);
    bool switched = false;
    int polishedInTheSwitch = -1;
    QVariant backgroundInTheSwitch;
    // Just before the switch (the click's first signals give the pages the model's pictures).
    connect(start_->Window()->HomePage(), &DialogChange::DevicePagesOpening, this,
            [this] { style_->PicturePolishesSince(); });
    // Connected after the top window's own slot: runs once the switch is done, before the pause.
    const QMetaObject::Connection afterSwitch = connect(PostMsg::Instance(), &PostMsg::SigChangeMainDialog, this,
                                                        [&](int index) {
                                                            if (index != 1)
                                                                return;
                                                            switched = device->isVisible();
                                                            polishedInTheSwitch = style_->PicturePolishesSince();
                                                            backgroundInTheSwitch = frame->property("summaryPage");
                                                        });
    ClickTile();
    disconnect(afterSwitch);
    QVERIFY(switched);
    QCOMPARE(polishedInTheSwitch, 0);
    QVERIFY(!backgroundInTheSwitch.isValid());

    QCOMPARE(frame->property("summaryPage"), QVariant(true));
    QList<QWidget*> summaryWidgets = summary->findChildren<QWidget*>();
    summaryWidgets.prepend(summary);
    QCOMPARE(KeepingHeldRules(*style_, summaryWidgets), QStringList());
    const QImage shown = summary->grab().toImage();
    QVERIFY(DrawnAfresh(summary) == shown);
}

QTEST_MAIN(TstShellDevicePictures)
#include "tst_shell_devicepictures.moc"
