// Start with the system through the program's window, as a user ticks it on the settings
// page: the box, the stored choice and the autostart entry agree, also after a restart. Where
// no entry can stand (a file in the autostart folder's place) the box unticks as asked. The
// user's own link in the entry's place is removed or replaced, wherever it leads.

#include "AutoStartRun.h"

using namespace autostartrun;

class TstE2eAutoStart : public QObject, public AutoStartRun {
    Q_OBJECT
private slots:
    void initTestCase() { NameTheProgram(); }
    void cleanup() { EndRun(); }
    void boxAndEntryAgreeAfterARestart();
    void untickedWhereNoEntryCanStand();
    void usersOwnLinkInTheEntrysPlace_data();
    void usersOwnLinkInTheEntrysPlace();
};

// Ticked: the entry is written and the box is ticked after a restart; cleared: both go.
void TstE2eAutoStart::boxAndEntryAgreeAfterARestart()
{
    QTemporaryDir dir;
    const AutostartPlaces at{QDir(dir.path())};
    QVERIFY(StartWith(at));
    QCheckBox* box = ShowBox(run_);
    QVERIFY(!box->isChecked());
    QCOMPARE(Tick(box), QString());
    QVERIFY(box->isChecked());
    QVERIFY(Read(at.Entry()).contains("Exec="));
    QVERIFY(run_.StartAgain());
    box = ShowBox(run_);
    QVERIFY(box->isChecked());
    QCOMPARE(Tick(box), QString());
    QVERIFY(!box->isChecked());
    QVERIFY(!QFileInfo::exists(at.Entry()));
    QVERIFY(run_.StartAgain());
    QVERIFY(!ShowBox(run_)->isChecked());
}

// A file of the user's stands where the autostart folder would be: no entry can stand there.
// Unticked, the choice is kept as the user gives it, without a notice, also after a restart;
// ticked, the entry cannot be written: the box goes back and the notice says so. The file is
// left as it is.
void TstE2eAutoStart::untickedWhereNoEntryCanStand()
{
    QTemporaryDir dir;
    const AutostartPlaces at{QDir(dir.path())};
    QFile file(at.Autostart());
    QVERIFY(kvtest::MakeFolder(at.Config(), 0700) && file.open(QIODevice::WriteOnly)
            && file.write(UsersNotes) == UsersNotes.size());
    file.close();
    const QMap<QString, QString> before = kvtest::FolderTree(dir.path());
    QVERIFY(StartWith(at, StoredOn));

    QCheckBox* box = ShowBox(run_);
    QVERIFY(box->isChecked());
    QCOMPARE(Tick(box), QString());
    QVERIFY(!box->isChecked());
    QCOMPARE(StoredChoice(), QStringLiteral("0"));
    QVERIFY(run_.StartAgain());
    box = ShowBox(run_);
    QVERIFY(!box->isChecked());
    QCOMPARE(Tick(box), SettingsText("AutoStartFailed"));
    QVERIFY(!box->isChecked());
    QCOMPARE(StoredChoice(), QStringLiteral("0"));
    QCOMPARE(kvtest::FolderTree(dir.path()), before);
}

void TstE2eAutoStart::usersOwnLinkInTheEntrysPlace_data()
{
    QTest::addColumn<AutostartLayout>("layout");
    QTest::addColumn<bool>("needsRoot");
    QTest::addColumn<bool>("storedOn");
    kvtest::AddUsersOwnLinkLayouts([](const char* name, bool needsRoot, AutostartLayout layout) {
        QTest::addRow("%s, unticked", name) << layout << needsRoot << true;
        QTest::addRow("%s, ticked", name) << layout << needsRoot << false;
    });
}

// The user's own link stands in the entry's place, leading where others may change what it
// holds: unticked, the link goes without a notice and the untick is kept, also after a restart;
// ticked, the entry takes the link's place. What the link led to is untouched either way.
void TstE2eAutoStart::usersOwnLinkInTheEntrysPlace()
{
    QFETCH(AutostartLayout, layout);
    QFETCH(bool, needsRoot);
    QFETCH(bool, storedOn);
    if (needsRoot && ::geteuid() != 0)
        QSKIP("only the superuser can give an entry to another user");
    QTemporaryDir dir;
    const AutostartPlaces at{QDir(dir.path())};
    QVERIFY(layout(at));
    const auto elsewhere = [&at, &dir] { return kvtest::FolderTreeBut(dir.path(), at.Entry()); };
    const QMap<QString, QString> before = elsewhere();
    QVERIFY(StartWith(at, [storedOn] { return !storedOn || StoredOn(); }));

    QCheckBox* box = ShowBox(run_);
    QCOMPARE(box->isChecked(), storedOn);
    QCOMPARE(Tick(box), QString());
    QCOMPARE(box->isChecked(), !storedOn);
    QCOMPARE(StoredChoice(), storedOn ? QStringLiteral("0") : QStringLiteral("1"));
    QVERIFY(!QFileInfo(at.Entry()).isSymLink());
    QCOMPARE(QFileInfo::exists(at.Entry()), !storedOn);
    QCOMPARE(elsewhere(), before);
    QVERIFY(run_.StartAgain());
    QCOMPARE(ShowBox(run_)->isChecked(), !storedOn);
    QCOMPARE(QFileInfo::exists(at.Entry()), !storedOn);
    QCOMPARE(elsewhere(), before);
}

QTEST_MAIN(TstE2eAutoStart)
#include "tst_e2e_autostart.moc"
