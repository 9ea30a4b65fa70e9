// Company records read from Net.xml.

#include "language/LabelsXmlReader.h"
#include "language/LanguageTables.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using Records = QVector<QStringList>;
// Lets the record list be a test data column and be fetched by type. It stands outside the unnamed
// namespace because the macro specialises a global Qt template.
Q_DECLARE_METATYPE(Records)

namespace {
// One complete company element, whose tag is English. The rows join it into larger documents, so
// its texts must stay in step with kRecord.
const char* const kCompany =
    "<English><CompanyName>Name</CompanyName><CompanyNameCn>CnName</CompanyNameCn>"
    "<CompanyWebcn>https://cn.example</CompanyWebcn><CompanyWeben>https://en.example</CompanyWeben></English>";
// The texts in the order in which the element holds them.
const QStringList kRecord{"Name", "CnName", "https://cn.example", "https://en.example"};
} // namespace

class LanguageLabelsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a document with the whole list of records expected from it, so an extra
    // record fails just like a lost one.
    void records_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<Records>("records");
        const QByteArray company(kCompany);

        QTest::newRow("one company element")
            << "<?xml version=\"1.0\"?><Profile>" + company + "</Profile>" << Records{kRecord};
        // The skipped element holds a CompanyWeben of its own. If the reader went into it, a false
        // record could appear before the real one.
        QTest::newRow("a window element with children is skipped whole")
            << "<Profile><Match><label>x</label><CompanyWeben>no</CompanyWeben></Match>" + company + "</Profile>"
            << Records{kRecord};
        QTest::newRow("two company elements, two records")
            << "<Profile>" + company + company + "</Profile>" << Records{kRecord, kRecord};
        // The company element is complete here, so the empty result comes from the root name
        // alone.
        QTest::newRow("a root other than Profile") << "<Labels>" + company + "</Labels>" << Records{};
        QTest::newRow("discarded label elements are read and dropped")
            << "<Profile><InportFail><label>a</label><label_1>b</label_1></InportFail>"
               "<NewVer><label>c</label><NoApear>d</NoApear><Other><x/></Other></NewVer>"
               "<LessThree><label>e</label></LessThree>"
               "<ScreenInfo><label>f</label><R>1</R><G>2</G><B>3</B></ScreenInfo>"
                   + company + "</Profile>"
            << Records{kRecord};
        // The record has two texts, not four: absent fields leave no empty places, so a text's
        // position depends on which fields are present.
        QTest::newRow("unknown children of the company element are skipped") << QByteArray(
            "<Profile><English><CompanyName>N</CompanyName><Logo><a>1</a></Logo>"
            "<CompanyWeben>https://w.example</CompanyWeben></English></Profile>")
                                                                             << Records{{"N", "https://w.example"}};
        // CompanyWeben is what completes a record; a name alone is not kept.
        QTest::newRow("no CompanyWeben, no record")
            << QByteArray("<Profile><English><CompanyName>N</CompanyName></English></Profile>") << Records{};
        // The end tag does not match the open CompanyName, which is a fatal XML error. The record
        // finished before it must survive, and the half-read one must not appear.
        QTest::newRow("records before a fault stay")
            << "<Profile>" + company + "<English><CompanyName>broken</English></Profile>" << Records{kRecord};
        QTest::newRow("not XML at all") << QByteArray("{\"json\": true}") << Records{};
        QTest::newRow("empty file") << QByteArray() << Records{};
        // A damaged install: an unknown element nested far deeper than any stack holds.
        const int depth = 1000000;
        // Skipping has to work without one recursive call per level, or the stack would overflow.
        // The company element comes afterwards to prove that the skip stopped at the right end
        // tag.
        QTest::newRow("an unknown element nested a million deep is skipped")
            << "<Profile><Deep>" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth) + "</Deep>"
                   + company + "</Profile>"
            << Records{kRecord};
        const int shallower = depth / 10;
        // The same demand at 100000 levels, but with a company element open: the fields after the
        // skipped child must still join its record.
        QTest::newRow("deep nesting inside the company element")
            << "<Profile><English><Logo>" + QByteArray("<a>").repeated(shallower)
                   + QByteArray("</a>").repeated(shallower)
                   + "</Logo><CompanyName>N</CompanyName><CompanyWeben>W</CompanyWeben></English></Profile>"
            << Records{{"N", "W"}};
        // No end tag ever comes, so a skip loop that waits only for the matching one would never
        // finish.
        QTest::newRow("deep nesting that never closes stops at the end of the file")
            << "<Profile>" + company + "<Deep>" + QByteArray("<a>").repeated(shallower) << Records{kRecord};
    }

    void records()
    {
        QFETCH(QByteArray, xml);
        QFETCH(Records, records);
        // The list is global and the rows share it, so records from the row before would otherwise
        // be counted here.
        g_companyInfo.clear();
        // The buffer works on the local array without copying it, so the array has to outlive the
        // buffer.
        QBuffer buffer(&xml);
        QVERIFY(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
        LabelsXmlReader().ReadDevice(&buffer);
        QCOMPARE(g_companyInfo, records);
    }

    void missing_file_reads_nothing()
    {
        QTemporaryDir dir;
        // Cleared first, so that an empty list afterwards says something about this call and not
        // about the order of the tests.
        g_companyInfo.clear();
        LabelsXmlReader().ReadFile(dir.filePath("Net.xml"));
        QVERIFY(g_companyInfo.isEmpty());
    }
};

QTEST_GUILESS_MAIN(LanguageLabelsTest)
#include "tst_language_labels.moc"
