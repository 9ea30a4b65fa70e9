#include "widgets/FileDialogDates.h"

#include "language/LanguageList.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>

namespace {

// "Date Modified", after name, size and type.
constexpr int DateColumn = 3;

} // namespace

FileDialogDates::FileDialogDates(const QLocale& locale, QObject* parent)
    : QIdentityProxyModel(parent)
    , locale_(locale)
{
}

QVariant FileDialogDates::data(const QModelIndex& index, int role) const
{
    if (index.column() == DateColumn && role == Qt::DisplayRole) {
        if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
            return locale_.toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
    }
    return QIdentityProxyModel::data(index, role);
}

void FileDialogDates::Follow(QFileDialog& dialog, int languageIndex)
{
    const QString name = QtLocaleOfLanguage(languageIndex);
    const QLocale locale = name.isEmpty() ? QLocale::system() : QLocale(name);
    if (!name.isEmpty())
        dialog.setProxyModel(new FileDialogDates(locale, &dialog));
    // The dialog makes the column as wide as a short American date, or as wide as it was when a
    // dialog last closed; the column is made as wide as the language's widest date and time.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const QFontMetrics metrics(view->font());
        const QString widest = locale.toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat);
        const int width = metrics.horizontalAdvance(widest) + 2 * metrics.averageCharWidth();
        QHeaderView* header = view->header();
        header->resizeSection(DateColumn, width);
        // The name takes the width the other columns leave: the list never scrolls sideways,
        // and the date, last, ends at the list's right edge.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}
