#pragma once
// Brings the device page's pages the pictures they were built without.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// The device page built after start has its pages polished without their pictures. When
// it is opened they take them: the page that shows at once, before it is drawn; the other
// pages in the pause after a tile click, else one in each idle moment once the page shown
// has been drawn, and any page at the latest when it shows.
class DevicePictures : public QObject {
public:
    // Holds the pages' pictures back until the first show or the owner's end.
    explicit DevicePictures(QObject* parent);
    ~DevicePictures() override;

    // `pages` were built, at least in part, while the pictures were held; the windows of
    // their own that name page pictures wait with them.
    void Built(const QList<QWidget*>& pages);
    // Releases the pictures and gives them to `page`, shown now, if it still waits.
    void Shown(QWidget* page);
    // Gives them to further pages until `ms` have passed; idle moments give the rest.
    void TakeWithin(int ms);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Take(QWidget* page);
    void TakeNext();

    QList<QPointer<QWidget>> waiting_;
    QTimer idle_;
    // The page shown has not been drawn since: an idle moment before its first paint would
    // hold that paint back.
    bool awaitingPaint_ = false;
};
