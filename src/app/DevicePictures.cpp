#include "app/DevicePictures.h"

#include "widgets/PagePictures.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QWidget>

#include <algorithm>

DevicePictures::DevicePictures(QObject* parent)
    : QObject(parent)
{
    PagePictures::Hold();
    // A zero timer runs only when no other event waits: user input goes first.
    idle_.setInterval(0);
    connect(&idle_, &QTimer::timeout, this, &DevicePictures::TakeNext);
    parent->installEventFilter(this);
}

DevicePictures::~DevicePictures()
{
    PagePictures::Release();
}

void DevicePictures::Built(const QList<QWidget*>& pages)
{
    for (QWidget* page : pages)
        waiting_.append(page);
    // Windows of their own that name page pictures (the settings page's hidden dialogs) wait
    // with the pages: one polished before a device was opened takes its pictures as they do.
    const QWidget* pagesWindow = pages.isEmpty() ? nullptr : pages.first()->window();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == pagesWindow)
            continue;
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        if (std::any_of(widgets.cbegin(), widgets.cend(), PagePictures::UnderPictureSheet))
            waiting_.append(window);
    }
}

void DevicePictures::Shown(QWidget* page)
{
    PagePictures::Release();
    awaitingPaint_ = true;
    idle_.stop();
    if (!waiting_.contains(page))
        return;
    Take(page);
    // Its widgets lay out with their pictures before the page is first drawn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void DevicePictures::TakeWithin(int ms)
{
    PagePictures::Release();
    const QDeadlineTimer deadline(ms);
    while (!waiting_.isEmpty() && !deadline.hasExpired())
        TakeNext();
}

void DevicePictures::Take(QWidget* page)
{
    waiting_.removeAll(page);
    if (page)
        PagePictures::Repolish(page);
    if (waiting_.isEmpty())
        idle_.stop();
    else if (!awaitingPaint_ && !idle_.isActive())
        idle_.start();
}

void DevicePictures::TakeNext()
{
    if (!waiting_.isEmpty())
        Take(waiting_.first());
}

bool DevicePictures::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched == parent() && awaitingPaint_) {
        awaitingPaint_ = false;
        if (!waiting_.isEmpty())
            idle_.start();
    }
    return QObject::eventFilter(watched, event);
}
