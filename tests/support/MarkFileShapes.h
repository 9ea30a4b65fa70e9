#pragma once

// Mark files of unsent macros as another program or a hand may lay them out, for the tests and
// benchmarks of their reading: many fields for one macro, on one line or on many lines.

#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <utility>
#include <vector>

// The field of a mark that keeps what the macro's file held, as the page writes it.
inline QByteArray DigestField(const QByteArray& file)
{
    return "saved:" + QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex();
}

// Macro names of 20 letters, `count` of them (at most 59,049), that all have one hash in this
// process's QHash, whatever its seed: the hash of names of one length is, where the processor
// has SSE4.2 and the seed is not 0, a CRC of their UTF-16 bytes, which a change of those bytes
// alters by a value of the change alone, and otherwise h = 31 * h + c over their characters,
// where "A~", "B_" and "C@" weigh the same. Any file can hold such names.
inline QStringList NamesOfOneHash(int count)
{
    const uint seed = uint(qGlobalQHashSeed());
    const auto hash = [seed](const QString& name) { return qHash(name, seed); };
    QStringList names;
    if (hash(QStringLiteral("A~")) == hash(QStringLiteral("B_"))) {
        const std::array<QLatin1String, 3> pairs{QLatin1String("A~"), QLatin1String("B_"), QLatin1String("C@")};
        for (int n = 0; n < count; ++n) {
            QString name;
            for (int rest = n, pair = 0; pair < 10; ++pair, rest /= 3)
                name += pairs[size_t(rest % 3)];
            names << name;
        }
        return names;
    }
    // Letters '@' to 'O': the low four bits of each of the 20 are free, 80 bits. The changes
    // of them that leave the hash as it is are the kernel of an 80 to 32 bit linear map.
    constexpr int Bits = 80;
    using Change = std::bitset<Bits>;
    const auto named = [](const Change& change) {
        QString name(Bits / 4, QLatin1Char('@'));
        for (int bit = 0; bit < Bits; ++bit) {
            if (change[size_t(bit)])
                name[bit / 4] = QChar(name[bit / 4].unicode() ^ (1u << (bit % 4)));
        }
        return name;
    };
    const uint base = hash(named(Change()));
    std::array<std::pair<uint, Change>, 32> pivots{}; // by their highest bit
    std::vector<Change> kernel;
    for (int bit = 0; bit < Bits; ++bit) {
        Change change;
        change.set(size_t(bit));
        uint value = hash(named(change)) ^ base;
        for (int top = 31; top >= 0 && value != 0; --top) {
            if (!(value >> top & 1u))
                continue;
            if (pivots[size_t(top)].first == 0) {
                pivots[size_t(top)] = {value, change};
                break;
            }
            value ^= pivots[size_t(top)].first;
            change ^= pivots[size_t(top)].second;
        }
        if (value == 0)
            kernel.push_back(change);
    }
    for (int n = 0; n < count; ++n) {
        Change change;
        for (size_t k = 0; k < kernel.size() && (n >> k) != 0; ++k) {
            if (n >> k & 1)
                change ^= kernel[k];
        }
        names << named(change);
    }
    return names;
}

// How the fields of one macro's mark, "alpha", are laid out.
enum class MarkFields {
    DigestsOnOneLine,        // digests of files "file 0", "file 1", ... after its name
    LinesWithADigest,        // a line of its name for each of those digests
    NamesOfOneHashOnOneLine, // former names that share one hash after its name
    LinesWithANameOfOneHash, // a line of its name for each of those former names
};

// A mark file of `count` fields of the macro "alpha", laid out as `shape` says.
inline QByteArray MarkFileOf(MarkFields shape, int count)
{
    const bool names = shape == MarkFields::NamesOfOneHashOnOneLine || shape == MarkFields::LinesWithANameOfOneHash;
    const bool lines = shape == MarkFields::LinesWithADigest || shape == MarkFields::LinesWithANameOfOneHash;
    const QStringList formers = names ? NamesOfOneHash(count) : QStringList();
    QByteArray bytes = "alpha";
    for (int i = 0; i < count; ++i) {
        bytes += lines && i > 0 ? "\nalpha\t" : "\t";
        bytes += names ? formers[i].toLatin1() : DigestField("file " + QByteArray::number(i));
    }
    return bytes + '\n';
}
