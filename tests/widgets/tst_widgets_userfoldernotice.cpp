// The notice of a refused per-user folder, or of entries found in it that are not used, in
// every language, on a desktop at 96 dpi as offscreen: its cause and what helps whole, in the
// type size of the other notices, and every folder or entry to fix whole, one a line, wrapped
// where it is wider than the notice, which grows to hold them (from its 300 x 140); past 16
// lines the list scrolls, every path whole beside its scroll bar. Entries of several causes go
// to one notice each. KV_NOTICE_SHOTS names a folder for pictures of each row.

#include "TestEnvironment.h"

#include "device/GlobalState.h"
#include "language/LanguageTables.h"
#include "platform/AppPaths.h"
#include "widgets/UpDateWarning.h"
#include "widgets/UserFolderNotice.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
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
    void entriesGoByCause();
    void aPathGivenItsOwnWidthStaysOnOneLine_data();
    void aPathGivenItsOwnWidthStaysOnOneLine();
    void moreEntriesThanTheListShowsEachWhole_data();
    void moreEntriesThanTheListShowsEachWhole();
};

namespace {

// Whether the notice shows its text, its paths and its button whole, one below the other, inside it.
void CheckLayout(UserFolderNotice& notice)
{
    auto* text = notice.findChild<QLabel*>(QStringLiteral("label"));
    auto* list = notice.findChild<QTextEdit*>(QStringLiteral("PathList"));
    auto* ok = notice.findChild<QAbstractButton*>(QStringLiteral("NewHong"));
    QVERIFY(text && list && ok);
    QVERIFY2(text->heightForWidth(text->contentsRect().width()) <= text->contentsRect().height(),
             qPrintable(QStringLiteral("%1 px of text in %2 px")
                            .arg(text->heightForWidth(text->contentsRect().width()))
                            .arg(text->contentsRect().height())));
    // Every line of the paths shows, none scrolled away.
    QVERIFY2(list->document()->size().height() <= list->viewport()->height(),
             qPrintable(QStringLiteral("%1 px of paths in %2 px")
                            .arg(list->document()->size().height())
                            .arg(list->viewport()->height())));
    QVERIFY(!list->verticalScrollBar()->isVisible());
    QVERIFY(list->document()->size().width() <= list->viewport()->width());
    const QRect frame = notice.rect();
    for (QWidget* part : {static_cast<QWidget*>(text), static_cast<QWidget*>(list), static_cast<QWidget*>(ok)})
        QVERIFY(frame.contains(QRect(part->mapTo(&notice, QPoint()), part->size())));
    QVERIFY(text->geometry().bottom() < list->geometry().top());
    QVERIFY(list->geometry().bottom() < ok->geometry().top());
}

QStringList PathsShown(UserFolderNotice& notice)
{
    const auto* list = notice.findChild<QTextEdit*>(QStringLiteral("PathList"));
    return list ? list->toPlainText().split(QLatin1Char('\n')) : QStringList();
}

// The notice of the files at `paths`, each one others may write, shown.
bool ShowWritableByOthers(UserFolderNotice& notice, const QStringList& paths)
{
    QList<platform::UserFolderEntry> entries;
    for (const QString& path : paths)
        entries.append({path, path, platform::UserRootRefusal::WritableByOthers});
    notice.SetEntries(entries);
    notice.show();
    return QTest::qWaitForWindowExposed(&notice);
}

void Picture(UserFolderNotice& notice, const QString& name)
{
    const QString shots = qEnvironmentVariable("KV_NOTICE_SHOTS");
    if (!shots.isEmpty())
        QVERIFY(notice.grab().save(QDir(shots).filePath(name)));
}

} // namespace

void TstWidgetsUserFolderNotice::causeRemedyAndFolderFit_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<platform::UserRootRefusal>("refusal");
    QTest::addColumn<bool>("entry"); // an entry of the folder rather than the folder itself
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("path");
    for (int language : {0, 1, 2}) {
        QTest::addRow("language %d, another owner", language)
            << language << platform::UserRootRefusal::OtherOwner << false << QStringLiteral("UserFolderOtherOwner")
            << LongPath;
        QTest::addRow("language %d, open parent", language)
            << language << platform::UserRootRefusal::OpenParent << false << QStringLiteral("UserFolderOpenParent")
            << LongPath;
        QTest::addRow("language %d, another user's parent", language)
            << language << platform::UserRootRefusal::ForeignParent << false
            << QStringLiteral("UserFolderForeignParent") << LongPath;
        QTest::addRow("language %d, another user's entry", language)
            << language << platform::UserRootRefusal::OtherOwner << true << QStringLiteral("UserFolderForeignEntry")
            << LongEntry;
        QTest::addRow("language %d, an entry through another user's folder", language)
            << language << platform::UserRootRefusal::ForeignParent << true << QStringLiteral("UserFolderForeignParent")
            << LongPath;
        QTest::addRow("language %d, a file with a second name", language)
            << language << platform::UserRootRefusal::SecondName << true << QStringLiteral("UserFolderSecondName")
            << LongEntry;
        QTest::addRow("language %d, a file others may write", language)
            << language << platform::UserRootRefusal::WritableByOthers << true
            << QStringLiteral("UserFolderWritableByOthers") << LongEntry;
    }
}

void TstWidgetsUserFolderNotice::causeRemedyAndFolderFit()
{
    QFETCH(int, language);
    QFETCH(platform::UserRootRefusal, refusal);
    QFETCH(bool, entry);
    QFETCH(QString, key);
    QFETCH(QString, path);
    QCOMPARE(path.size(), 80);
    TestEnvironment env(TestEnvironment::ForHome());
    g_languageIndex = language;
    UserFolderNotice notice;
    if (entry)
        notice.SetEntries({platform::UserFolderEntry{path, path, refusal}});
    else
        notice.SetFolder(path, refusal);
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));

    auto* text = notice.findChild<QLabel*>(QStringLiteral("label"));
    auto* list = notice.findChild<QTextEdit*>(QStringLiteral("PathList"));
    QVERIFY(text && list);
    // The type of every other notice, the paths' included.
    UpDateWarning other;
    const auto* otherText = other.findChild<QLabel*>(QStringLiteral("label"));
    QVERIFY(otherText);
    QCOMPARE(text->font().pointSizeF(), otherText->font().pointSizeF());
    QCOMPARE(list->font().pointSizeF(), otherText->font().pointSizeF());
    // The cause and what helps; the folder whole.
    QCOMPARE(text->text(), LanguageText(g_langMouseHome, language, key));
    QVERIFY(!text->text().isEmpty());
    QCOMPARE(PathsShown(notice), QStringList{path});
    CheckLayout(notice);
    Picture(notice, QStringLiteral("notice-%1-%2-%3.png").arg(language).arg(key).arg(entry));
}

// Every entry to fix is named whole, each once, one a line however long, and the notice grows
// to show them all.
void TstWidgetsUserFolderNotice::everyEntryNamed()
{
    TestEnvironment env(TestEnvironment::ForHome());
    g_languageIndex = 2;
    const QString root = QStringLiteral(
        "/home/a-rather-long-user-name/synchronised/settings-of-this-machine/share/KV390X");
    const QStringList names{QStringLiteral("Macro.ini"), QStringLiteral("registry.ini"),
                            QStringLiteral("usersetting/MacroPage/a macro with a rather long name of its own.ini"),
                            QStringLiteral("usersetting/MacroPage/Theirs.ini"),
                            QStringLiteral("Saving/notes.20261215")};
    QList<platform::UserFolderEntry> entries;
    QStringList paths;
    for (const QString& name : names) {
        paths << root + QLatin1Char('/') + name;
        entries.append({paths.last(), paths.last(), platform::UserRootRefusal::OtherOwner});
    }
    entries.append(entries.first()); // named once
    UserFolderNotice notice;
    notice.SetEntries(entries);
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    QCOMPARE(PathsShown(notice), paths);
    QCOMPARE(notice.findChild<QLabel*>(QStringLiteral("label"))->text(),
             LanguageText(g_langMouseHome, 2, QStringLiteral("UserFolderForeignEntry")));
    QVERIFY(notice.height() > 140);
    CheckLayout(notice);
    Picture(notice, QStringLiteral("notice-entries.png"));
}

// Entries of several causes: one notice each, in the order each cause first comes, every
// entry with its own cause's text.
void TstWidgetsUserFolderNotice::entriesGoByCause()
{
    const QString root = QStringLiteral("/home/user/.local/share/KV390X");
    const platform::UserFolderEntry usersetting{root + QStringLiteral("/usersetting"),
                                                QStringLiteral("/home/user/shared"),
                                                platform::UserRootRefusal::OpenParent};
    const platform::UserFolderEntry macroIni{root + QStringLiteral("/Macro.ini"), root + QStringLiteral("/Macro.ini"),
                                             platform::UserRootRefusal::OtherOwner};
    const platform::UserFolderEntry saving{root + QStringLiteral("/Saving"), QStringLiteral("/home/user/shared"),
                                           platform::UserRootRefusal::OpenParent};
    const platform::UserFolderEntry sync{root + QStringLiteral("/Sync"), QStringLiteral("/srv/other"),
                                         platform::UserRootRefusal::ForeignParent};
    const QList<QList<platform::UserFolderEntry>> groups = UserFolderNotice::ByCause(
        {usersetting, macroIni, saving, sync});
    QCOMPARE(groups.size(), 3);
    QCOMPARE(groups.at(0).size(), 2);
    QCOMPARE(groups.at(0).at(1).entry, saving.entry);
    QCOMPARE(groups.at(1).size(), 1);
    QCOMPARE(groups.at(1).at(0).entry, macroIni.entry);
    QCOMPARE(groups.at(2).at(0).entry, sync.entry);

    TestEnvironment env(TestEnvironment::ForHome());
    g_languageIndex = 2;
    const QStringList keys{QStringLiteral("UserFolderOpenParent"), QStringLiteral("UserFolderForeignEntry"),
                           QStringLiteral("UserFolderForeignParent")};
    const QList<QStringList> named{
        {QStringLiteral("/home/user/shared")}, {macroIni.entry}, {QStringLiteral("/srv/other")}};
    for (int i = 0; i < groups.size(); ++i) {
        UserFolderNotice notice;
        notice.SetEntries(groups.at(i));
        QCOMPARE(notice.findChild<QLabel*>(QStringLiteral("label"))->text(),
                 LanguageText(g_langMouseHome, 2, keys.at(i)));
        QCOMPARE(PathsShown(notice), named.at(i));
    }
}

void TstWidgetsUserFolderNotice::aPathGivenItsOwnWidthStaysOnOneLine_data()
{
    QTest::addColumn<QStringList>("paths");
    // Home folders of every name length up to a long one, an ordinary per-user file in each;
    // one path, and two.
    for (int length = 1; length <= 30; ++length) {
        const QString home = QStringLiteral("/home/") + QStringLiteral("abcdefghijklmnopqrstuvwxyz0123").left(length);
        const QString root = home + QStringLiteral("/.local/share/KV390X/");
        QTest::addRow("home name of %d, one path", length) << QStringList{root + QStringLiteral("Macro.ini")};
        QTest::addRow("home name of %d, two paths", length)
            << QStringList{root + QStringLiteral("Macro.ini"), root + QStringLiteral("usersetting/MacroUnsent.txt")};
    }
}

// A notice as wide as its widest path gives each path one line: measured as the text is laid
// out, in fractions of a pixel, none breaks before its last part (which would read as one
// more entry).
void TstWidgetsUserFolderNotice::aPathGivenItsOwnWidthStaysOnOneLine()
{
    QFETCH(QStringList, paths);
    TestEnvironment env(TestEnvironment::ForHome());
    g_languageIndex = 0;
    UserFolderNotice notice;
    QVERIFY(ShowWritableByOthers(notice, paths));
    QVERIFY2(notice.width() < 760, "the paths are to fit the widest notice");
    const auto* list = notice.findChild<QTextEdit*>(QStringLiteral("PathList"));
    QVERIFY(list);
    QCOMPARE(PathsShown(notice), paths);
    for (QTextBlock block = list->document()->begin(); block.isValid(); block = block.next())
        QVERIFY2(block.layout()->lineCount() == 1, qPrintable(QStringLiteral("%1 takes %2 lines in a notice %3 px wide")
                                                                  .arg(block.text())
                                                                  .arg(block.layout()->lineCount())
                                                                  .arg(notice.width())));
    CheckLayout(notice);
}

void TstWidgetsUserFolderNotice::moreEntriesThanTheListShowsEachWhole_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<bool>("oneLineEach"); // the paths fit the widest notice
    const auto macros = [](const QString& root, int count) {
        QStringList paths;
        for (int n = 1; n <= count; ++n)
            paths << root + QStringLiteral("/usersetting/MacroPage/macro %1.ini").arg(n);
        return paths;
    };
    for (int language : {0, 1, 2}) {
        for (int count : {17, 20, 60}) {
            QTest::addRow("language %d, %d ordinary paths", language, count)
                << language << macros(QStringLiteral("/home/user/.local/share/KV390X"), count) << true;
            QTest::addRow("language %d, %d paths wider than the notice", language, count)
                << language << macros(LongPath + QStringLiteral("/and-further-down/a-folder-of-its-own"), count)
                << false;
        }
        // One about as wide as the widest notice: it may wrap, but ends beside the bar.
        QStringList widest = macros(QStringLiteral("/home/user/.local/share/KV390X"), 17);
        widest.last() = QStringLiteral(
            "/home/a-rather-long-user-name/.local/share/KV390X/usersetting/MacroPage/"
            "a macro with a long name.ini");
        QTest::addRow("language %d, 17 paths, one long", language) << language << widest << false;
    }
}

// More entries than the list shows (16 lines): it scrolls, and the end of every path shows
// beside its scroll bar, none under it; a path that fits the widest notice stays on one line.
void TstWidgetsUserFolderNotice::moreEntriesThanTheListShowsEachWhole()
{
    QFETCH(int, language);
    QFETCH(QStringList, paths);
    QFETCH(bool, oneLineEach);
    TestEnvironment env(TestEnvironment::ForHome());
    g_languageIndex = language;
    UserFolderNotice notice;
    QVERIFY(ShowWritableByOthers(notice, paths));
    auto* list = notice.findChild<QTextEdit*>(QStringLiteral("PathList"));
    QVERIFY(list);
    QCOMPARE(PathsShown(notice), paths);
    const QScrollBar* bar = list->verticalScrollBar();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->maximum() > 0);
    const QRect barInList(bar->mapTo(list, QPoint()), bar->size());
    const QRect viewport = list->viewport()->geometry();
    QVERIFY2(!viewport.intersects(barInList), "the paths are shown beside the scroll bar");
    QVERIFY(QRect(QPoint(), list->size()).contains(barInList));
    QVERIFY(list->document()->size().width() <= viewport.width());
    for (QTextBlock block = list->document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        if (oneLineEach)
            QVERIFY2(layout->lineCount() == 1, qPrintable(QStringLiteral("%1 takes %2 lines in a notice %3 px wide")
                                                              .arg(block.text())
                                                              .arg(layout->lineCount())
                                                              .arg(notice.width())));
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal right = layout->position().x() + line.x() + line.naturalTextWidth();
            QVERIFY2(right <= viewport.width(), qPrintable(QStringLiteral("%1 ends at %2 px in a view %3 px wide")
                                                               .arg(block.text())
                                                               .arg(right)
                                                               .arg(viewport.width())));
        }
    }
    QVERIFY(notice.width() <= 760);
    const QRect frame = notice.rect();
    QVERIFY(frame.contains(QRect(list->mapTo(&notice, QPoint()), list->size())));
    Picture(notice, QStringLiteral("notice-many-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())));
}

QTEST_MAIN(TstWidgetsUserFolderNotice)
#include "tst_widgets_userfoldernotice.moc"
