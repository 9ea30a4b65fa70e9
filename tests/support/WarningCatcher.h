#pragma once

// Collects the warnings written while it lives, instead of printing them; with
// `everything` set, debug and info lines too (what a normal run would print).

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

class WarningCatcher {
public:
    explicit WarningCatcher(bool everything = false)
    {
        clear();
        s_everything = everything;
        s_previous = qInstallMessageHandler(&WarningCatcher::handle);
    }
    ~WarningCatcher() { qInstallMessageHandler(s_previous); }
    WarningCatcher(const WarningCatcher&) = delete;
    WarningCatcher& operator=(const WarningCatcher&) = delete;

    static QStringList messages()
    {
        QMutexLocker locker(&s_mutex);
        return s_messages;
    }
    static void clear()
    {
        QMutexLocker locker(&s_mutex);
        s_messages.clear();
    }
    static int count(const QString& part) { return messages().filter(part).size(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (!s_everything && (type == QtDebugMsg || type == QtInfoMsg))
            return;
        QMutexLocker locker(&s_mutex);
        s_messages.append(text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline bool s_everything = false;
    static inline QMutex s_mutex;
    static inline QStringList s_messages;
};
