#pragma once

// Shared by the fuzz harnesses: the input as a byte array, one private scratch
// folder per run, the application object for code that needs one, and quiet
// warnings (the parsers warn about every bad input, which is what they get here).

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzz {

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

// Removed when the run ends.
inline QString Scratch(const QString& relative = QString())
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kv390x-fuzz-XXXXXX"));
    if (!dir.isValid())
        std::abort();
    return relative.isEmpty() ? dir.path() : dir.filePath(relative);
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

inline void Setup()
{
    static int argc = 1;
    static char name[] = "kv390x-fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg) {
            fprintf(stderr, "%s\n", qPrintable(text));
            std::abort();
        }
    });
}

// A property of the parser did not hold: stop loudly, so that the input is kept.
inline void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

} // namespace fuzz
