#pragma once

// The file dialogs' list with its dates written in the program's language.

#include <QIdentityProxyModel>
#include <QLocale>

class QFileDialog;

// Qt's file list writes a file's date in the system's locale (English month names under the
// C locale); this model writes the date column in `locale` and passes everything else on.
class FileDialogDates : public QIdentityProxyModel {
    Q_OBJECT
public:
    FileDialogDates(const QLocale& locale, QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;

    // Gives `dialog` the dates of the language at `languageIndex`, a language without a locale
    // of its own (English) the system's, in a column wide enough for them.
    static void Follow(QFileDialog& dialog, int languageIndex);

private:
    QLocale locale_;
};
