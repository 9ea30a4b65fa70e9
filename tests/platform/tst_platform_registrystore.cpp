// The registry store on Linux: an INI file with one group per key path.

#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {
const QString kTestKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\KV390X\\KV390X\\Mouse Drive Test");
const QString kOldKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\KV390X\\KV390X\\KV390X");
} // namespace

class TstPlatformRegistryStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void roundTripOfBothKeys();
    void missingAndRemovedValuesReadEmpty();
    void writeOnAnotherThreadIsSeen();
    void unquotedListReadsJoined();
    void productionInstanceAndDouble();

private:
    QScopedPointer<QTemporaryDir> m_dir;
    QString m_file;
};

void TstPlatformRegistryStore::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath(QStringLiteral("registry.ini"));
}

void TstPlatformRegistryStore::roundTripOfBothKeys()
{
    platform::IniRegistryStore store(m_file);
    store.setValue(kTestKey, "MouseVer103", "v1.05");
    store.setValue(kTestKey, "UpdateFailInfo", "0,1,10,3");
    store.setValue(kOldKey, "LanguageIndex", "2");
    QCOMPARE(store.value(kTestKey, "MouseVer103"), QStringLiteral("v1.05"));
    QCOMPARE(store.value(kTestKey, "UpdateFailInfo"), QStringLiteral("0,1,10,3"));
    QCOMPARE(store.value(kOldKey, "LanguageIndex"), QStringLiteral("2"));

    QFile file(m_file);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains("[HKEY_CURRENT_USER.Software.KV390X.KV390X.Mouse%20Drive%20Test]"), text.constData());
    QVERIFY(text.contains("[HKEY_CURRENT_USER.Software.KV390X.KV390X.KV390X]"));
    QCOMPARE(platform::IniRegistryStore(m_file).value(kTestKey, "MouseVer103"), QStringLiteral("v1.05"));
}

void TstPlatformRegistryStore::missingAndRemovedValuesReadEmpty()
{
    platform::IniRegistryStore store(m_file);
    QCOMPARE(store.value(kTestKey, "UpdateFailInfo"), QString());
    store.remove(kTestKey, "UpdateFailInfo");
    store.setValue(kTestKey, "UpdateFailInfo", "1,4,10,3");
    store.remove(kTestKey, "UpdateFailInfo");
    QCOMPARE(store.value(kTestKey, "UpdateFailInfo"), QString());
    QCOMPARE(platform::IniRegistryStore(m_file).value(kTestKey, "UpdateFailInfo"), QString());
}

void TstPlatformRegistryStore::writeOnAnotherThreadIsSeen()
{
    platform::IniRegistryStore store(m_file);
    QCOMPARE(store.value(kTestKey, "MouseVer103"), QString());
    QScopedPointer<QThread> writer(QThread::create([&store] { store.setValue(kTestKey, "MouseVer103", "v1.06"); }));
    writer->start();
    QVERIFY(writer->wait(5000));
    QCOMPARE(store.value(kTestKey, "MouseVer103"), QStringLiteral("v1.06"));
}

void TstPlatformRegistryStore::unquotedListReadsJoined()
{
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[HKEY_CURRENT_USER.Software.KV390X.KV390X.Mouse%20Drive%20Test]\nUpdateFailInfo=0,1,10,3\n");
    file.close();
    QCOMPARE(platform::IniRegistryStore(m_file).value(kTestKey, "UpdateFailInfo"), QStringLiteral("0,1,10,3"));
}

void TstPlatformRegistryStore::productionInstanceAndDouble()
{
    platform::MemoryRegistryStore memory;
    platform::RegistryStore::setInstanceForTesting(&memory);
    platform::RegistryStore::instance().setValue(kTestKey, "MouseVer103", "v2.00");
    QCOMPARE(memory.value(kTestKey, "MouseVer103"), QStringLiteral("v2.00"));
    platform::RegistryStore::setInstanceForTesting(nullptr);
    QVERIFY(&platform::RegistryStore::instance() != &memory);
    QCOMPARE(platform::RegistryStore::instance().value(kTestKey, "NoSuchValue"), QString());
}

QTEST_GUILESS_MAIN(TstPlatformRegistryStore)
#include "tst_platform_registrystore.moc"
