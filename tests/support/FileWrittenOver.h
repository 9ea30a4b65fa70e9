#pragma once

// A file another program writes over while a reader reads it, for readers that must never take
// what they read mixed from two contents.

#include <QFile>
#include <QTest>
#include <QVector>

// After the reader's `after`-th read of the file (and, when `always`, after each read from there
// on), the file is written again through a descriptor of its own, in turn with each of
// `versions`, truncated first, or written over in place when `inPlace`.
class FileWrittenOver : public QFile {
public:
    FileWrittenOver(const QString& path, const QVector<QByteArray>& versions, int after, bool always, bool inPlace)
        : QFile(path)
        , versions_(versions)
        , after_(after)
        , always_(always)
        , inPlace_(inPlace)
    {
    }
    int Writes() const { return writes_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 read = QFile::readData(data, maxSize);
        ++reads_;
        if (reads_ == after_ || (always_ && reads_ > after_)) {
            QFile other(fileName());
            if (other.open(inPlace_ ? QIODevice::ReadWrite : QIODevice::WriteOnly | QIODevice::Truncate)
                && other.write(versions_[writes_ % versions_.size()]) > 0)
                ++writes_;
        }
        return read;
    }

private:
    const QVector<QByteArray> versions_;
    const int after_;
    const bool always_;
    const bool inPlace_;
    int reads_ = 0;
    int writes_ = 0;
};

// The columns a table of FileWrittenOver rows starts with, in the order its constructor takes them.
inline void AddWrittenOverColumns()
{
    QTest::addColumn<QByteArray>("first");  // what the file holds when the reading starts
    QTest::addColumn<QByteArray>("second"); // what another program writes over it
    QTest::addColumn<int>("after");         // after this many reads of the file
    QTest::addColumn<bool>("always");       // and after every read from there on, the two in turn
    QTest::addColumn<bool>("inPlace");      // written over without truncating it first
}
