/*
 * Builds the generated form and adds no behaviour of its own.
 */
#include "dormant/ModePoint.h"
#include "ui_ModePoint.h"

ModePoint::ModePoint(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::ModePoint>())
{
    ui->setupUi(this);
}

ModePoint::~ModePoint() = default;
