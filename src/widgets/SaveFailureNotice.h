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

private:
    void Show(int cause);
    void Run(SmallDialog* notice);

    QPointer<QWidget> window_;
};
