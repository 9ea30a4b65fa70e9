#include "pages/settings/UpDateRepair.h"

namespace {
constexpr int kWidth = 460;
constexpr int kHeight = 289;
} // namespace

UpDateRepair::UpDateRepair(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("UpDateRepair"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setFixedSize(kWidth, kHeight);
}

void UpDateRepair::BeginRepair(int mode)
{
    repairPending_ = true;
    repairMode_ = mode;
}

void UpDateRepair::ResetView()
{
    repairPending_ = false;
}
