#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

// Files of the macro tests: whole-file reads and writes, and the fixtures.
namespace macrotest {

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

inline QByteArray Fixture(const QString& name)
{
    return ReadFile(QStringLiteral(MACRO_FIXTURES "/") + name);
}

} // namespace macrotest
