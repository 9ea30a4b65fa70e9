// The notice of a refused per-user folder, or of an entry another user placed in it, fits
// its 300 × 140 frame in every language, on a desktop at 96 dpi as offscreen: its cause
// and remedy whole, in the type size of the other notices, the path elided in the middle
// to one line that keeps its start and the folder's or entry's name, the whole path in
// the line's tooltip. KV_NOTICE_SHOTS names a folder for pictures of each row.

#include "TestEnvironment.h"

#include "device/GlobalState.h"
#include "language/LanguageTables.h"
#include "platform/AppPaths.h"
#include "widgets/UpDateWarning.h"
#include "widgets/UserFolderNotice.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QtTest>

using namespace kvtest;

Q_DECLARE_METATYPE(platform::UserRootRefusal)

// 80 characters, the folder's own name last.
const QString LongPath = QStringLiteral(
    "/home/a-rather-long-user-name/synchronised/settings-of-this-machine/share/KV390X");
// 80 characters, an entry of the folder last.
const QString LongEntry = QStringLiteral(
    "/home/a-rather-long-user-name/synchronised/settings-of-th/share/KV390X/Macro.ini");

class TstWidgetsUserFolderNotice : public QObject {
    Q_OBJECT
private slots:
    void causeRemedyAndFolderFit_data();
    void causeRemedyAndFolderFit();
    void everyEntryNamed();
};

void TstWidgetsUserFolderNotice::causeRemedyAndFolderFit_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<platform::UserRootRefusal>("refusal");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("ending"); // what the elided line keeps at its end
    for (int language : {0, 1, 2}) {
        QTest::addRow("language %d, another owner", language)
            << language << platform::UserRootRefusal::OtherOwner << QStringLiteral("UserFolderOtherOwner") << LongPath
            << QStringLiteral("/share/KV390X");
        QTest::addRow("language %d, open parent", language)
            << language << platform::UserRootRefusal::OpenParent << QStringLiteral("UserFolderOpenParent") << LongPath
            << QStringLiteral("/share/KV390X");
        QTest::addRow("language %d, another user's entry", language)
            << language << platform::UserRootRefusal::None << QStringLiteral("UserFolderForeignEntry") << LongEntry
            << QStringLiteral("/KV390X/Macro.ini");
    }
}

void TstWidgetsUserFolderNotice::causeRemedyAndFolderFit()
{
    QFETCH(int, language);
    QFETCH(platform::UserRootRefusal, refusal);
    QFETCH(QString, key);
    QFETCH(QString, path);
    QFETCH(QString, ending);
    QCOMPARE(path.size(), 80);
    TestEnvironment env(TestEnvironment::ForHome());
    g_languageIndex = language;
    UserFolderNotice notice;
    if (refusal == platform::UserRootRefusal::None)
        notice.SetEntries({platform::UserFolderEntry{path, path, platform::UserRootRefusal::OtherOwner}});
    else
        notice.SetFolder(path, refusal);
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));

    auto* text = notice.findChild<QLabel*>(QStringLiteral("label"));
    auto* line = notice.findChild<QLabel*>(QStringLiteral("PathLabel"));
    auto* ok = notice.findChild<QAbstractButton*>(QStringLiteral("NewHong"));
    QVERIFY(text && line && ok);
    // The type of every other notice, the path's line included.
    UpDateWarning other;
    const auto* otherText = other.findChild<QLabel*>(QStringLiteral("label"));
    QVERIFY(otherText);
    QCOMPARE(text->font().pointSizeF(), otherText->font().pointSizeF());
    QCOMPARE(line->font().pointSizeF(), otherText->font().pointSizeF());
    // The cause and the remedy, every line of them inside the text's box.
    QCOMPARE(text->text(), LanguageText(g_langMouseHome, language, key));
    QVERIFY(!text->text().isEmpty());
    QVERIFY2(text->heightForWidth(text->contentsRect().width()) <= text->contentsRect().height(),
             qPrintable(QStringLiteral("%1 px of text in %2 px")
                            .arg(text->heightForWidth(text->contentsRect().width()))
                            .arg(text->contentsRect().height())));
    // The folder: one line, its start and its name, the whole path in the tooltip.
    const QString shown = line->text();
    QVERIFY2(shown.contains(QChar(0x2026)) && shown.startsWith(QStringLiteral("/home/")) && shown.endsWith(ending),
             qPrintable(shown));
    QVERIFY(line->fontMetrics().horizontalAdvance(shown) <= line->contentsRect().width());
    QVERIFY(line->fontMetrics().height() <= line->contentsRect().height());
    QCOMPARE(line->toolTip(), path);
    // Inside the notice, one below the other.
    const QRect frame = notice.rect();
    for (QWidget* part : {static_cast<QWidget*>(text), static_cast<QWidget*>(line), static_cast<QWidget*>(ok)})
        QVERIFY(frame.contains(QRect(part->mapTo(&notice, QPoint()), part->size())));
    QVERIFY(text->geometry().bottom() < line->geometry().top());
    QVERIFY(line->geometry().bottom() < ok->geometry().top());

    const QString shots = qEnvironmentVariable("KV_NOTICE_SHOTS");
    if (!shots.isEmpty())
        QVERIFY(notice.grab().save(QDir(shots).filePath(QStringLiteral("notice-%1-%2.png").arg(language).arg(key))));
}

// Every entry to fix is named, each once, one a line in the tooltip, the line ending with the
// last; the text is the first entry's cause.
void TstWidgetsUserFolderNotice::everyEntryNamed()
{
    TestEnvironment env(TestEnvironment::ForHome());
    g_languageIndex = 2;
    const QString root = QStringLiteral("/home/user/.local/share/KV390X");
    UserFolderNotice notice;
    notice.SetEntries({{root + QStringLiteral("/usersetting"), QStringLiteral("/home/user/shared"),
                        platform::UserRootRefusal::OpenParent},
                       {root + QStringLiteral("/Macro.ini"), root + QStringLiteral("/Macro.ini"),
                        platform::UserRootRefusal::OtherOwner},
                       {root + QStringLiteral("/Saving"), QStringLiteral("/home/user/shared"),
                        platform::UserRootRefusal::OpenParent}});
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    auto* text = notice.findChild<QLabel*>(QStringLiteral("label"));
    auto* line = notice.findChild<QLabel*>(QStringLiteral("PathLabel"));
    QVERIFY(text && line);
    QCOMPARE(text->text(), LanguageText(g_langMouseHome, 2, QStringLiteral("UserFolderOpenParent")));
    QCOMPARE(line->toolTip(), QStringLiteral("/home/user/shared\n") + root + QStringLiteral("/Macro.ini"));
    QVERIFY2(line->text().endsWith(QStringLiteral("/Macro.ini")), qPrintable(line->text()));
    QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->contentsRect().width());
}

QTEST_MAIN(TstWidgetsUserFolderNotice)
#include "tst_widgets_userfoldernotice.moc"
