// Loaded into a Qt program by QT_QPA_GENERIC_PLUGINS=kvfirstpaint: when the first
// top-level window has painted, it writes one line to stderr,
//   kv-first-paint <CLOCK_MONOTONIC ns> <resident set in kB>
// and ends the process at once (no clean-up is measured or needed).
//
// With KV_FIRSTPAINT_CLICK=<button>,<page> (object names) it goes on instead: the
// first-paint line is followed by
//   kv-click-at <global x> <global y>
// the centre of the button, for the launcher to click; when the widget named <page>
// has painted, it writes
//   kv-page-drawn <CLOCK_MONOTONIC ns> <resident set in kB>
// and ends the process.

#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QMetaObject>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch()
    {
        const QList<QByteArray> click = qgetenv("KV_FIRSTPAINT_CLICK").split(',');
        if (click.size() == 2) {
            button_ = QString::fromLatin1(click.at(0));
            page_ = QString::fromLatin1(click.at(1));
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        // A widget window paints in the backing-store flush that follows its
        // expose; the queued report runs once that painting and flush are done.
        if (!firstPaintSeen_ && IsTopLevel(watched)) {
            firstPaintSeen_ = true;
            QMetaObject::invokeMethod(this, &FirstPaintWatch::ReportFirstPaint, Qt::QueuedConnection);
        } else if (clickSent_ && !pageSeen_ && watched->objectName() == page_) {
            pageSeen_ = true;
            QMetaObject::invokeMethod(this, &FirstPaintWatch::ReportPageDrawn, Qt::QueuedConnection);
        }
        return false;
    }

private:
    static bool IsTopLevel(QObject* widget) { return !widget->parent() || !widget->parent()->isWidgetType(); }

    void ReportFirstPaint()
    {
        const qint64 now = monotonicNs();
        std::fprintf(stderr, "kv-first-paint %lld %lld\n", now, residentKb());
        if (button_.isEmpty())
            End();
        QWidget* target = nullptr;
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == button_ && widget->isVisible())
                target = widget;
        if (!target) {
            std::fprintf(stderr, "kv-click-at none: no visible %s\n", qPrintable(button_));
            End();
        }
        const QPoint centre = target->mapToGlobal(target->rect().center());
        clickSent_ = true;
        std::fprintf(stderr, "kv-click-at %d %d\n", centre.x(), centre.y());
        std::fflush(stderr);
    }

    void ReportPageDrawn()
    {
        std::fprintf(stderr, "kv-page-drawn %lld %lld\n", monotonicNs(), residentKb());
        End();
    }

    static void End()
    {
        std::fflush(stderr);
        _exit(0);
    }

    QString button_;
    QString page_;
    bool firstPaintSeen_ = false;
    bool clickSent_ = false;
    bool pageSeen_ = false;
};

} // namespace

class FirstPaintPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "FirstPaintPlugin.json")
public:
    QObject* create(const QString& key, const QString&) override
    {
        if (key.compare(QLatin1String("kvfirstpaint"), Qt::CaseInsensitive) != 0)
            return nullptr;
        auto* watch = new FirstPaintWatch;
        QCoreApplication::instance()->installEventFilter(watch);
        return watch;
    }
};

#include "FirstPaintPlugin.moc"
