#pragma once

// Tells the user, in the program's notice over the top window, that a change could not
// be saved to the user's files (SaveFailures: once per cause until it saves again, and a file
// the one rule refuses once, with what was seen there, unless the start has named it and no
// save of it has worked since).

#include <QObject>
#include <QPointer>
#include <QStringList>

class SmallDialog;

class SaveFailureNotice : public QObject {
    Q_OBJECT
public:
    // Lives as a child of `window`, over which the notice is placed.
    explicit SaveFailureNotice(QWidget* window);

    // The search of the whole per-user folder is done (AppPaths::refusedEntriesSearched()):
    // a notice of its entries that waited for it is shown.
    void EntriesSearched();

private:
    void Show(int cause);
    // A save to `file` that the one rule refused: the entry on the way to it told with its own
    // words, unless the start's notice has named it and no save of it has worked since.
    void ShowRefused(const QString& file);
    void Run(SmallDialog* notice);

    QPointer<QWidget> window_;
    bool entriesWaiting_ = false;
    QStringList filesWaiting_; // refused before the search of the whole folder was done
};
