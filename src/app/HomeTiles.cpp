#include "app/HomeTiles.h"

#include "app/DialogChange.h"
#include "app/mytoolButtonEnter.h"
#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/HomeDeviceScan.h"
#include "device/PostMsg.h"
#include "pages/settings/UpDateRepair.h"
#include "widgets/QuestiondialogB.h"
#include "widgets/StyleSheets.h"

#include "ui_DialogChange.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>

#include <array>
#include <utility>

namespace {

constexpr int TilesPerPage = 3;
const QSize TileSize(284, 360);
const QSize MarkSize(32, 32);
const QSize BadgeSize(42, 26);

// Where the button, the two marks and the badge of a tile sit on its page.
struct TilePlace {
    int button;
    int marks;
    int badge;
};
constexpr std::array<TilePlace, 3> FullPage{{{0, 225, 7}, {300, 525, 307}, {600, 825, 607}}};
constexpr TilePlace OneOfOne{305, 530, 312};
constexpr std::array<TilePlace, 2> TwoOfTwo{{{135, 360, 142}, {445, 665, 452}}};
constexpr int ButtonY = 0;
constexpr int MarksY = 20;
constexpr int BadgeY = 10;

// The duplicate-devices notice is shown over the home page while its window is on
// the screen. The first scan runs inside the home page's constructor, before the
// top window is shown; the notice then waits until the window appears.
bool s_duplicateNoticeDue = false;

void ShowDuplicateNotice()
{
    if (!s_duplicateNoticeDue || !g_homePage)
        return;
    s_duplicateNoticeDue = false;
    QuestiondialogB notice;
    QuestiondialogB::PlaceOver(&notice, g_homePage, 0, 0);
    notice.exec();
}

// Shows the due notice once the watched window has been shown (after the show
// has been handled, so the window is on the screen), then goes.
class DuplicateNoticeWhenShown : public QObject {
public:
    explicit DuplicateNoticeWhenShown(QWidget* window)
        : QObject(g_homePage)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    deleteLater();
                    ShowDuplicateNotice();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

QPointer<DuplicateNoticeWhenShown> s_noticeWaiter;

void NoticeDuplicates()
{
    s_duplicateNoticeDue = true;
    QWidget* window = g_homePage->window();
    if (window->isVisible())
        ShowDuplicateNotice();
    else if (!s_noticeWaiter)
        s_noticeWaiter = new DuplicateNoticeWhenShown(window);
}

int s_clickScopes = 0;
QList<QPointer<QWidget>> s_retired;

void DeleteRetired()
{
    const QList<QPointer<QWidget>> retired = std::exchange(s_retired, {});
    for (const QPointer<QWidget>& widget : retired)
        if (widget)
            widget->deleteLater();
}

// Takes a widget off the home page. While a tile click runs, the widget is kept
// (hidden) until the click has ended.
void Retire(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    s_retired.append(widget);
}

template <typename T>
void RetireAll(QList<T*>& widgets)
{
    for (T* widget : std::exchange(widgets, {}))
        Retire(widget);
}

// A home picture centred on a tile's widget, with white text.
QString TileSheet(const QString& selector, const QString& picture)
{
    return StyleSheets::CentredPicture(selector, g_homePictureDir + picture,
                                       QStringLiteral("color: rgb(255, 255, 255);"));
}

QString TileButtonSheet(const QString& picture)
{
    return TileSheet(QStringLiteral("QToolButton"), picture);
}

QString MarkSheet(const QString& picture)
{
    return TileSheet(QStringLiteral("QLabel"), picture);
}

QString BadgePicture(quint8 deviceType)
{
    switch (deviceType) {
    case 0: return QStringLiteral("1KHz.png");
    case 4: return QStringLiteral("2KHz.png");
    case 1: return QStringLiteral("4KHz.png");
    case 3:
    case 5: return QStringLiteral("8KHz.png");
    default: return QString();
    }
}

int PictureNumber(const DeviceAllInfo& entry)
{
    return ConfigIni::Instance()->IntValue(ConfigIni::DriveGroup(entry.DriveIndex), QStringLiteral("DisOnLine"));
}

bool UnknownModel(const DeviceAllInfo& entry)
{
    return entry.DriveIndex == g_homeDeviceTotal;
}

// The tile button's picture for the entry as it now stands.
QString TilePicture(const DeviceAllInfo& entry)
{
    if (UnknownModel(entry))
        return QStringLiteral("Unknow.png");
    return (entry.Online ? QStringLiteral("OnLine%1.png") : QStringLiteral("DisOnlin%1.png")).arg(PictureNumber(entry));
}

// The connection icon shows for an unknown model and for a device that is online;
// the offline marker for a known device that is not.
void ShowMarks(const DeviceAllInfo& entry, QLabel* connection, QLabel* offline)
{
    if (UnknownModel(entry)) {
        connection->show();
        return;
    }
    connection->setVisible(entry.Online);
    offline->setVisible(!entry.Online);
}

QLabel* NewMark(QWidget* page, const QString& name, int x)
{
    auto* mark = new QLabel(page);
    mark->setObjectName(name);
    mark->setFixedSize(MarkSize);
    mark->setFocusPolicy(Qt::NoFocus);
    mark->move(x, MarksY);
    mark->hide();
    return mark;
}

void BuildTile(QWidget* page, int n, const TilePlace& place)
{
    const DeviceAllInfo& entry = g_homeDevices.at(n);
    const QString number = QString::number(n);

    auto* button = new mytoolButtonEnter(page);
    button->setObjectName(QStringLiteral("btn") + number);
    button->setFixedSize(TileSize);
    button->setFocusPolicy(Qt::NoFocus);
    button->move(place.button, ButtonY);
    g_homeTileButtons.append(button);

    QLabel* offline = NewMark(page, QStringLiteral("label") + number, place.marks);
    offline->setToolTip(g_homeTextOffline + QLatin1Char('\n') + g_homeTextPairTips);
    offline->setFont(g_homePage->Form()->NoApear->font());
    g_homeTileLabels.append(offline);

    QLabel* connection = NewMark(page, QStringLiteral("UsbWifi") + number, place.marks);
    g_homeTileIcons.append(connection);

    button->setStyleSheet(TileButtonSheet(TilePicture(entry)));
    connection->setStyleSheet(
        MarkSheet(entry.Wired ? QStringLiteral("OnLineUsb.png") : QStringLiteral("OnLineWifi.png")));
    offline->setStyleSheet(MarkSheet(QStringLiteral("DisOnline.png")));
    ShowMarks(entry, connection, offline);

    const QString badgePicture = BadgePicture(entry.DeviceType);
    if (badgePicture.isEmpty())
        return;
    auto* badge = new QLabel(page);
    badge->setStyleSheet(QStringLiteral("QLabel{background-image: url(") + g_homePictureDir + badgePicture
                         + QStringLiteral(");}"));
    badge->setFixedSize(BadgeSize);
    badge->setFocusPolicy(Qt::NoFocus);
    badge->move(place.badge, BadgeY);
    g_homeTileExtras.append(badge);
}

void BuildPages(Ui::DialogChange* form)
{
    const int total = g_homeDevices.size();
    for (int first = 0; first < total; first += TilesPerPage) {
        auto* page = new QWidget;
        const int onPage = std::min(TilesPerPage, total - first);
        for (int k = 0; k < onPage; ++k) {
            const TilePlace& place = onPage == TilesPerPage ? FullPage[k] : onPage == 1 ? OneOfOne : TwoOfTwo[k];
            BuildTile(page, first + k, place);
        }
        form->stackedWidget->addWidget(page);
    }
}

} // namespace

TileClickScope::TileClickScope()
{
    ++s_clickScopes;
}

TileClickScope::~TileClickScope()
{
    if (--s_clickScopes == 0)
        DeleteRetired();
}

int TileIndexFromName(const QString& objectName)
{
    QString rest = objectName;
    rest.remove(QStringLiteral("btn"));
    bool ok = false;
    const int n = rest.toInt(&ok, 10);
    return ok ? n : 0;
}

void HomeScanCallback()
{
    if (!g_homePage)
        return;
    Ui::DialogChange* form = g_homePage->Form();
    const bool repair = UpdateFailPending();
    form->Repair->setVisible(repair);
    form->label_2->setText(repair ? g_homeTextRepairDevice : g_homeTextPleaseEnter);

    ScanHomeDevices();
    RebuildDeviceTiles();

    if (g_repairDialog && !g_repairRunning && g_repairDialog->isVisible())
        PostMsg::Instance()->EmitSigRepairCheckUpdate();
}

void RebuildDeviceTiles()
{
    if (!g_homePage)
        return;
    Ui::DialogChange* form = g_homePage->Form();

    RetireAll(g_homeTileButtons);
    RetireAll(g_homeTileLabels);
    RetireAll(g_homeTileExtras);
    RetireAll(g_homeTileIcons);
    for (int i = form->stackedWidget->count() - 1; i >= 0; --i) {
        QWidget* page = form->stackedWidget->widget(i);
        form->stackedWidget->removeWidget(page);
        Retire(page);
    }
    if (s_clickScopes == 0)
        DeleteRetired();

    // A notice still waiting for the window is due only while the duplicates stay.
    s_duplicateNoticeDue = false;
    if (g_homeDevices.isEmpty()) {
        form->label_2->show();
        form->label_3->hide();
        return;
    }

    if (PruneHomeDevices()) {
        form->label_2->show();
        form->label_3->hide();
        form->RightButton->hide();
        form->LeftButton->hide();
        NoticeDuplicates();
        return;
    }

    form->label_2->hide();
    form->label_3->show();
    // Each device is identified again before its tile is built, so that the tile
    // gets its final picture and marks at once.
    for (int i = 0; i < g_homeDevices.size(); ++i)
        ReidentifyHomeDevice(i);
    BuildPages(form);
    form->stackedWidget->setCurrentIndex(0);
    form->RightButton->setVisible(g_homeDevices.size() > TilesPerPage);
    form->LeftButton->hide();

    for (mytoolButtonEnter* button : g_homeTileButtons)
        QObject::connect(button, &QAbstractButton::clicked, g_homePage, &DialogChange::slotButtonClicked);
}

void UpdateDeviceTile(int index)
{
    if (g_homeDevices.isEmpty() || !ReidentifyHomeDevice(index))
        return;
    if (index >= g_homeTileButtons.size() || index >= g_homeTileIcons.size() || index >= g_homeTileLabels.size())
        return;
    const DeviceAllInfo& entry = g_homeDevices.at(index);
    ShowMarks(entry, g_homeTileIcons.at(index), g_homeTileLabels.at(index));
    // A hover calls this again and again: an unchanged sheet is not set anew.
    const QString sheet = TileButtonSheet(TilePicture(entry));
    mytoolButtonEnter* button = g_homeTileButtons.at(index);
    if (button->styleSheet() != sheet)
        button->setStyleSheet(sheet);
}
