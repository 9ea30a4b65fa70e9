/*
 * Writes the dates of a QFileDialog's list in a chosen locale. Follow picks the locale, puts the
 * proxy model between the dialog and its file model when the language names one, and widens the
 * date column to fit.
 */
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
    // The file model knows only its own indexes, hence mapToSource; over another kind of model the
    // base class answers.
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
    // The dialog is the proxy's parent and so deletes it.
    if (!name.isEmpty())
        dialog.setProxyModel(new FileDialogDates(locale, &dialog));
    // The dialog makes the column as wide as a short American date; the one shown may be wider.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const QFontMetrics metrics(view->font());
        // Day, month, hour and minute all have two digits here, which makes a long sample to
        // measure.
        const QString widest = locale.toString(QDateTime(QDate(2000, 12, 28), QTime(23, 59)), QLocale::ShortFormat);
        const int width = metrics.horizontalAdvance(widest) + 2 * metrics.averageCharWidth();
        QHeaderView* header = view->header();
        // qMax only ever widens the column.
        header->resizeSection(DateColumn, qMax(header->sectionSize(DateColumn), width));
    }
}
