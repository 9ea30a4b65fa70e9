// The bookkeeping a firmware update leaves for later runs: the failure record and
// the mouse version in the registry, and the marker file.

#include "TestEnvironment.h"

#include "device/GlobalState.h"
#include "device/UpdateRecords.h"

#include <QFile>
#include <QtTest>

using namespace kvtest;

// Runs the record functions against a registry and user directory that belong to one environment
// object, held as a member and so shared by the tests in this class. Most checks go around the
// functions on one side: a value is written through the API and read raw from the registry, or
// stored raw and read through the API. Because the store outlives a single test, the failure
// record is removed before each one.
class UpdateRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void failInfoIsWrittenAndReadBack();
    void failInfoParts_data();
    void failInfoParts();
    void mouseVersionName();
    void markerIsCreatedEmpty();

private:
    // Reads the registry value directly, so the tests see the exact stored text and not what
    // ReadUpdateFailInfo makes of it.
    QString Stored() const { return m_env.registry.value(g_mouseDriveTestKey, QStringLiteral("UpdateFailInfo")); }
    TestEnvironment m_env{TestEnvironment::ForSession()};
};

void UpdateRecordsTest::init()
{
    RemoveUpdateFailInfo();
}

void UpdateRecordsTest::failInfoIsWrittenAndReadBack()
{
    QVERIFY(!ReadUpdateFailInfo());
    WriteUpdateFailInfo(211, 4, 10, 3);
    // The order is type, receiver class, cid, mid. The class goes in as the number 4 but comes
    // back as text.
    QCOMPARE(Stored(), QStringLiteral("211,4,10,3"));
    const std::optional<UpdateFailRecord> record = ReadUpdateFailInfo();
    QVERIFY(record);
    QCOMPARE(record->type, 211);
    QCOMPARE(record->receiverClass, QStringLiteral("4"));
    QCOMPARE(record->cid, 10);
    QCOMPARE(record->mid, 3);
    RemoveUpdateFailInfo();
    QCOMPARE(Stored(), QString());
    QVERIFY(!ReadUpdateFailInfo());
    RemoveUpdateFailInfo(); // removing what is gone does nothing
    QVERIFY(!ReadUpdateFailInfo());
}

void UpdateRecordsTest::failInfoParts_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("used");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("receiverClass");
    QTest::addColumn<int>("cid");
    QTest::addColumn<int>("mid");
    QTest::newRow("four parts") << "211,4,3,7" << true << 211 << "4" << 3 << 7;
    QTest::newRow("three parts") << "211,4,3" << false << 0 << "" << 0 << 0;
    QTest::newRow("five parts") << "211,4,3,7,1" << false << 0 << "" << 0 << 0;
    // An empty part still counts towards the four, so the class is read as empty text and 3 and 7
    // keep their places.
    QTest::newRow("empty parts are kept") << "210,,3,7" << true << 210 << "" << 3 << 7;
    QTest::newRow("trailing comma makes five") << "210,1,3,7," << false << 0 << "" << 0 << 0;
    QTest::newRow("empty") << "" << false << 0 << "" << 0 << 0;
}

void UpdateRecordsTest::failInfoParts()
{
    QFETCH(QString, stored);
    QFETCH(bool, used);
    // Stored raw, because WriteUpdateFailInfo takes four values and could not produce the
    // malformed rows.
    m_env.registry.setValue(g_mouseDriveTestKey, QStringLiteral("UpdateFailInfo"), stored);
    const std::optional<UpdateFailRecord> record = ReadUpdateFailInfo();
    QCOMPARE(record.has_value(), used);
    // Without a record the optional is empty and must not be dereferenced below.
    if (!used)
        return;
    QTEST(record->type, "type");
    QTEST(record->receiverClass, "receiverClass");
    QTEST(record->cid, "cid");
    QTEST(record->mid, "mid");
}

void UpdateRecordsTest::mouseVersionName()
{
    WriteMouseVersion(QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("v1.06"));
    // The value name is "MouseVer" followed by cid and mid with no separator: 10 and 3 give
    // MouseVer103.
    QCOMPARE(m_env.registry.value(g_mouseDriveTestKey, QStringLiteral("MouseVer103")), QStringLiteral("v1.06"));
}

void UpdateRecordsTest::markerIsCreatedEmpty()
{
    const QString path = m_env.UserDir() + QStringLiteral("/Exception/UpDateLog.txt");
    QCOMPARE(UpdateMarkerPath(), path);
    QVERIFY(TouchUpdateMarker());
    QVERIFY(QFile::exists(path));
    {
        // The inner scope closes the file, so its text is on disk before the second touch has to
        // empty it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("left over");
    }
    QVERIFY(TouchUpdateMarker());
    QCOMPARE(QFileInfo(path).size(), 0);
}

QTEST_MAIN(UpdateRecordsTest)
#include "tst_update_records.moc"
