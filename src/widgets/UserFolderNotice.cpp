#include "widgets/UserFolderNotice.h"
#include "ui_UserFolderNotice.h"

#include "device/GlobalState.h"
#include "language/LanguageTables.h"
#include "platform/AppPaths.h"

#include <QDir>

UserFolderNotice::UserFolderNotice(QWidget* parent)
    : NoticeDialog(parent)
    , ui(std::make_unique<Ui::UserFolderNotice>())
    , textKey_(QStringLiteral("UserFolderOtherOwner"))
{
    ui->setupUi(this);
    SetUpFrame({ui->WarningFrame, ui->label, {ui->NewHong}, ui->CloseButton});
    ui->PathLabel->setStyleSheet(ui->label->styleSheet());
}

UserFolderNotice::~UserFolderNotice() = default;

void UserFolderNotice::SetFolder(const QString& path, platform::UserRootRefusal refusal)
{
    SetPaths({path}, refusal == platform::UserRootRefusal::OpenParent ? QStringLiteral("UserFolderOpenParent")
                                                                      : QStringLiteral("UserFolderOtherOwner"));
}

void UserFolderNotice::SetEntries(const QList<platform::UserFolderEntry>& entries)
{
    QStringList paths;
    for (const platform::UserFolderEntry& entry : entries) {
        if (!paths.contains(entry.fix))
            paths << entry.fix;
    }
    const bool open = !entries.isEmpty() && entries.first().cause == platform::UserRootRefusal::OpenParent;
    SetPaths(paths, open ? QStringLiteral("UserFolderOpenParent") : QStringLiteral("UserFolderForeignEntry"));
}

void UserFolderNotice::SetPaths(const QStringList& paths, const QString& textKey)
{
    QStringList native;
    for (const QString& path : paths)
        native << QDir::toNativeSeparators(path);
    path_ = native.join(QStringLiteral(", "));
    textKey_ = textKey;
    ui->PathLabel->setToolTip(native.join(QLatin1Char('\n')));
    ElidePath();
    SlotAllLanguage(g_languageIndex);
}

void UserFolderNotice::showEvent(QShowEvent* event)
{
    // The label's font is final only once the dialog is polished.
    ElidePath();
    NoticeDialog::showEvent(event);
}

void UserFolderNotice::ElidePath()
{
    ui->PathLabel->setText(
        ui->PathLabel->fontMetrics().elidedText(path_, Qt::ElideMiddle, ui->PathLabel->contentsRect().width()));
}

void UserFolderNotice::SlotAllLanguage(int index)
{
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
    ui->label->setText(LanguageText(g_langMouseHome, index, textKey_));
}
