// The page fixture delivers the simulated mouse's image to the pages through the hub,
// and its off-line switch takes the mouse away.

#include "PageFixture.h"

#include "device/GlobalState.h"

#include <QtTest>

#include <cstring>

using namespace kvtest;

class PageFixtureTest : public QObject {
    Q_OBJECT
private slots:
    void deliversTheMouseImage();
    void switchesTheMouseOffline();
};

void PageFixtureTest::deliversTheMouseImage()
{
    PageFixture fixture;
    QVERIFY(fixture.hub.events.isEmpty());
    QVERIFY(fixture.Open());

    const FlashDataMap mouse = fixture.MouseRecord();
    // Each page signal must have carried the image byte for byte: memcmp covers the whole struct,
    // not chosen fields.
    for (const char* signal : {"SigUpDataLightUIButton", "SigUpDataLightLight", "SigUpDataLightSensor"}) {
        const FlashDataMap delivered = fixture.hub.images.value(QLatin1String(signal));
        QVERIFY2(std::memcmp(&delivered, &mouse, sizeof mouse) == 0, signal);
    }
    QVERIFY(std::memcmp(&g_flashData, &mouse, sizeof mouse) == 0);
    QVERIFY(g_buttonPageLoaded && g_lightPageLoaded && g_sensorPageLoaded);
    QVERIFY(fixture.hub.allOnGuiThread);
    // One start for the whole opening; a second one would mean that the session was opened twice.
    QCOMPARE(CallsOf(QStringLiteral("UsbServerC_Start")).size(), 1);
    QVERIFY(CallsOf(QStringLiteral("UsbServerC_Start"))
                .first()
                .args.contains(QString::fromLatin1(hidusb::SimBus::path(PageFixture::Receiver))));
    QVERIFY(!fixture.CallLog().isEmpty());
    QCOMPARE(fixture.MouseFlash().size(), 6988);
}

void PageFixtureTest::switchesTheMouseOffline()
{
    PageFixture fixture;
    QVERIFY(fixture.Open());
    QVERIFY(hidusb::SimBus::state(PageFixture::Mouse).powered);
    // The switch acts on the simulated device's power, while g_deviceOnline is checked only after
    // CheckOnline() has run.
    fixture.SetMouseOnline(false);
    QVERIFY(!hidusb::SimBus::state(PageFixture::Mouse).powered);
    g_offlinePending = true; // as the offline notice leaves it
    fixture.CheckOnline();
    QVERIFY(!g_deviceOnline);
    QVERIFY(g_offlinePending);

    // Emptied so that the counts below cover the return alone and not what Open() delivered.
    fixture.hub.clear();
    fixture.SetMouseOnline(true); // the link comes back: the whole image again
    // The image comes back asynchronously, so the macro keeps running events until SigForm arrives
    // or its time is up. CheckOnline() follows after that, and the notice must be closed exactly
    // once.
    QTRY_VERIFY(fixture.hub.count(QStringLiteral("SigForm")) > 0);
    fixture.CheckOnline();
    QVERIFY(g_deviceOnline);
    QCOMPARE(fixture.hub.count(QStringLiteral("SigCloseOffOnline")), 1);
}

QTEST_MAIN(PageFixtureTest)
#include "tst_support_pagefixture.moc"
