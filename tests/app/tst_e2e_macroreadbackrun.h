#pragma once

// Shared by the end-to-end tests of the mouse's data read back after a save's send: the program
// on the default bus with the macro alpha, the marks left, the images asked of the mouse, and the
// end of each road (the key, the file, the notices, the row and the marks).

#include "tst_e2e_macromarkrun.h"

#include "language/LanguageTables.h"
#include "pages/buttons/AssignmentCodes.h"
#include "pages/macro/UnsentMacros.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace macrorun {

inline constexpr int kNotKeptMs = 3000; // the mouse keeps nothing for this long after the save

inline QStringList Marked()
{
    UnsentMacros marks;
    marks.Load();
    return marks.Names();
}

// The mouse's whole data asked for since the call log was cleared.
inline int ImageReads()
{
    const QVector<hidusb::CallLogEntry> log = hidusb::SimBus::callLog();
    return int(std::count_if(log.cbegin(), log.cend(), [](const hidusb::CallLogEntry& entry) {
        return entry.function == QLatin1String("UsbServer_ReadAllFlashData");
    }));
}

// `image` with the macro `name` of the file `file` on the key, as a profile holds it.
inline FlashDataMap WithMacroOnKey(FlashDataMap image, const QString& name, const QByteArray& file)
{
    const QByteArray block = MacroFileBlock(name, file);
    std::memcpy(&image.MacroBlocks[kKey], block.constData(), sizeof(MacroBlock));
    image.KeyAssignments[kKey] = {uint8_t(KeyFunctionType::Macro), uint8_t(kKey), uint8_t(file.left(1).toInt())};
    return image;
}

class ReadBackRun : public MarkRun {
protected:
    // The end of every road: the key holds the macro `name` of the file `held`, the file follows
    // it, the notice `notice` (none: no notice) was told, no other notice came, the row shows the
    // macro and no mark is left.
    void CheckEnd(const QString& name, const QByteArray& held, const QString& told, const QString& notice)
    {
        CheckKeys({{kKey, MacroFileBlock(name, held)}});
        QCOMPARE(Mouse().KeyAssignments[kKey].Value2, uint8_t(held.left(held.indexOf('\n')).toInt()));
        QCOMPARE(MacroFolderFiles(), (Files{{name, held}}));
        QCOMPARE(told,
                 notice.isEmpty() ? QString() : LanguageText(g_langMouseMacro, g_languageIndex, notice).arg(name));
        QCOMPARE(kvtest::PendingAnswers(), 0);
        QCOMPARE(notices_->Others(), others_);
        QCOMPARE(notices_->Count(), offline_);
        QCOMPARE(RowText("StartPause"),
                 LanguageText(g_langMouseMacro, g_languageIndex, QStringLiteral("MacroSeond")) + name);
        QTRY_COMPARE_WITH_TIMEOUT(Marked(), QStringList(), 5000);
    }
    // While the mouse keeps nothing it takes: no image is asked for but the one read-back, the
    // key holds what it held, and the files and the mark `marked` stand as the user left them.
    void CheckNotKept(const Files& files, const QString& marked)
    {
        QTest::qWait(kNotKeptMs);
        QVERIFY(hidusb::SimBus::waitIdle(3000));
        QVERIFY(kvtest::Settle());
        QCOMPARE(ImageReads(), 1);
        CheckKeys({});
        QCOMPARE(MacroFolderFiles(), files);
        QCOMPARE(Marked(), QStringList{marked});
    }

    int offline_ = 0; // the offline notices before the road
    int others_ = 0;  // the other notices before the road
    // The notices are counted from here.
    void CountNotices()
    {
        offline_ = notices_->Count();
        others_ = notices_->Others();
    }
    // The program started with alpha (bound to row 4 when `bound`), the tile clicked and the
    // mouse's data taken in; the notices are counted from here.
    void StartOnAlpha(bool bound)
    {
        std::vector<std::pair<const char*, QString>> rows;
        if (bound)
            rows.emplace_back("StartPause", QStringLiteral("alpha"));
        StartWith({{"alpha", kAlpha}}, rows);
        hidusb::SimBus::clearLog();
        ClickTile();
        AwaitReadBack();
        CountNotices();
    }
    void Save()
    {
        QTest::mouseClick(Child<QToolButton>(MacroPage(), "Save"), Qt::LeftButton); // returns after the send
        QVERIFY(hidusb::SimBus::waitIdle(3000));
        QVERIFY(kvtest::Settle());
        QVERIFY(hidusb::SimBus::waitIdle(3000));
    }
};

} // namespace macrorun
