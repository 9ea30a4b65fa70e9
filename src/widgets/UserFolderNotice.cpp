#include "widgets/UserFolderNotice.h"
#include "ui_UserFolderNotice.h"

#include "device/GlobalState.h"
#include "language/LanguageTables.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

namespace {

// The notice's own room: the form's size at the least, as wide as the longest path up to a
// limit (wider ones wrap), the text's box at the least, and how many lines of paths show
// before the list scrolls.
constexpr int Margin = 8;
constexpr int TextTop = 22;
constexpr int MinTextHeight = 64;
constexpr int Gap = 4;
constexpr int BottomMargin = 6;
constexpr int MinWidth = 300;
constexpr int MostWidth = 760;
constexpr int MinHeight = 140;
constexpr int MostLines = 16;
constexpr int EntryGap = 4; // between entries that take more than a line

QString TextKey(platform::UserRootRefusal cause, bool entry)
{
    switch (cause) {
    case platform::UserRootRefusal::OpenParent: return QStringLiteral("UserFolderOpenParent");
    case platform::UserRootRefusal::ForeignParent: return QStringLiteral("UserFolderForeignParent");
    case platform::UserRootRefusal::SecondName: return QStringLiteral("UserFolderSecondName");
    case platform::UserRootRefusal::WritableByOthers: return QStringLiteral("UserFolderWritableByOthers");
    case platform::UserRootRefusal::OtherOwner:
    case platform::UserRootRefusal::None: break;
    }
    return entry ? QStringLiteral("UserFolderForeignEntry") : QStringLiteral("UserFolderOtherOwner");
}

} // namespace

UserFolderNotice::UserFolderNotice(QWidget* parent)
    : NoticeDialog(parent)
    , ui(std::make_unique<Ui::UserFolderNotice>())
    , textKey_(QStringLiteral("UserFolderOtherOwner"))
{
    ui->setupUi(this);
    okLeft_ = ui->NewHong->x();
    closeLeft_ = ui->CloseButton->x();
    FrameWidgets widgets{ui->WarningFrame, ui->label, {ui->NewHong}, ui->CloseButton};
    widgets.growing = true;
    widgets.textArea = ui->PathList;
    SetUpFrame(widgets);
    ui->PathList->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

UserFolderNotice::~UserFolderNotice() = default;

void UserFolderNotice::SetFolder(const QString& path, platform::UserRootRefusal refusal)
{
    SetPaths({path}, TextKey(refusal, false));
}

void UserFolderNotice::SetEntries(const QList<platform::UserFolderEntry>& entries)
{
    QStringList paths;
    for (const platform::UserFolderEntry& entry : entries) {
        if (!paths.contains(entry.fix))
            paths << entry.fix;
    }
    SetPaths(paths, TextKey(entries.isEmpty() ? platform::UserRootRefusal::OtherOwner : entries.first().cause, true));
}

QList<QList<platform::UserFolderEntry>> UserFolderNotice::ByCause(const QList<platform::UserFolderEntry>& entries)
{
    QList<QList<platform::UserFolderEntry>> groups;
    for (const platform::UserFolderEntry& entry : entries) {
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&entry](const auto& of) { return of.first().cause == entry.cause; });
        if (group == groups.end())
            groups.append({entry});
        else
            group->append(entry);
    }
    return groups;
}

bool UserFolderNotice::TellRefused(const QStringList& paths, QWidget* page, int dx, int dy)
{
    for (const QString& path : paths) {
        if (const std::optional<platform::UserFolderEntry> entry = platform::AppPaths::refusedEntryOf(path)) {
            UserFolderNotice notice;
            notice.SetEntries({*entry});
            PlaceOver(&notice, page, dx, dy);
            notice.exec();
            return true;
        }
    }
    return false;
}

void UserFolderNotice::SetPaths(const QStringList& paths, const QString& textKey)
{
    QStringList native;
    for (const QString& path : paths)
        native << QDir::toNativeSeparators(path);
    textKey_ = textKey;
    paths_ = native;
    ui->PathList->setPlainText(native.join(QLatin1Char('\n')));
    SlotAllLanguage(g_languageIndex);
}

void UserFolderNotice::showEvent(QShowEvent* event)
{
    // The fonts are final only once the dialog is polished.
    LayOut();
    NoticeDialog::showEvent(event);
}

int UserFolderNotice::LayPaths(int width, bool oneLineEach)
{
    // Centred as the text above while each path takes one line; otherwise each starts on the
    // left, wraps, and stands apart from the next.
    QTextDocument* paths = ui->PathList->document();
    QTextCursor all(paths);
    all.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(oneLineEach ? Qt::AlignHCenter : Qt::AlignLeft);
    format.setBottomMargin(oneLineEach ? 0 : EntryGap);
    all.mergeBlockFormat(format);
    paths->setTextWidth(width);
    return int(std::ceil(paths->size().height()));
}

void UserFolderNotice::LayOut()
{
    QTextEdit* list = ui->PathList;
    QTextDocument* paths = list->document();
    const int margins = 2 * Margin + 2 * int(std::ceil(paths->documentMargin()));
    // Measured as the document lays the paths out, in fractions of a pixel, then rounded up: a
    // path given its own width stays on one line.
    const QFontMetricsF metrics(paths->defaultFont());
    qreal advance = 0;
    for (const QString& path : paths_)
        advance = std::max(advance, metrics.horizontalAdvance(path));
    const int widest = int(std::ceil(advance));
    // Past its most lines the list scrolls, and its scroll bar takes room beside the paths: the
    // notice is that much wider, or the paths wrap before it.
    const int most = MostLines * list->fontMetrics().lineSpacing() + 2 * int(paths->documentMargin());
    const bool scrolls = LayPaths(std::clamp(widest + margins, MinWidth, MostWidth) - 2 * Margin,
                                  widest + margins <= MostWidth)
                         > most;
    const int bar = scrolls ? list->verticalScrollBar()->sizeHint().width() : 0;
    const int noticeWidth = std::clamp(widest + margins + bar, MinWidth, MostWidth);
    const int width = noticeWidth - 2 * Margin;
    const int listHeight = std::min(most, LayPaths(width - bar, widest + margins + bar <= MostWidth));

    const int textHeight = std::max(MinTextHeight, ui->label->heightForWidth(width));
    ui->label->setGeometry(Margin, TextTop, width, textHeight);
    list->setGeometry(Margin, ui->label->geometry().bottom() + 1, width, listHeight);
    // The buttons keep their places in the form, the close button at the right edge.
    const int wider = noticeWidth - MinWidth;
    ui->NewHong->move(okLeft_ + wider / 2, list->geometry().bottom() + 1 + Gap);
    ui->CloseButton->move(closeLeft_ + wider, ui->CloseButton->y());
    const int height = std::max(MinHeight, ui->NewHong->geometry().bottom() + 1 + BottomMargin);
    ui->WarningFrame->resize(noticeWidth, height);
    setFixedSize(noticeWidth, height);
}

void UserFolderNotice::SlotAllLanguage(int index)
{
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
    ui->label->setText(LanguageText(g_langMouseHome, index, textKey_));
    LayOut();
}
