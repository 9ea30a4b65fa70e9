#pragma once

// Tells the user, in the program's notice over the top window, that a change could not
// be saved to the user's files (SaveFailures: once per cause until it saves again).

#include <QObject>
#include <QPointer>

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
    void Run(SmallDialog* notice);

    QPointer<QWidget> window_;
    bool entriesWaiting_ = false;
};
