// The screen-picture dialogs: their forms, the exclusive picture slots, the close
// button, and the clock timer that sends nothing while stopped or without a device.

#include "CallLog.h"
#include "TestEnvironment.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "dormant/InputPicA.h"
#include "dormant/InputPicB.h"

#include <QAbstractButton>
#include <QtTest>

using namespace kvtest;

namespace {

// Checks two picture dialogs through their child buttons and drives the clock slot by hand.
// forms() passes each dialog to CheckForm, a template because the two share only the button names
// and size it relies on. clockTicks() works on the portrait dialog alone, feeds it through the
// global picture list, and reads the call log to see which device calls the ticks caused.
template <typename Dialog>
void CheckForm(Dialog& dialog, const QRect& firstSlot)
{
    QCOMPARE(dialog.size(), QSize(638, 318));
    auto* a = dialog.template findChild<QAbstractButton*>(QStringLiteral("toolButtonA"));
    auto* b = dialog.template findChild<QAbstractButton*>(QStringLiteral("toolButtonB"));
    QCOMPARE(a->geometry(), firstSlot);
    a->click();
    b->click();
    QVERIFY(!a->isChecked() && b->isChecked());
    int checks = 0;
    // Connected only after the slot clicks, so the count of 1 covers just showing the dialog and
    // the click on its close button.
    PostMsg::Connect(&PostMsg::SigButtonCheck, &dialog, [&checks] { ++checks; });
    dialog.show();
    QTest::mouseClick(dialog.template findChild<QAbstractButton*>(QStringLiteral("CloseButton")), Qt::LeftButton);
    QCOMPARE(checks, 1);
    QVERIFY(!dialog.isVisible());
}

void Tick(InputPicA& dialog, int times)
{
    // The dialog lives in this thread, so invokeMethod runs the slot before it returns and the
    // ticks need no waiting.
    for (int i = 0; i < times; ++i)
        QMetaObject::invokeMethod(&dialog, "onEraseChipTimeTimer");
}

} // namespace

class DormantScreenPicturesTest : public QObject {
    Q_OBJECT
private slots:
    void forms();
    void clockTicks();
};

void DormantScreenPicturesTest::forms()
{
    TestEnvironment env(TestEnvironment::ForSession());
    {
        InputPicA portrait;
        CheckForm(portrait, QRect(50, 160, 74, 100));
    }
    InputPicB landscape;
    CheckForm(landscape, QRect(50, 155, 88, 64));
}

void DormantScreenPicturesTest::clockTicks()
{
    TestEnvironment env(TestEnvironment::ForSession());
    QVERIFY(env.ResetBus());
    InputPicA dialog;
    g_screenPicList = {QStringLiteral("sim:absent")};
    dialog.SetClockStopped(true);
    Tick(dialog, 120);
    QVERIFY(CallsOf(QStringLiteral("UsbFinderC_OpenDevice")).isEmpty());
    dialog.SetClockStopped(false);
    // Ticks made while stopped must not carry over: had the earlier 120 counted, an open would
    // have come during these 49.
    Tick(dialog, 49);
    QVERIFY(CallsOf(QStringLiteral("UsbFinderC_OpenDevice")).isEmpty());
    Tick(dialog, 1);
    // The 50th tick opens the first device; an absent one gets no packet.
    QCOMPARE(CallsOf(QStringLiteral("UsbFinderC_OpenDevice")).size(), 1);
    QVERIFY(CallsOf(QStringLiteral("UsbFinderC_ReadWriteDeviceData")).isEmpty());
    g_screenPicList.clear();
}

QTEST_MAIN(DormantScreenPicturesTest)
#include "tst_dormant_screenpictures.moc"
