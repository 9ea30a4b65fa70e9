// The chooser's macro list against the simulated mouse: a macro button binds its file to the
// checked key row; rename, save and delete on the macro page follow on every key that shows
// the macro; and the macros bound to keys outlive a reconnect of the mouse.

#include "DialogAnswers.h"
#include "MacroBlocks.h"
#include "WriterPageSupport.h"

#include "device/ConfigIni.h"
#include "device/FlashDataSetters.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/buttons/AssignmentCodes.h"
#include "pages/macro/MacroStore.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

using namespace buttontest;

namespace {

// "Copy": LCtrl down, 15 ms, C down, 20 ms, C up, 5 ms, LCtrl up; cycle twice.
const QByteArray kCopyEvents = "0x01 0 0\n15ms\n0x06 1 0\n20ms\n0x06 1 1\n5ms\n0x01 0 1\n";

void WriteMacro(const QString& name, const QByteArray& bytes)
{
    QFile file(MacroStore::Folder() + QLatin1Char('/') + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QString Prefix()
{
    return LanguageText(g_langMouseMacro, g_languageIndex, QStringLiteral("MacroSeond"));
}

} // namespace

class ButtonMacrosTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void macroButtons_data();
    void macroButtons();
    void visitRebuildsOnlyAChangedFolder();
    void lastOfManyMacros();
    void bindWritesKey_data();
    void bindWritesKey();
    void bindRefused_data();
    void bindRefused();
    void oversizeRefused_data();
    void oversizeRefused();
    void renameFollows();
    void repeatFollows();
    void eventsFollow();
    void deleteGivesDefaults();
    void bindingSurvivesReconnect();

private:
    QList<QToolButton*> MacroButtons();
    QToolButton* MacroButton(const QString& name);
    void OpenMacroList(const QString& row);
    void Bind(const QString& row, const QString& macro);

    std::unique_ptr<WriterPage> m_page;
    WriterPage& P() { return *m_page; }
};

void ButtonMacrosTest::init()
{
    m_page = std::make_unique<WriterPage>();
    QVERIFY(P().Open());
    g_userEditEnabled = true;
    PostMsg::Instance()->EmitSigAllLanguage(g_languageIndex);
    QVERIFY(QDir().mkpath(MacroStore::Folder()));
    WriteMacro(QStringLiteral("Copy.ini"), "2\n" + kCopyEvents);
    kvtest::ClearAnswers();
}

void ButtonMacrosTest::cleanup()
{
    QCOMPARE(kvtest::PendingAnswers(), 0);
    m_page.reset();
}

QList<QToolButton*> ButtonMacrosTest::MacroButtons()
{
    return Find<QScrollArea>(P().page.get(), QStringLiteral("scrollArea_7"))
        ->widget()
        ->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
}

QToolButton* ButtonMacrosTest::MacroButton(const QString& name)
{
    for (QToolButton* button : MacroButtons()) {
        if (button->text() == name)
            return button;
    }
    qFatal("no macro button %s", qPrintable(name));
}

// Checks the row (none when empty) and opens the macro list, as a user does.
void ButtonMacrosTest::OpenMacroList(const QString& row)
{
    PostMsg::Instance()->EmitSigAddMacroButton();
    QButtonGroup* rows = P().Button(QStringLiteral("FireKey"))->group();
    rows->setExclusive(false);
    for (QAbstractButton* button : rows->buttons())
        button->setChecked(button == Find<QToolButton>(P().page.get(), row));
    rows->setExclusive(true);
    Find<QStackedWidget>(P().page.get(), QStringLiteral("stackedWidget"))
        ->setCurrentWidget(Find<QWidget>(P().page.get(), QStringLiteral("page_2")));
    Find<QStackedWidget>(P().page.get(), QStringLiteral("stackedWidget_2"))
        ->setCurrentWidget(Find<QWidget>(P().page.get(), QStringLiteral("page_5")));
}

// Opens the macro list on the row and clicks the macro's button.
void ButtonMacrosTest::Bind(const QString& row, const QString& macro)
{
    OpenMacroList(row);
    QTest::mouseClick(MacroButton(macro), Qt::LeftButton);
}

void ButtonMacrosTest::macroButtons_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("fillers");
    QTest::newRow("none") << QStringList() << QStringList() << 0;
    QTest::newRow("three") << QStringList{"b.ini", "A.ini", "c.ini"} << QStringList{"A", "b", "c"} << 4;
    QTest::newRow("seven") << QStringList{"1.ini", "2.ini", "3.ini", "4.ini", "5.ini", "6.ini", "7.ini"}
                           << QStringList{"1", "2", "3", "4", "5", "6", "7"} << 0;
    // The macros the macro page lists, no other: a name it refuses is no macro, nor a filler.
    QTest::newRow("xml files") << QStringList{"a.xml.ini", "b.ini", "cxml.ini"} << QStringList{"b"} << 6;
    QTest::newRow("names the macro page refuses")
        << QStringList{"a\tb.ini", QString(40, 'L') + ".ini", "x.ini.ini", "B:.ini", "b.ini"} << QStringList{"b"} << 6;
    QTest::newRow("no name it takes") << QStringList{"a\tb.ini", "x.ini.ini"} << QStringList() << 0;
    // A save cut short leaves "<file>.XXXXXX" behind: no macro, nor any file but "*.ini".
    QTest::newRow("only macro files") << QStringList{"A.ini", "A.ini.x1Y2z3", "b.ini.Qw-_9z", "c.txt", "D.INI"}
                                      << QStringList{"A"} << 6;
}

void ButtonMacrosTest::macroButtons()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, buttons);
    QFETCH(int, fillers);
    QFile::remove(MacroStore::PathFor(QStringLiteral("Copy")));
    for (const QString& file : files)
        WriteMacro(file, "1\n");
    PostMsg::Instance()->EmitSigAddMacroButton();

    QStringList shown;
    int hidden = 0;
    for (QToolButton* button : MacroButtons()) {
        if (button->text().isEmpty()) {
            QVERIFY(!button->isEnabled() && button->isHidden());
            ++hidden;
            continue;
        }
        QVERIFY(button->isCheckable() && button->group());
        shown << button->text();
    }
    QCOMPARE(shown, buttons);
    QCOMPARE(hidden, fillers);

    // The macro category shows the list, or, with no macro in it, asks for one first.
    P().Choose(QStringLiteral("RightKey"));
    QTest::mouseClick(P().Button(QStringLiteral("RightKey")), Qt::LeftButton);
    QString notice;
    if (buttons.isEmpty())
        kvtest::AnswerNext(QStringLiteral("NewHong"), &notice);
    QTest::mouseClick(P().Button(QStringLiteral("DPI_10")), Qt::LeftButton);
    QCOMPARE(notice, buttons.isEmpty() ? QStringLiteral("MakeMacro") : QString());
    QCOMPARE(P().Current("stackedWidget_2"), buttons.isEmpty() ? QStringLiteral("page_9") : QStringLiteral("page_5"));
}

// Every visit shows the folder as it is now, but an unchanged folder keeps its buttons (no
// macro button checked, as after a rebuild); a change made at once after a visit, within
// one tick of the folder's time, is seen at the next. One sheet on the panel styles them.
void ButtonMacrosTest::visitRebuildsOnlyAChangedFolder()
{
    WriteMacro(QStringLiteral("Paste.ini"), "1\n");
    PostMsg::Instance()->EmitSigAddMacroButton();
    QCOMPARE(MacroButtons().size(), 7);
    // A folder last changed an hour ago.
    const timespec hourAgo{time(nullptr) - 3600, 0};
    const timespec times[2] = {hourAgo, hourAgo};
    QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(MacroStore::Folder()).constData(), times, 0), 0);
    PostMsg::Instance()->EmitSigAddMacroButton();
    const QPointer<QToolButton> copy = MacroButton(QStringLiteral("Copy"));
    copy->setChecked(true); // as a bind leaves it
    QVERIFY(copy->isChecked());

    PostMsg::Instance()->EmitSigAddMacroButton();
    QVERIFY(copy);
    QVERIFY(!copy->isChecked());
    QCOMPARE(MacroButtons().first(), copy.data());

    for (const QString& name : {QStringLiteral("Cut"), QStringLiteral("Undo")}) {
        WriteMacro(name + QStringLiteral(".ini"), "1\n");
        PostMsg::Instance()->EmitSigAddMacroButton();
        QVERIFY(MacroButton(name));
    }
    QVERIFY(QFile::rename(MacroStore::PathFor(QStringLiteral("Cut")), MacroStore::PathFor(QStringLiteral("Redo"))));
    PostMsg::Instance()->EmitSigAddMacroButton();
    QStringList shown;
    for (QToolButton* button : MacroButtons()) {
        if (!button->text().isEmpty())
            shown << button->text();
        QVERIFY(button->styleSheet().isEmpty());
    }
    QCOMPARE(shown, (QStringList{"Copy", "Paste", "Redo", "Undo"}));
    QVERIFY(MacroButtons().first()->parentWidget()->styleSheet().contains(QStringLiteral("CMenuTitleChecked.png")));
}

// A long list scrolls as far as one button per macro would take it, though it keeps no button
// per macro: a user who scrolls to the last macro sees its button, binds it with a click, and
// the key's row opens the list on it again.
void ButtonMacrosTest::lastOfManyMacros()
{
    constexpr int kListed = 299; // Copy, M000 to M296, Zulu
    for (int i = 0; i < kListed - 2; ++i)
        WriteMacro(QStringLiteral("M%1.ini").arg(i, 3, 10, QLatin1Char('0')), "1\n");
    WriteMacro(QStringLiteral("Zulu.ini"), "2\n" + kCopyEvents);
    Bind(QStringLiteral("Button8"), QStringLiteral("Copy"));
    Find<QStackedWidget>(P().page.get(), QStringLiteral("stackedWidget"))
        ->setCurrentWidget(Find<QWidget>(P().page.get(), QStringLiteral("page_2")));
    Find<QStackedWidget>(P().page.get(), QStringLiteral("stackedWidget_2"))
        ->setCurrentWidget(Find<QWidget>(P().page.get(), QStringLiteral("page_5")));
    QCoreApplication::processEvents();
    auto* area = Find<QScrollArea>(P().page.get(), QStringLiteral("scrollArea_7"));
    QWidget* panel = area->widget();
    QVERIFY(MacroButtons().size() < kListed / 4);

    // The same list with every button made, in a layout as the panel's.
    QWidget full(area);
    full.setStyleSheet(panel->styleSheet());
    auto* layout = new QVBoxLayout(&full);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setSpacing(panel->layout()->spacing());
    QToolButton* fullLast = nullptr;
    for (int i = 0; i < kListed; ++i) {
        fullLast = new QToolButton(&full);
        fullLast->setFont(MacroButtons().first()->font());
        fullLast->setCheckable(true);
        fullLast->setMinimumSize(174, 22);
        layout->addWidget(fullLast);
    }
    layout->activate();
    QCOMPARE(panel->size(), full.size());

    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bar->maximum());
    QToolButton* zulu = MacroButtons().last();
    QCOMPARE(zulu->text(), QStringLiteral("Zulu"));
    QCOMPARE(zulu->geometry(), fullLast->geometry());
    QVERIFY(zulu->isVisible());
    QVERIFY(area->viewport()->rect().contains(QRect(zulu->mapTo(area->viewport(), QPoint()), zulu->size())));
    QTest::mouseClick(zulu, Qt::LeftButton);
    QCOMPARE(P().Button(QStringLiteral("Button8"))->text(), Prefix() + QStringLiteral("Zulu"));
    QCOMPARE(MacroBlockBytes(P().fixture.MouseRecord().MacroBlocks[7]), CopyMacroBlock("Zulu"));

    // A new macro rebuilds the list; the row's click finds Zulu's new button and scrolls to it.
    WriteMacro(QStringLiteral("Alpha.ini"), "1\n");
    PostMsg::Instance()->EmitSigAddMacroButton();
    bar->setValue(0);
    QTest::mouseClick(P().Button(QStringLiteral("Button8")), Qt::LeftButton);
    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_5"));
    auto* checked = qobject_cast<QToolButton*>(MacroButtons().first()->group()->checkedButton());
    QVERIFY(checked && checked->parentWidget() == panel);
    QCOMPARE(checked->text(), QStringLiteral("Zulu"));
    // Far down the list, its place is not enough: the list goes on to show it whole.
    QVERIFY(bar->value() > std::min(bar->maximum(), 15 * (kListed + 1)));
    QVERIFY(area->viewport()->rect().contains(QRect(checked->mapTo(area->viewport(), QPoint()), checked->size())));
}

void ButtonMacrosTest::bindWritesKey_data()
{
    QTest::addColumn<QByteArray>("repeat");
    QTest::addColumn<int>("value2");
    QTest::newRow("cycles") << QByteArray("2") << 2;
    QTest::newRow("while held") << QByteArray("254") << 254;
    QTest::newRow("low byte of 300") << QByteArray("300") << 44;
    QTest::newRow("no number") << QByteArray("often") << 0;
    QTest::newRow("a tab after the number") << QByteArray("2\t") << 2; // part of its token
}

void ButtonMacrosTest::bindWritesKey()
{
    QFETCH(QByteArray, repeat);
    QFETCH(int, value2);
    WriteMacro(QStringLiteral("Copy.ini"), repeat + "\n" + kCopyEvents);
    const FlashDataMap before = P().fixture.MouseRecord();

    Bind(QStringLiteral("Button8"), QStringLiteral("Copy"));

    const FlashDataMap mouse = P().fixture.MouseRecord();
    QCOMPARE(MacroBlockBytes(mouse.MacroBlocks[7]), CopyMacroBlock("Copy"));
    QCOMPARE(int(mouse.KeyAssignments[7].Type), 6);
    QCOMPARE(int(mouse.KeyAssignments[7].Value1), 7);
    QCOMPARE(int(mouse.KeyAssignments[7].Value2), value2);
    QCOMPARE(MacroBlockBytes(mouse.MacroBlocks[6]), MacroBlockBytes(before.MacroBlocks[6]));
    QCOMPARE(P().Button(QStringLiteral("Button8"))->text(), Prefix() + QStringLiteral("Copy"));
    QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page"));
    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_9"));
}

void ButtonMacrosTest::bindRefused_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("macro");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("online");
    QTest::newRow("no row") << QString() << "Copy" << true << true;
    QTest::newRow("listed macro whose file is gone") << "Button8"
                                                     << "Gone" << true << true;
    QTest::newRow("editing off") << "Button8"
                                 << "Copy" << false << true;
    QTest::newRow("offline") << "Button8"
                             << "Copy" << true << false;
}

void ButtonMacrosTest::bindRefused()
{
    QFETCH(QString, row);
    QFETCH(QString, macro);
    QFETCH(bool, editable);
    QFETCH(bool, online);
    WriteMacro(QStringLiteral("Gone.ini"), "1\n" + kCopyEvents);
    const QString label = P().Button(QStringLiteral("Button8"))->text();
    const QByteArray before = P().fixture.MouseFlash();
    g_userEditEnabled = editable;
    if (!online) {
        P().fixture.SetMouseOnline(false);
        P().fixture.CheckOnline();
    }

    OpenMacroList(row);
    QVERIFY(QFile::remove(MacroStore::PathFor(QStringLiteral("Gone")))); // after the list was made
    QTest::mouseClick(MacroButton(macro), Qt::LeftButton);

    QCOMPARE(P().fixture.MouseFlash(), before);
    QCOMPARE(P().Button(QStringLiteral("Button8"))->text(), label);
    QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page"));
    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_9"));
}

void ButtonMacrosTest::oversizeRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("notice"); // its language key
    QByteArray events("1\n");
    for (int i = 0; i < 71; ++i)
        events += QByteArray(i ? "10ms\n" : "") + "0x04 1 0\n";
    // What the macro page does not open is not bound either, with the page's notice naming
    // the file: it would bind as a pause of 0 ms, a key of no name or a cut macro.
    QTest::newRow("71 events") << events << "SameMacro"
                               << "DialogMacroTooLong";
    QTest::newRow("a line of 257 bytes") << "1\n0x04 1 0\n" + QByteArray(255, '9') + "ms\n0x04 1 1\n"
                                         << "SameMacro"
                                         << "DialogMacroTooLong";
    QTest::newRow("a long key line") << "1\n0x04 1 0\n20ms\n0x04 " + QByteArray(300, '1') + " 1\n"
                                     << "SameMacro"
                                     << "DialogMacroTooLong";
    QTest::newRow("a long repeat line") << "1" + QByteArray(300, ' ') + "\n0x04 1 0\n"
                                        << "SameMacro"
                                        << "DialogMacroTooLong";
    QTest::newRow("one line of 1 MiB") << "1\n" + QByteArray((1 << 20) - 2, 'x') << "SameMacro"
                                       << "DialogMacroTooLong";
    // 140 key lines fill a single event of a key, but are more than the macro page shows.
    QTest::newRow("140 key lines") << "1\n" + QByteArray("0x04 1 0\n").repeated(140) << "SameMacro"
                                   << "DialogMacroTooLong";
    QTest::newRow("a byte that is no UTF-8") << QByteArray("1\n0x04 1 0\n5\xffms\n0x04 1 1\n") << "SameMacro"
                                             << "DialogMacroDamaged";
    QTest::newRow("a control character") << QByteArray("1\n0x04 1 0\n5ms\x1b\n0x04 1 1\n") << "SameMacro"
                                         << "DialogMacroDamaged";
    QTest::newRow("a control character in the repeat line") << QByteArray("1\x7f\n0x04 1 0\n") << "SameMacro"
                                                            << "DialogMacroDamaged";
}

// A macro file the macro page refuses to open, or one of more events than a key holds, binds
// nothing: a notice says why, and the mouse and the row stay as they were.
void ButtonMacrosTest::oversizeRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, dialog);
    QFETCH(QString, notice);
    WriteMacro(QStringLiteral("Long.ini"), file);
    const QByteArray before = P().fixture.MouseFlash();
    const QString label = P().Button(QStringLiteral("Button9"))->text();
    QString seen;
    QString text;
    kvtest::AnswerNextWith([&seen, &text](SmallDialog& shown) {
        seen = QString::fromLatin1(shown.metaObject()->className());
        text = shown.findChild<QLabel*>(QStringLiteral("label"))->text();
        kvtest::ClickIn(&shown, "NewHong");
    });

    Bind(QStringLiteral("Button9"), QStringLiteral("Long"));

    QCOMPARE(seen, dialog);
    QCOMPARE(text, LanguageText(g_langMouseMacro, g_languageIndex, notice).arg("Long.ini"));
    QCOMPARE(P().fixture.MouseFlash(), before);
    QCOMPARE(P().Button(QStringLiteral("Button9"))->text(), label);
    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_9"));
}

void ButtonMacrosTest::renameFollows()
{
    Bind(QStringLiteral("RightKey"), QStringLiteral("Copy"));
    Bind(QStringLiteral("Button7"), QStringLiteral("Copy"));
    P().Button(QStringLiteral("Button12"))->setText(QStringLiteral("Copy")); // the name without the prefix
    const FlashDataMap before = P().fixture.MouseRecord();

    PostMsg::Instance()->EmitSigMacroRename(QStringLiteral("Copy"), QStringLiteral("Cp"));

    const FlashDataMap mouse = P().fixture.MouseRecord();
    for (int key : {1, 6, 11}) {
        QCOMPARE(MacroBlockBytes(mouse.MacroBlocks[key]).mid(0, 31), CopyMacroBlock("Cp").mid(0, 31));
        QCOMPARE(MacroBlockBytes(mouse.MacroBlocks[key]).mid(31), MacroBlockBytes(before.MacroBlocks[key]).mid(31));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&mouse.KeyAssignments[key]), 3),
                 QByteArray(reinterpret_cast<const char*>(&before.KeyAssignments[key]), 3));
    }
    for (const char* row : {"RightKey", "Button7", "Button12"})
        QCOMPARE(P().Button(QLatin1String(row))->text(), Prefix() + QStringLiteral("Cp"));
    QCOMPARE(MacroBlockBytes(mouse.MacroBlocks[2]), MacroBlockBytes(before.MacroBlocks[2]));
}

void ButtonMacrosTest::repeatFollows()
{
    Bind(QStringLiteral("RightKey"), QStringLiteral("Copy"));
    Bind(QStringLiteral("Button16"), QStringLiteral("Copy"));
    WriteMacro(QStringLiteral("Copy.ini"), "255\n0x04 1 0\n");

    PostMsg::Instance()->EmitSigUpDataMacro(QStringLiteral("Copy"), 1);
    PostMsg::Instance()->EmitSigUpDataMacro(QStringLiteral("Copy"), 2); // does nothing

    const FlashDataMap mouse = P().fixture.MouseRecord();
    for (int key : {1, 15}) {
        QCOMPARE(int(mouse.KeyAssignments[key].Type), 6);
        QCOMPARE(int(mouse.KeyAssignments[key].Value1), key);
        QCOMPARE(int(mouse.KeyAssignments[key].Value2), 255);
        QCOMPARE(MacroBlockBytes(mouse.MacroBlocks[key]), CopyMacroBlock("Copy")); // the events stay
    }
}

void ButtonMacrosTest::eventsFollow()
{
    Bind(QStringLiteral("StartPause"), QStringLiteral("Copy")); // row 4 is key 4
    Bind(QStringLiteral("TopMusic"), QStringLiteral("Copy"));   // row 5 is key 3
    QStringList sent;
    const auto connection = connect(PostMsg::Instance(), &PostMsg::SigMacroDownLoadData, this,
                                    [&sent](QString name, int key) { sent << name + QString::number(key); });

    PostMsg::Instance()->EmitSigUpDataMacro(QStringLiteral("Copy"), 0);
    PostMsg::Instance()->EmitSigUpDataMacro(QStringLiteral("Other"), 0);
    disconnect(connection);

    QCOMPARE(sent, QStringList({"Copy4", "Copy3"}));
}

void ButtonMacrosTest::deleteGivesDefaults()
{
    // Key 8 (row 9) defaults to a multimedia key, key 10 (row 11) to a combination.
    P().fixture.env.UseConfig(kvtest::TestEnvironment::ShippedConfigWith(
        {{"Drive1", "KeyParam9", "0x05,0x00,0xE9"}, {"Drive1", "KeyParam11", "0x05,0x00,0x00,Ctrl+C"}}));
    // Old sequence records under the macros: cleared with the delete.
    const KeySequenceRecord old = AssignmentCodes::MakeMediaKeySequence(0x00E2);
    const KeyAssignment sequence{5, 0, 0};
    for (int key : {1, 7, 12})
        QVERIFY(SetKeySequence(key, &sequence, &old));
    for (const char* row : {"RightKey", "Button8", "Button9", "Button11", "Button13"})
        Bind(QLatin1String(row), QStringLiteral("Copy"));
    P().Button(QStringLiteral("Button8"))->setChecked(true);

    PostMsg::Instance()->EmitSigDeleteMacroButton(Prefix() + QStringLiteral("Copy"));

    const FlashDataMap mouse = P().fixture.MouseRecord();
    struct Expected {
        int key, type, value1;
    };
    for (const Expected& e : {Expected{1, 1, 2}, Expected{7, 2, 3}, Expected{12, 0, 0}}) {
        QCOMPARE(int(mouse.KeyAssignments[e.key].Type), e.type);
        QCOMPARE(int(mouse.KeyAssignments[e.key].Value1), e.value1);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&mouse.KeySequences[e.key]), 52), QByteArray(52, '\0'));
    }
    // The sequence defaults keep the record their writer stored.
    QCOMPARE(int(mouse.KeyAssignments[8].Type), 5);
    QCOMPARE(int(mouse.KeySequences[8].Events[0].Code), 0xE9);
    QCOMPARE(int(mouse.KeyAssignments[10].Type), 5);
    QCOMPARE(int(mouse.KeySequences[10].Count), 4);
    QVERIFY(!P().Button(QStringLiteral("RightKey"))->group()->checkedButton());
    for (const char* row : {"RightKey", "Button8", "Button9", "Button11", "Button13"})
        QVERIFY(!P().Button(QLatin1String(row))->text().contains(QStringLiteral("Copy")));
    QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page"));
}

// Two keys hold macros bound on the page; another key has a stale macro block. The mouse
// drops off the receiver and comes back with a reconnect.
void ButtonMacrosTest::bindingSurvivesReconnect()
{
    WriteMacro(QStringLiteral("Paste.ini"), "254\n0x01 0 0\n10ms\n0x19 1 0\n10ms\n0x19 1 1\n10ms\n0x01 0 1\n");
    Bind(QStringLiteral("RightKey"), QStringLiteral("Copy"));
    Bind(QStringLiteral("Button10"), QStringLiteral("Paste"));
    const FlashDataMap bound = P().fixture.MouseRecord();
    MacroBlock stale;
    std::memcpy(&stale, CopyMacroBlock("Old").constData(), sizeof stale);
    const KeyAssignment middle{1, 4, 0};
    QVERIFY(SetKeyMacro(2, &middle, &stale));
    QVERIFY(kvtest::Settle());
    QCOMPARE(int(P().fixture.MouseRecord().MacroBlocks[2].EventCount), 4);

    P().fixture.hub.clear();
    P().fixture.SetMouseOnline(false);
    P().fixture.SetMouseOnline(true);
    QTRY_VERIFY(P().fixture.hub.count(QStringLiteral("SigForm")) > 0);
    QVERIFY(kvtest::Settle());

    const FlashDataMap mouse = P().fixture.MouseRecord();
    for (int key : {1, 9}) {
        QCOMPARE(MacroBlockBytes(mouse.MacroBlocks[key]), MacroBlockBytes(bound.MacroBlocks[key]));
        QCOMPARE(int(mouse.KeyAssignments[key].Type), 6);
    }
    QCOMPARE(MacroBlockBytes(mouse.MacroBlocks[1]), CopyMacroBlock("Copy"));
    QCOMPARE(int(mouse.MacroBlocks[9].EventCount), 4);
    QCOMPARE(int(mouse.MacroBlocks[9].Events[1].Code), 0x19);
    QCOMPARE(MacroBlockBytes(mouse.MacroBlocks[2]), QByteArray(592, '\0'));
}

QTEST_MAIN(ButtonMacrosTest)
#include "tst_buttons_macros.moc"
