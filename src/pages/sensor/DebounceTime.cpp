#include "pages/sensor/DebounceTime.h"
#include "ui_DebounceTime.h"

#include "device/ConfigIni.h"
#include "platform/AppPaths.h"
#include "widgets/StyleSheets.h"

#include <QListView>

DebounceTime::DebounceTime(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::DebounceTime>())
{
    ui->setupUi(this);
    ConfigIni* config = ConfigIni::Instance();
    const QString option = QStringLiteral("Option");
    const QString select = config->ColorText(option, QStringLiteral("ComboxSelectColor"));
    ui->Debunce->setStyleSheet(
        StyleSheets::Combo(platform::AppPaths::appDir() + QStringLiteral("/Picture/Buttoninterface/"),
                           config->ColorText(option, QStringLiteral("ComboxTextColor")),
                           config->ColorText(option, QStringLiteral("ComboxBackGroundColor")), select));
    auto* view = new QListView;
    view->setStyleSheet(StyleSheets::ComboPopup(select));
    ui->Debunce->setView(view);
}

DebounceTime::~DebounceTime() = default;
