/*
 * Turns progress reports into a text and a bar, and the user's OK into the next step of the
 * update. SlotProgress takes a value and a kind, and the kind selects the view: running, failed,
 * succeeded, button hidden or rewound. The result is kept only as the label's text, which
 * on_NewHong_clicked compares with failText_ to choose the signal it sends. While g_updateBusy is
 * set, neither the close button nor SlotCloseProgress closes the dialog.
 */
#include "pages/settings/Progress.h"
#include "ui_Progress.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "widgets/StyleSheets.h"

Progress::Progress(QWidget* parent)
    : SmallDialog(parent)
    , ui(std::make_unique<Ui::Progress>())
{
    ui->setupUi(this);
    PostMsg::Connect(&PostMsg::SigCloseProgress, this, &Progress::SlotCloseProgress);
    // The close button keeps its own rule, so it only takes the sheet here.
    SetUpSheets({ui->AddDelayTimeA, ui->label, {ui->NewHong}, nullptr});
    SetCloseSheet(ui->CloseButton);
    ui->progressBar_2->setStyleSheet(StyleSheets::FirmwareProgressBar());
    FollowLanguage();
    ui->NewHong->hide();
    // Needs upgradingText_, which SlotAllLanguage fills, so the language comes first; with that
    // text empty the label would read ": 1%".
    ShowPercent(1);
    ScaleFontsForScreen();
}

Progress::~Progress() = default;

void Progress::ShowPercent(int percent)
{
    ui->label->setText(upgradingText_ + QStringLiteral(": ") + QString::number(percent) + QLatin1Char('%'));
}

void Progress::SlotAllLanguage(int index)
{
    ui->NewHong->setText(LanguageText(g_langMouseSettings, index, QStringLiteral("OK")));
    upgradingText_ = LanguageText(g_langMouseUpdate, index, QStringLiteral("DialogUpgradeUpgrading"));
    upgradingText_.replace(QLatin1Char('\n'), QLatin1Char(' '));
    failText_ = LanguageText(g_langMouseUpdate, index, QStringLiteral("DialogUpgradeFail"));
    successText_ = LanguageText(g_langMouseUpdate, index, QStringLiteral("DialogUpgradeSuccess"));
}

void Progress::SlotProgress(int schedue, int Discrib)
{
    ui->progressBar_2->setValue(schedue);
    switch (Discrib) {
    case 0: ShowPercent(schedue); break;
    case 1:
    case 2:
        ui->NewHong->setShortcut(QKeySequence(Qt::Key_Return));
        ui->label->setText(Discrib == 1 ? failText_ : successText_);
        // Success fills the bar whatever value came with it, while a failure leaves it at the
        // reported value.
        if (Discrib == 2)
            ui->progressBar_2->setValue(100);
        ui->NewHong->show();
        break;
    case 3: ui->NewHong->hide(); break;
    case 4:
        ui->NewHong->hide();
        ShowPercent(0);
        ui->progressBar_2->setValue(0);
        break;
    default: break;
    }
}

void Progress::CloseAndRewind()
{
    close();
    ShowPercent(0);
    ui->progressBar_2->setValue(0);
}

void Progress::SlotCloseProgress()
{
    if (!g_updateBusy)
        CloseAndRewind();
}

void Progress::on_CloseButton_clicked()
{
    // Closing counts as OK, so it sends the same signals.
    if (!g_updateBusy)
        on_NewHong_clicked();
}

void Progress::on_NewHong_clicked()
{
    if (ui->label->text() == failText_) {
        PostMsg::Instance()->EmitSigChangeMainDialog(0);
        close();
        return;
    }
    CloseAndRewind();
    PostMsg::Instance()->EmitSigContinue(0);
}
