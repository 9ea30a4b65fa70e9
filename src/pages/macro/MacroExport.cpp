#include "pages/macro/MacroExport.h"

#include "device/SteadyFileRead.h"
#include "pages/macro/MacroFile.h"
#include "pages/macro/MacroName.h"

#include <QBuffer>
#include <QtEndian>

#include <vector>

namespace {

constexpr char kTag[] = "Tolvu";
constexpr int kTagBytes = 12;
constexpr int kNameBytes = 48;
constexpr int kRepeatBytes = 12;
constexpr quint32 kNullString = 0xFFFFFFFF;
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
const QString kPixmapEngine = QStringLiteral("QPixmapIconEngine");
constexpr int kMaxFileNameBytes = 1024;
// The longest field text read: a macro name of MaxMacroNameBytes characters in UTF-8.
constexpr int kMaxFieldText = 4 * MaxMacroNameBytes;
// Items past the item limit are checked only within this many bytes of the file's start, so that
// a huge file stating a huge count is never read whole.
constexpr qint64 kMaxScannedBytes = 4 << 20;

void AppendU32(QByteArray& out, quint32 value)
{
    char be[4];
    qToBigEndian(value, be);
    out.append(be, 4);
}

void AppendField(QByteArray& out, const QByteArray& text, int size)
{
    AppendU32(out, size);
    out += text.left(size);
    out += QByteArray(size - qMin(size, text.size()), '\0');
}

void AppendString(QByteArray& out, const QString& text)
{
    AppendU32(out, text.size() * 2);
    for (const QChar c : text) {
        out += char(c.unicode() >> 8);
        out += char(c.unicode() & 0xFF);
    }
}

// The UTF-8 bytes of a name, cut at a character boundary to fit the field.
QByteArray NameField(const QString& name)
{
    QByteArray bytes = name.toUtf8();
    int size = qMin(bytes.size(), kNameBytes);
    while (size > 0 && size < bytes.size() && (quint8(bytes[size]) & 0xC0) == 0x80)
        --size;
    return bytes.left(size);
}

struct Failure {
    ExportProblem problem;
};

// A cursor that never reads past the end of the file: every length is checked against what
// the file still holds before a byte of it is read. The file is read front to back in pieces of
// at least kPieceBytes, each byte at most once; bytes stepped over that no piece holds yet are
// sought past, never read.
class Reader {
public:
    explicit Reader(QIODevice* device)
        : device_(device)
        , size_(device->size())
        , pos_(device->pos())
    {
    }

    qint64 Left() const { return size_ - pos_; }
    qint64 Pos() const { return pos_; }
    // Reads `n` bytes into `out`, or steps over them (read all the same while a Record stands).
    bool Take(qint64 n, QByteArray* out = nullptr)
    {
        if (n < 0 || n > Left())
            return false;
        if (!out && records_.empty())
            return Skip(n);
        QByteArray bytes;
        bytes.reserve(int(n));
        while (bytes.size() < n) {
            if (at_ == piece_.size() && !Fill(pos_ + bytes.size(), n - bytes.size()))
                return false;
            const int part = int(qMin<qint64>(n - bytes.size(), piece_.size() - at_));
            bytes.append(piece_.constData() + at_, part);
            at_ += part;
        }
        pos_ += n;
        for (QByteArray* record : records_)
            *record += bytes;
        if (out)
            *out = std::move(bytes);
        return true;
    }
    bool U32(quint32* value)
    {
        QByteArray be;
        if (!Take(4, &be))
            return false;
        *value = qFromBigEndian<quint32>(be.constData());
        return true;
    }

    // While it stands, every byte taken is appended to `into` (an icon record, bounded by its reader).
    class Record {
    public:
        Record(Reader& in, QByteArray* into)
            : in_(in)
        {
            in_.records_.push_back(into);
        }
        ~Record() { in_.records_.pop_back(); }
        Record(const Record&) = delete;
        Record& operator=(const Record&) = delete;

    private:
        Reader& in_;
    };

private:
    static constexpr qint64 kPieceBytes = 64 << 10;

    // The next piece of the file, from `from` on, where the device stands: at least `need` bytes.
    bool Fill(qint64 from, qint64 need)
    {
        const qint64 n = qMin(size_ - from, qMax(need, kPieceBytes));
        piece_ = device_->read(n);
        at_ = 0;
        return piece_.size() == n;
    }
    bool Skip(qint64 n)
    {
        if (n <= piece_.size() - at_) {
            at_ += int(n);
        } else {
            if (!device_->seek(pos_ + n))
                return false;
            piece_.clear();
            at_ = 0;
        }
        pos_ += n;
        return true;
    }

    QIODevice* device_;
    qint64 size_;
    qint64 pos_;
    QByteArray piece_; // the file's bytes read last, from pos_ - at_ on
    int at_ = 0;
    std::vector<QByteArray*> records_;
};

// Reads a length-prefixed field of whatever length the file states and returns its text: its
// bytes up to the first zero, or to its end. Only as many bytes as the longest text any check
// takes are read; the rest is stepped over unread. A longer text is refused as `problem`.
QByteArray ReadField(Reader& in, ExportProblem problem)
{
    quint32 length = 0;
    QByteArray head;
    if (!in.U32(&length))
        throw Failure{ExportProblem::Short};
    const qint64 read = qMin<qint64>(length, kMaxFieldText + 1);
    if (qint64(length) > in.Left() || !in.Take(read, &head) || !in.Take(length - read))
        throw Failure{ExportProblem::Short};
    const int end = head.indexOf('\0');
    if (end < 0 && head.size() > kMaxFieldText)
        throw Failure{problem};
    return end < 0 ? head : head.left(end);
}

// A data-stream string of at most `maxBytes`; a null string reads as "".
QString ReadString(Reader& in, int maxBytes, ExportProblem problem)
{
    quint32 length = 0;
    if (!in.U32(&length))
        throw Failure{ExportProblem::Short};
    if (length == kNullString)
        return QString();
    if (length % 2 != 0 || length > quint32(maxBytes))
        throw Failure{problem};
    QByteArray raw;
    if (!in.Take(int(length), &raw))
        throw Failure{ExportProblem::Short};
    QString text;
    for (int i = 0; i < raw.size(); i += 2)
        text += QChar(ushort((quint8(raw[i]) << 8) | quint8(raw[i + 1])));
    return text;
}

// Walks a PNG chunk by chunk up to IEND; returns its bytes and whether its
// header states a small picture.
QByteArray ReadPng(Reader& in, bool* small)
{
    const qint64 start = in.Pos();
    QByteArray png;
    const Reader::Record record(in, &png);
    QByteArray signature;
    if (!in.Take(8, &signature))
        throw Failure{ExportProblem::Short};
    if (signature != kPngSignature)
        throw Failure{ExportProblem::Icon};
    bool first = true;
    for (;;) {
        quint32 length = 0;
        QByteArray type;
        if (!in.U32(&length) || !in.Take(4, &type))
            throw Failure{ExportProblem::Short};
        if (length > quint32(MaxExportPngBytes) || in.Pos() - start + qint64(length) + 4 > MaxExportPngBytes)
            throw Failure{ExportProblem::Icon};
        QByteArray data;
        if (!in.Take(int(length), &data) || !in.Take(4))
            throw Failure{ExportProblem::Short};
        if (first) {
            if (type != "IHDR" || length != 13)
                throw Failure{ExportProblem::Icon};
            const quint32 w = qFromBigEndian<quint32>(data.constData());
            const quint32 h = qFromBigEndian<quint32>(data.constData() + 4);
            *small = w >= 1 && h >= 1 && w <= quint32(MaxExportIconSide) && h <= quint32(MaxExportIconSide);
            first = false;
        }
        if (type == "IEND")
            return png;
    }
}

// The icon record; returns its first small PNG, if any.
QByteArray ReadIcon(Reader& in)
{
    quint32 keyLength = 0;
    if (!in.U32(&keyLength))
        throw Failure{ExportProblem::Short};
    if (keyLength == kNullString)
        return QByteArray();
    QByteArray raw;
    if (keyLength != quint32(kPixmapEngine.size() * 2))
        throw Failure{ExportProblem::Icon};
    if (!in.Take(int(keyLength), &raw))
        throw Failure{ExportProblem::Short};
    QByteArray expected;
    AppendString(expected, kPixmapEngine);
    if (raw != expected.mid(4))
        throw Failure{ExportProblem::Icon};
    quint32 count = 0;
    if (!in.U32(&count))
        throw Failure{ExportProblem::Short};
    if (count > quint32(MaxExportIconEntries))
        throw Failure{ExportProblem::Icon};
    QByteArray firstPng;
    for (quint32 i = 0; i < count; ++i) {
        quint32 marker = 0;
        if (!in.U32(&marker))
            throw Failure{ExportProblem::Short};
        if (marker > 1)
            throw Failure{ExportProblem::Icon};
        if (marker == 1) {
            bool small = false;
            const QByteArray png = ReadPng(in, &small);
            if (i == 0 && small)
                firstPng = png;
        }
        ReadString(in, kMaxFileNameBytes, ExportProblem::Icon); // the stored file name is never used
        quint32 w = 0, h = 0, mode = 0, state = 0;
        if (!in.U32(&w) || !in.U32(&h) || !in.U32(&mode) || !in.U32(&state))
            throw Failure{ExportProblem::Short};
        if (mode > 3 || state > 1)
            throw Failure{ExportProblem::Icon};
    }
    return firstPng;
}

} // namespace

QByteArray WriteMacroExport(const MacroExport& data)
{
    QByteArray out;
    AppendField(out, QByteArray(kTag), kTagBytes);
    AppendField(out, NameField(data.name), kNameBytes);
    AppendField(out, QByteArray::number(data.repeatCode), kRepeatBytes);
    AppendU32(out, quint32(data.items.size()));
    for (const MacroExportItem& item : data.items) {
        AppendString(out, item.text);
        if (item.iconRecord.isEmpty())
            AppendU32(out, kNullString);
        else
            out += item.iconRecord;
        if (!item.text.contains(QLatin1String("ms"))) {
            AppendU32(out, 2);
            out += item.release ? QByteArray("1", 2) : QByteArray("0", 2);
        }
    }
    return out;
}

ExportProblem ReadMacroExport(const QByteArray& bytes, MacroExport* out)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadMacroExport(&buffer, out);
}

namespace {

// One reading of the file from where `file` stands; `out` is changed only when the result is None.
ExportProblem ReadOnce(QIODevice* file, MacroExport* out)
{
    Reader in(file);
    MacroExport data;
    quint32 count = 0;
    try {
        if (ReadField(in, ExportProblem::Tag) != kTag)
            return ExportProblem::Tag;
        const QByteArray name = ReadField(in, ExportProblem::Name);
        data.name = QString::fromUtf8(name);
        if (data.name.toUtf8() != name || CheckMacroName(data.name) != MacroNameProblem::None)
            return ExportProblem::Name;
        const QByteArray repeat = ReadField(in, ExportProblem::Repeat);
        bool digits = !repeat.isEmpty() && repeat.size() <= 3;
        for (const char c : repeat)
            digits = digits && c >= '0' && c <= '9';
        data.repeatCode = digits ? repeat.toInt() : 0;
        if (!IsValidRepeatCode(data.repeatCode))
            return ExportProblem::Repeat;
        if (!in.U32(&count))
            return ExportProblem::Short;
        // Every record takes at least 8 bytes (text length and icon key length).
        if (qint64(count) * 8 > in.Left())
            return ExportProblem::Count;
        for (quint32 i = 0; i < count; ++i) {
            if (i >= quint32(MaxExportItems) && in.Pos() > kMaxScannedBytes)
                break;
            MacroExportItem item;
            item.text = ReadString(in, MaxExportTextBytes, ExportProblem::Item);
            if (!IsMacroText(item.text))
                return ExportProblem::Item;
            QByteArray icon;
            {
                const Reader::Record record(in, &icon);
                item.png = ReadIcon(in);
            }
            if (icon.size() > 4) // a null icon is kept as no record
                item.iconRecord = icon;
            if (!item.text.contains(QLatin1String("ms"))) {
                quint32 length = 0;
                QByteArray action;
                if (!in.U32(&length))
                    return ExportProblem::Short;
                if (length != 2)
                    return ExportProblem::Item;
                if (!in.Take(2, &action))
                    return ExportProblem::Short;
                item.release = action != QByteArray("0", 2);
            }
            if (data.items.size() < MaxExportItems)
                data.items.append(item);
        }
    } catch (const Failure& failure) {
        return failure.problem;
    }
    if (count > quint32(MaxExportItems))
        return ExportProblem::TooManyItems;
    *out = data;
    return ExportProblem::None;
}

// What a reading of the file gave.
struct Reading {
    ExportProblem problem = ExportProblem::None;
    MacroExport data;

    bool operator==(const Reading& o) const
    {
        return problem == o.problem && data.name == o.data.name && data.repeatCode == o.data.repeatCode
               && data.items == o.data.items;
    }
};

} // namespace

// Each reading goes to the last item; a file that changes while it is read is read again.
ExportProblem ReadMacroExport(QIODevice* file, MacroExport* out)
{
    Reading taken;
    const auto readOnce = [file] {
        Reading now;
        now.problem = ReadOnce(file, &now.data);
        return now;
    };
    switch (ReadSteadily(file, readOnce, &taken)) {
    case SteadyRead::Taken: break;
    case SteadyRead::Unreadable: return ExportProblem::Short;
    case SteadyRead::Changed: return ExportProblem::Changed;
    }
    if (taken.problem == ExportProblem::None)
        *out = std::move(taken.data);
    return taken.problem;
}
