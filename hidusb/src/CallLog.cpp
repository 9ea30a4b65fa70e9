/*
 * Keeps a bounded log of calls in memory and, on request, mirrors it to a file. An ApiCall notes
 * time, thread and arguments when it is built, collects the result and notes while the call runs,
 * and hands its entry to appendLog from its destructor. Entries therefore stand in the order in
 * which calls ended, not began. Appending, copying and clearing share one store and its mutex.
 */
#include "CallLog.h"

#include "Model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <deque>
#include <mutex>

#include <zlib.h>

namespace hidusb {
namespace {

constexpr std::size_t kMaxEntries = 50000;

struct LogStore {
    std::mutex mutex;
    std::deque<CallLogEntry> entries;
    QFile file;
    // Set at the first entry, whether or not the file opens: the environment variable is read once
    // and a failed open is not tried again.
    bool fileTried = false;
};

LogStore& store()
{
    static LogStore* s = new LogStore; // never destroyed: threads may log at exit
    return *s;
}

QString lineFor(const CallLogEntry& e)
{
    QString line = QStringLiteral("%1 %2 %3 %4(%5) = %6")
                       .arg(e.atMs)
                       .arg(quintptr(e.thread), 0, 16)
                       .arg(e.guiThread ? QStringLiteral("gui") : QStringLiteral("---"), e.function, e.args, e.result);
    if (!e.note.isEmpty())
        line += QStringLiteral(" [%1]").arg(e.note);
    return line + QLatin1Char('\n');
}

} // namespace

qint64 monotonicMs()
{
    // Times count from the first use of this function, not from the start of the process. The
    // timer is never freed, so it can still be read at exit.
    static const QElapsedTimer* timer = [] {
        auto* t = new QElapsedTimer;
        t->start();
        return t;
    }();
    return timer->elapsed();
}

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object the answer is false on every thread.
    return app && QThread::currentThread() == app->thread();
}

void appendLog(CallLogEntry entry)
{
    LogStore& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.fileTried) {
        s.fileTried = true;
        const QString name = qEnvironmentVariable("HIDUSB_LOG");
        if (!name.isEmpty()) {
            s.file.setFileName(name);
            s.file.open(QIODevice::Append | QIODevice::Text);
        }
    }
    if (s.file.isOpen()) {
        s.file.write(lineFor(entry).toUtf8());
        // Flushed after each line, so lines already written are not lost in the program's own
        // buffer if it crashes.
        s.file.flush();
    }
    // Makes room before adding, so the store never exceeds kMaxEntries; the oldest entry goes,
    // though its line stays in the file.
    if (s.entries.size() >= kMaxEntries)
        s.entries.pop_front();
    s.entries.push_back(std::move(entry));
}

QVector<CallLogEntry> logSnapshot()
{
    LogStore& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    return QVector<CallLogEntry>(s.entries.begin(), s.entries.end());
}

void clearCallLog()
{
    LogStore& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.entries.clear();
}

QString hexArg(const void* data, int size)
{
    if (!data)
        return QStringLiteral("null");
    // Wraps the caller's memory without copying it, so this array must not outlive the function.
    const QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), size);
    if (size <= 64)
        return hexText(bytes);
    const quint32 crc = crc32(0, static_cast<const Bytef*>(data), static_cast<uInt>(size));
    return QStringLiteral("%1 bytes crc=%2 %3...")
        .arg(size)
        .arg(crc, 8, 16, QLatin1Char('0'))
        .arg(hexText(bytes.left(16)));
}

QString pathArg(const char* path)
{
    return path ? QLatin1Char('"') + QString::fromLatin1(path) + QLatin1Char('"') : QStringLiteral("null");
}

ApiCall::ApiCall(const char* function, QString args)
{
    m_entry.atMs = monotonicMs();
    m_entry.thread = QThread::currentThreadId();
    m_entry.guiThread = onGuiThread();
    m_entry.function = QString::fromLatin1(function);
    m_entry.args = std::move(args);
}

ApiCall::~ApiCall()
{
    appendLog(std::move(m_entry));
}

int ApiCall::ret(int result, const QString& note)
{
    setResult(QString::number(result), note);
    return result;
}

void ApiCall::setResult(const QString& result, const QString& note)
{
    m_entry.result = result;
    addNote(note);
}

void ApiCall::addNote(const QString& note)
{
    // Skipping empty notes avoids stray separators. A start that replaces a session ends with
    // "replaces session 1; session 2", since the empty note from ret adds nothing.
    if (note.isEmpty())
        return;
    m_entry.note = m_entry.note.isEmpty() ? note : m_entry.note + QStringLiteral("; ") + note;
}

} // namespace hidusb
