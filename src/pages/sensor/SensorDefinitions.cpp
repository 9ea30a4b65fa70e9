/*
 * Turns the text of driver_sensor.h into a name/value table, feature lists and a list of problems,
 * and answers DPI questions from such a table. The bytes are cut at line feeds and passed one line
 * at a time to a single Reader, which sorts each line by its number of space-separated tokens. The
 * line feed stays on the line because the grammar takes it as proof that the line is whole.
 * Loading appends to two global vectors, so a second load adds the entries again and the forward
 * searches still meet the first copies first.
 */
#include "SensorDefinitions.h"

#include "device/GlobalState.h"
#include "platform/AppPaths.h"

#include <QDebug>
#include <QFile>

#include <algorithm>

namespace {

const QString kDefine = QStringLiteral("#define");

// Blanks around the digits are ignored; anything else that is not a number reads 0.
int ReadNumber(const QString& text, int base, bool* ok)
{
    return text.trimmed().toInt(ok, base);
}

// A failed conversion yields 0 and the caller stores that 0, so the entry keeps its place in the
// table and the problem list names the line. Text such as "12ab" fails, and so does a number
// outside the int range.
int ReadValue(const QString& text, int base, const QString& line, QStringList& problems)
{
    bool ok = false;
    const int value = ReadNumber(text, base, &ok);
    if (!ok)
        problems << QStringLiteral("not a number, read as 0: %1").arg(line.trimmed());
    return value;
}

// The 0x mark selects base 16, so "0x1F" reads 31. A leading zero means nothing special: "010"
// reads 10.
int BaseOf(const QString& text)
{
    return text.contains(QLatin1String("0x")) ? 16 : 10;
}

// The returned position is later used as the index into Lists, which Has() indexes by
// SensorFeature. The key array and the enum must therefore keep the same order.
int FeatureOf(const QString& token)
{
    for (size_t k = 0; k < kSensorFeatureKeys.size(); ++k) {
        if (token.contains(QLatin1String(kSensorFeatureKeys[k])))
            return static_cast<int>(k);
    }
    return -1;
}

class Reader {
public:
    SensorDefinitions result;

    void Line(const QString& line)
    {
        // Tabs are not split here, so "#define NAME\t5\n" gives two tokens, the second holding
        // name, tab, value and line feed. An empty line is one token and is passed over without a
        // problem.
        const QStringList tokens = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (tokens.size() == 2)
            TwoTokens(line, tokens);
        else if (tokens.size() == 3)
            ThreeTokens(line, tokens);
        else if (!tokens.isEmpty() && tokens[0].startsWith(kDefine))
            Skip(line, QStringLiteral("not a definition"));
    }

private:
    // Names and values are paired by position alone, so both lists have to grow together.
    void Append(const QString& name, int value)
    {
        result.Names << name;
        result.Values << value;
    }
    void Skip(const QString& line, const QString& why)
    {
        result.Problems << QStringLiteral("%1, skipped: %2").arg(why, line.trimmed());
    }

    void TwoTokens(const QString& line, const QStringList& tokens)
    {
        const QStringList pieces = tokens[1].split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        // Features are looked for before the first token is checked, so such a line never reaches
        // the define table. A later line for the same feature replaces the earlier list.
        const int feature = FeatureOf(tokens[1]);
        if (feature >= 0) {
            if (pieces.size() < 2)
                return Skip(line, QStringLiteral("feature without a list"));
            result.Features.Lists[static_cast<size_t>(feature)] = QString(pieces[1]).remove(QLatin1Char('\n'));
            return;
        }
        if (tokens[0] != kDefine)
            return;
        if (pieces.size() < 2)
            return Skip(line, QStringLiteral("definition without a value"));
        QString value = pieces[1];
        // Without its line feed a value may be half a number, "80" left of "800" for instance, so
        // it is reported and not stored.
        if (!value.contains(QLatin1Char('\n')))
            return Skip(line, QStringLiteral("last line cut short"));
        value.remove(QLatin1Char('\n'));
        Append(pieces[0], ReadValue(value, BaseOf(value), line, result.Problems));
    }

    void ThreeTokens(const QString& line, const QStringList& tokens)
    {
        // The third token ends the line, so it can lack both marks only on a last line that has no
        // line feed.
        if (!tokens[2].contains(QLatin1String("//")) && !tokens[2].contains(QLatin1Char('\n'))) {
            if (tokens[0].startsWith(kDefine))
                Skip(line, QStringLiteral("not a definition"));
            return;
        }
        const QStringList pieces = tokens[1].split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        if (pieces.size() == 2) {
            // A value followed by a comment is read as decimal.
            Append(pieces[0], ReadValue(pieces[1], 10, line, result.Problems));
        } else if (pieces.size() == 1) {
            // The third token is the value, or a comment that reads 0.
            bool ok = false;
            // "#define NAME 0x0A\n" arrives here and stores 10. The ok flag is ignored, so a
            // comment in this place stores 0 without adding a problem, unlike ReadValue.
            Append(pieces[0], ReadNumber(tokens[2], BaseOf(tokens[2]), &ok));
        } else if (tokens[0].startsWith(kDefine)) {
            Skip(line, QStringLiteral("not a definition"));
        }
    }
};

} // namespace

SensorDefinitions ParseSensorDefinitions(const QByteArray& bytes)
{
    Reader reader;
    if (bytes.isEmpty()) {
        reader.result.Problems << QStringLiteral("the file is empty");
        return reader.result;
    }
    int start = 0;
    while (start < bytes.size()) {
        const int end = bytes.indexOf('\n', start);
        // Steps past the line feed so that it stays part of the line. The last line runs to the
        // end of the bytes.
        const int next = end < 0 ? bytes.size() : end + 1;
        QByteArray line = bytes.mid(start, next - start);
        // Read as text: a carriage return before the line feed is dropped.
        if (line.endsWith("\r\n"))
            line.remove(line.size() - 2, 1);
        const QString text = QString::fromUtf8(line.constData(), line.size());
        const bool cutShort = end < 0 && !text.trimmed().isEmpty();
        // State before the line, to tell afterwards whether the reader did anything with it. Names
        // and problems only grow, so their sizes are enough; a feature list is replaced in place
        // and has to be compared by content.
        const int names = reader.result.Names.size();
        const int problems = reader.result.Problems.size();
        const auto lists = reader.result.Features.Lists;
        reader.Line(text);
        // A file that ends inside a line the reader did not take was cut short.
        if (cutShort && reader.result.Names.size() == names && reader.result.Problems.size() == problems
            && reader.result.Features.Lists == lists)
            reader.result.Problems << QStringLiteral("last line cut short, skipped: %1").arg(text.trimmed());
        start = next;
    }
    return reader.result;
}

SensorDefinitions ReadSensorDefinitions(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SensorDefinitions none;
        none.Problems << QStringLiteral("cannot be read: %1").arg(file.errorString());
        return none;
    }
    return ParseSensorDefinitions(file.readAll());
}

SensorFeatureModels LoadSensorDefinitions()
{
    const QString path = platform::AppPaths::appDir() + QStringLiteral("/driver_sensor.h");
    const SensorDefinitions read = ReadSensorDefinitions(path);
    // Both vectors are extended from one result with equal lengths, which keeps the global names
    // and values aligned.
    g_sensorDefineNames << read.Names;
    g_sensorDefineValues << read.Values;
    if (!read.Problems.isEmpty()) {
        qWarning().noquote() << QStringLiteral(
                                    "%1: %2 line(s) not understood, the models' built-in DPI formulas "
                                    "and features stand in for them: %3")
                                    .arg(path)
                                    .arg(read.Problems.size())
                                    .arg(read.Problems.join(QStringLiteral("; ")));
    }
    return read.Features;
}

DefineTableView GlobalDefineTable()
{
    // The view holds references to the global vectors, so entries appended later show through it.
    return {g_sensorDefineNames, g_sensorDefineValues};
}

namespace {
QString DpiPrefix(const QString& model)
{
    return QStringLiteral("SENSOR_") + model + QStringLiteral("_DPI");
}
} // namespace

bool ModelHasDpiEntries(const DefineTableView& table, const QString& model)
{
    const QString prefix = DpiPrefix(model);
    for (const QString& name : table.Names) {
        if (name.contains(prefix))
            return true;
    }
    return false;
}

std::optional<int> LookupDpiCode(const DefineTableView& table, const QString& model, int dpi)
{
    const QString wanted = DpiPrefix(model) + QLatin1Char('_') + QString::number(dpi);
    // The whole name must match, so asking for 800 does not find an entry for 8000. Of duplicate
    // names the first one counts.
    const int k = table.Names.indexOf(wanted);
    if (k < 0 || k >= table.Values.size())
        return std::nullopt;
    return table.Values[k];
}

std::optional<DpiOfCode> LookupDpiOfCode(const DefineTableView& table, const QString& model, int code, int start)
{
    const QString prefix = DpiPrefix(model);
    const int size = std::min(table.Names.size(), table.Values.size());
    for (int k = std::max(start, 0); k < size; ++k) {
        const QString& name = table.Names[k];
        if (table.Values[k] != code || !name.contains(prefix))
            continue;
        // The DPI is written two characters after the first capital I ("_DPI_<dpi>").
        return DpiOfCode{k, name.mid(name.indexOf(QLatin1Char('I')) + 2).trimmed().toInt()};
    }
    return std::nullopt;
}
