#include "pages/sensor/DebounceTime.h"
#include "ui_DebounceTime.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "widgets/LessThree.h"
#include "widgets/PagePictures.h"
#include "widgets/StyleSheets.h"

#include <QSignalBlocker>

namespace {
// Choices up to this many milliseconds bring up the short-debounce notice.
constexpr int ShortDebounceMs = 7;
// Where the notice goes, relative to the centre of the panel.
constexpr int NoticeShiftX = -409;
constexpr int NoticeShiftY = -202;
} // namespace

DebounceTime::DebounceTime(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::DebounceTime>())
    , PicturePath(PagePictures::Dir(QStringLiteral("Buttoninterface")))
{
    ui->setupUi(this);
    ui->Debunce->setStyleSheet(StyleSheets::ComboStyleSheet(PicturePath, false));
    ui->Debunce->SetPopupSheet(StyleSheets::ComboPopupStyleSheet());
}

DebounceTime::~DebounceTime() = default;

void DebounceTime::SetItemText(int n, const QString& unit)
{
    ui->Debunce->setItemText(n, QString::number(n) + unit);
}

void DebounceTime::SetDebounce(int ms)
{
    // A value the combo has no item for (a damaged image) is not shown: selecting it would
    // clear the combo and write "no item" to the mouse as 255.
    if (ms < 0 || ms >= ui->Debunce->count())
        return;
    LastIndex = ms;
    ui->Debunce->setCurrentIndex(ms);
    PostMsg::Instance()->EmitSigDebunce(ui->Debunce->currentText());
}

void DebounceTime::on_Debunce_currentIndexChanged(int index)
{
    if (!g_userEditEnabled || index < 0)
        return;
    if (!SetKeyDebounce(static_cast<quint8>(index))) {
        const QSignalBlocker blocker(ui->Debunce);
        ui->Debunce->setCurrentIndex(LastIndex);
        return;
    }
    LastIndex = index;
    PostMsg::Instance()->EmitSigDebunce(ui->Debunce->currentText());
    if (index <= ShortDebounceMs && !g_buttonPageRefreshing)
        ShowShortDebounceNotice();
}

void DebounceTime::ShowShortDebounceNotice()
{
    LessThree notice(nullptr);
    SmallDialog::PlaceOver(&notice, this, NoticeShiftX, NoticeShiftY);
    notice.exec();
}
