// Loaded into a Qt program by QT_QPA_GENERIC_PLUGINS=kvfirstpaint: when the first
// top-level window has painted, it writes one line to stderr,
//   kv-first-paint <CLOCK_MONOTONIC ns> <resident set in kB>
// and ends the process at once (no clean-up is measured or needed).

#include <QCoreApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QMetaObject>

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

class FirstPaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A widget window paints in the backing-store flush that follows its
        // expose; the queued report runs once that painting and flush are done.
        if (!reported_ && event->type() == QEvent::Paint && watched->isWidgetType() && IsTopLevel(watched)) {
            reported_ = true;
            QMetaObject::invokeMethod(this, &FirstPaintWatch::Report, Qt::QueuedConnection);
        }
        return false;
    }

private:
    static bool IsTopLevel(QObject* widget)
    {
        // QWidget is not linked here: a widget window is one whose parent is not a widget.
        return !widget->parent() || !widget->parent()->isWidgetType();
    }

    void Report()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(stderr, "kv-first-paint %lld %lld\n", qint64(now.tv_sec) * 1000000000LL + now.tv_nsec,
                     residentKb());
        std::fflush(stderr);
        _exit(0);
    }

    bool reported_ = false;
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
