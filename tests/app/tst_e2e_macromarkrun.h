#pragma once

// Shared by the end-to-end tests of a save's mark of not yet being on the mouse: another
// program's writes of alpha's file and of the key in the mouse, and the steps after a save
// (a wake, a start, a language change, a profile imported on the button page), each with the
// notice it brings answered.

#include "tst_e2e_macrorun.h"
#include "tst_e2e_support.h"

#include "device/ConfigIni.h"
#include "device/UpDataParam.h"
#include "pages/buttons/ProfileFile.h"
#include "pages/settings/FormSetting.h"
#include "platform/TrayAvailability.h"
#include "widgets/FileChooser.h"
#include "widgets/SmallDialog.h"

#include <QComboBox>
#include <QLabel>

#include <optional>

namespace macrorun {

inline constexpr int kWithinWaitMs = 200; // of the 1.5 s wait before the send

// alpha's file written whole by another program.
inline bool WriteAlpha(const QByteArray& bytes)
{
    QFile file(MacroStore::PathFor(QStringLiteral("alpha")));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The macro file `file` with C pressed in place of A first, as ChangeKeyInMouse leaves the key.
inline QByteArray ChangedInMouse(QByteArray file)
{
    return file.replace("\n0x04 1 0\n", "\n0x06 1 0\n");
}

// Another program changes the key in the mouse: its first event presses C in place of A (the
// key's events follow those of the keys before it in the mouse's event store).
inline bool ChangeKeyInMouse()
{
    constexpr int kHeads = 0x4A0;
    constexpr int kHeadSize = 32;
    constexpr int kEvents = 0x6A0;
    constexpr int kEventSize = 6;
    QByteArray flash = hidusb::SimBus::mouseFlash(kMouse);
    int before = 0;
    for (int key = 0; key < kKey; ++key)
        before += quint8(flash.at(kHeads + kHeadSize * key + kHeadSize - 1));
    flash[kEvents + kEventSize * before + 1] = 0x06;
    return hidusb::SimBus::setMouseFlash(kMouse, flash);
}

class MarkRun : public MacroRun {
protected:
    // Each test function on the default bus of a home of its own; the program it starts ends
    // with it.
    void StartFunction()
    {
        platform::SetTrayAvailableForTesting(true);
        env_.emplace(TestEnvironment::ForHome());
        QVERIFY(PrepareDefaultBus(*env_));
        notices_.emplace(true);
    }
    void EndFunction()
    {
        run_.End();
        kvtest::ClearAnswers();
        notices_.reset();
        env_.reset();
        platform::ClearTrayAvailableForTesting();
    }
    // The next notice's text goes to `told`, and the notice is answered. An offline notice, and
    // the wait dialog of the session the program opens again once the mouse answers after one,
    // are not that notice: they show as they do for the user (the offline notice closed as it is
    // counted), and the answer goes to the notice after them.
    static void Tell(QString* told)
    {
        kvtest::AnswerNextWith([told](SmallDialog& shown) {
            if (shown.inherits("MouseOffLine") || shown.inherits("UpDataParam")) {
                Tell(told);
                shown.QDialog::exec();
                return;
            }
            *told = shown.findChild<QLabel*>(QStringLiteral("label"))->text();
            kvtest::ClickIn(&shown, "NewHong");
        });
    }
    // The mouse wakes, the program starts again or the language is chosen (the one shown).
    void Then(const QString& then)
    {
        if (then == "wake") {
            Wake();
        } else if (then == "start") {
            QVERIFY(run_.Restart());
        } else {
            run_.Show("FormSetting");
            auto* languages = Child<QComboBox>(run_.Device()->findChild<FormSetting*>(), "comboBox");
            emit languages->activated(languages->currentIndex());
        }
        QVERIFY(hidusb::SimBus::waitIdle(3000));
        QVERIFY(kvtest::Settle());
        QVERIFY(hidusb::SimBus::waitIdle(3000));
    }
    // The profile `image` imported on the button page, the wait dialog doing its work at once;
    // the notice that follows, if one does, is told to `told`.
    void Import(const FlashDataMap& image, QString* told)
    {
        const QString path = QDir(platform::AppPaths::userPath(QString())).filePath(QStringLiteral("profile.bin"));
        QFile file(path);
        const QByteArray bytes = ProfileFile::Bytes(
            ConfigIni::Instance()->Value(ConfigIni::DriveGroup(g_selectedDevice.DriveIndex), QStringLiteral("Sensor")),
            image);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        run_.Show("ButtonMain");
        FileChooser::QueueAnswerForTesting(path);
        kvtest::AnswerNextWith([](SmallDialog& wait) { static_cast<UpDataParam&>(wait).onTimeupDestroy(); });
        Tell(told);
        QTest::mouseClick(Child<QToolButton>(run_.Device()->findChild<Buttoninterface*>(), "ImportData"),
                          Qt::LeftButton);
        QVERIFY(hidusb::SimBus::waitIdle(3000));
        QVERIFY(kvtest::Settle());
    }

    std::optional<TestEnvironment> env_;
    std::optional<OfflineNotices> notices_; // the offline notice counted, every notice closed
};

} // namespace macrorun
