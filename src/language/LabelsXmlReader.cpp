/*
 * Pulls company records out of an XML file in one forward pass of a QXmlStreamReader that the
 * methods share. ReadDevice checks the root, ReadLabelsXml picks a handler for each child element
 * by name, and only ReadCompanyInfo keeps texts, in g_companyInfo. The handlers keep one contract:
 * they start on an element's start tag and return with the reader one token past its end tag. A
 * reader error makes atEnd() true, which ends the loops.
 */
#include "language/LabelsXmlReader.h"

#include "language/LanguageTables.h"

#include <QFile>

#include <functional>

namespace {

const QStringList& InportFailChildren()
{
    static const QStringList names{QStringLiteral("label"), QStringLiteral("label_1")};
    return names;
}
const QStringList& NewVerChildren()
{
    static const QStringList names{QStringLiteral("label"), QStringLiteral("NoApear")};
    return names;
}
const QStringList& LessThreeChildren()
{
    static const QStringList names{QStringLiteral("label")};
    return names;
}
const QStringList& ScreenInfoChildren()
{
    static const QStringList names{
        QStringLiteral("label"),     QStringLiteral("label_2"),    QStringLiteral("label_3"),
        QStringLiteral("Input"),     QStringLiteral("Output"),     QStringLiteral("Light"),
        QStringLiteral("LightMod"),  QStringLiteral("LightMod1"),  QStringLiteral("LightMod2"),
        QStringLiteral("LightMod3"), QStringLiteral("LightMod4"),  QStringLiteral("LightMod5"),
        QStringLiteral("LightMod6"), QStringLiteral("Bri"),        QStringLiteral("Speed"),
        QStringLiteral("ColorPre"),  QStringLiteral("LightColor"), QStringLiteral("SetColor"),
        QStringLiteral("R"),         QStringLiteral("G"),          QStringLiteral("B")};
    return names;
}
const QStringList& CompanyChildren()
{
    static const QStringList names{QStringLiteral("CompanyName"), QStringLiteral("CompanyNameCn"),
                                   QStringLiteral("CompanyWebcn"), QStringLiteral("CompanyWeben")};
    return names;
}

// Reads the element the reader stands on: the text of every child named in
// `children` goes to `take`; other children are skipped whole.
void ReadNamedChildren(QXmlStreamReader& reader, const QStringList& children,
                       const std::function<void(const QString& name, const QString& text)>& take,
                       const std::function<void()>& skip)
{
    // Leaves the parent's start tag, so that an end tag seen at the top of the loop is the
    // parent's own.
    reader.readNext();
    while (!reader.atEnd()) {
        if (reader.isEndElement()) {
            reader.readNext();
            return;
        }
        if (reader.isStartElement()) {
            const QString name = reader.name().toString();
            if (children.contains(name)) {
                // readElementText stops on the child's end tag, and raises an error if the child
                // holds elements of its own.
                const QString text = reader.readElementText();
                take(name, text);
                // Steps over the child's end tag; left in place, the next pass would take it for
                // the parent's end and return with the remaining children unread. After an error
                // there is no end tag to pass.
                if (reader.isEndElement())
                    reader.readNext();
            } else {
                skip();
            }
        } else {
            reader.readNext();
        }
    }
}

} // namespace

void LabelsXmlReader::ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    ReadDevice(&file);
    file.close();
}

void LabelsXmlReader::ReadDevice(QIODevice* device)
{
    labelsReader_.setDevice(device);
    labelsReader_.readNext();
    while (!labelsReader_.atEnd()) {
        if (labelsReader_.isStartElement()) {
            // Another root name raises an error, which makes atEnd() true and ends the loop;
            // without it the reader would stand on the same start tag forever.
            if (labelsReader_.name() == QLatin1String("Profile"))
                ReadLabelsXml();
            else
                labelsReader_.raiseError(QStringLiteral("Not a labels file"));
        } else {
            labelsReader_.readNext();
        }
    }
}

void LabelsXmlReader::ReadLabelsXml()
{
    labelsReader_.readNext();
    while (!labelsReader_.atEnd()) {
        // Child elements are consumed whole by their handlers, so an end tag met here closes
        // Profile itself.
        if (labelsReader_.isEndElement()) {
            labelsReader_.readNext();
            return;
        }
        if (!labelsReader_.isStartElement()) {
            labelsReader_.readNext();
            continue;
        }
        const QString name = labelsReader_.name().toString();
        if (name == QLatin1String("InportFail"))
            ReadDiscardedLabels(InportFailChildren());
        else if (name == QLatin1String("NewVer"))
            ReadDiscardedLabels(NewVerChildren());
        else if (name == QLatin1String("LessThree"))
            ReadDiscardedLabels(LessThreeChildren());
        else if (name == QLatin1String("ScreenInfo"))
            ReadDiscardedLabels(ScreenInfoChildren());
        else if (name == QLatin1String("English"))
            ReadCompanyInfo();
        else
            SkipUnknownElement(); // the per-window elements (DialogChange, Match, ...) and any other name
    }
}

void LabelsXmlReader::ReadCompanyInfo()
{
    // Local to the call, so each English element starts with an empty record. Texts are added in
    // file order, and the record is copied to g_companyInfo when CompanyWeben arrives; without
    // that child nothing is added.
    QStringList record;
    ReadNamedChildren(
        labelsReader_, CompanyChildren(),
        [&record](const QString& name, const QString& text) {
            record << text;
            if (name == QLatin1String("CompanyWeben"))
                g_companyInfo.append(record); // every text taken so far in this element
        },
        [this] { SkipUnknownElement(); });
}

void LabelsXmlReader::ReadDiscardedLabels(const QStringList& children)
{
    // The empty taker drops the texts, but the element still has to be read to bring the reader
    // past it.
    ReadNamedChildren(
        labelsReader_, children, [](const QString&, const QString&) {}, [this] { SkipUnknownElement(); });
}

// Skips the element the reader stands on with everything inside it. It counts the
// open elements instead of calling itself, so a damaged file nested a million
// levels deep is skipped like any other, without running out of stack.
void LabelsXmlReader::SkipUnknownElement()
{
    // With b nested in a, depth starts at 1, is 2 after b's start, 1 after its end and 0 after a's
    // end, when the reader has already moved past a.
    qint64 depth = 1;
    labelsReader_.readNext();
    while (!labelsReader_.atEnd()) {
        if (labelsReader_.isEndElement()) {
            labelsReader_.readNext();
            if (--depth == 0)
                return;
        } else {
            if (labelsReader_.isStartElement())
                ++depth;
            labelsReader_.readNext();
        }
    }
}
