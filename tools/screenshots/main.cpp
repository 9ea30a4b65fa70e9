// Renders the README screenshots: the home page as the program starts on the
// simulated bus, the mouse offline notice and the fire key dialog at their own size, the macro page with a
// macro open, the panels the program never shows, the lighting editor dialog, and the button, lighting,
// sensor, advanced and settings pages of the session that the mouse's tile opens.
// Usage: kv_screenshots <folder>; run it with private per-user folders under the xcb
// platform on an X server at 96 dpi (scripts/screenshots.sh does both, on a private Xvfb).

#include "app/ApplicationTheme.h"
#include "app/DialogMain.h"
#include "app/ProgramStart.h"
#include "app/mytoolButtonEnter.h"
#include "device/GlobalState.h"
#include "dormant/LightModeSet.h"
#include "dormant/RippeControlB.h"
#include "dormant/SensorDPIB.h"
#include "dormant/SensorEffectB.h"
#include "dormant/SensorRateB.h"
#include "dormant/StopCloseTimeB.h"
#include "pages/buttons/FireKey.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroStore.h"
#include "widgets/MouseOffLine.h"
#include "widgets/PagePictures.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

namespace {

// Lets the program settle: the first scan, the tile refresh, pending paints.
void Settle(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool Save(QWidget* widget, const QString& path)
{
    const bool saved = widget->grab().save(path);
    std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char* argv[])
{
    PrepareUserFolders();
    PrepareDisplay();
    QApplication app(argc, argv);
    SetProgramIdentity();
    ApplyApplicationTheme();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);

    ProgramStart start;
    if (start.Start() != ProgramStart::Outcome::WindowShown)
        return 1;
    Settle(1500);
    bool ok = Save(start.Window(), folder + QStringLiteral("/home.png"));

    g_offlineNoticeKind = 0;
    MouseOffLine notice;
    notice.show();
    Settle(300);
    ok = Save(&notice, folder + QStringLiteral("/dialog.png")) && ok;
    notice.hide();

    {
        FireKey fire;
        fire.SetInterval(50);
        fire.SetCount(2);
        fire.show();
        Settle(300);
        ok = Save(&fire, folder + QStringLiteral("/firekey.png")) && ok;
    }

    {
        QFile macro(MacroStore::PathFor(QStringLiteral("Copy and paste")));
        if (macro.open(QIODevice::WriteOnly))
            macro.write(
                "254\n0x01 0 0\n30ms\n0x06 1 0\n50ms\n0x06 1 1\n30ms\n0x19 1 0\n50ms\n0x19 1 1\n30ms\n0x01 0 1\n");
        macro.close();
        // The device page built after start holds the pages' pictures back until a device is
        // opened; this page shows on its own.
        PagePictures::Release();
        Macro page(nullptr);
        page.setStyleSheet(QStringLiteral("#MacroPage{background-color: rgb(37,42,49);}"));
        auto* list = page.findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
        list->setCurrentRow(0);
        QMetaObject::invokeMethod(&page, "on_listWidgetHong_clicked", Q_ARG(QModelIndex, list->currentIndex()));
        page.show();
        Settle(300);
        ok = Save(&page, folder + QStringLiteral("/macro.png")) && ok;
    }

    {
        // Panels the program carries but never shows, filled as an owner would fill them.
        QWidget gallery;
        gallery.setObjectName(QStringLiteral("DormantGallery"));
        gallery.setStyleSheet(QStringLiteral("#DormantGallery{background-color: rgb(37,42,49);}"));
        auto* rate = new SensorRateB;
        rate->CheckRateButton(3);
        auto* effect = new SensorEffectB;
        effect->ShowEffect(1);
        auto* sleep = new StopCloseTimeB;
        sleep->SetItemText(5, QStringLiteral("15 min"));
        sleep->SetIndexSilently(4);
        auto* stages = new SensorDPIB;
        stages->BlockSliderSignals(true);
        for (int k = 0; k < 4; ++k)
            stages->SetStageValue(k, QString::number(800 << k));
        stages->RestyleAllColorButtons();
        stages->ShowStageRows(3);
        stages->CheckStageToggle(1);
        // The panels place their controls themselves, so they stand one below the other at their own sizes.
        QPoint place(10, 10);
        int width = 0;
        for (QWidget* panel : {static_cast<QWidget*>(rate), static_cast<QWidget*>(effect), static_cast<QWidget*>(sleep),
                               static_cast<QWidget*>(new RippeControlB), static_cast<QWidget*>(stages)}) {
            panel->setParent(&gallery);
            panel->move(place);
            place.ry() += panel->height() + 10;
            width = std::max(width, panel->width());
        }
        gallery.resize(width + 20, place.y());
        gallery.show();
        Settle(300);
        ok = Save(&gallery, folder + QStringLiteral("/dormant.png")) && ok;
    }

    {
        // The lighting editor the settings page holds, on a mode with colours and a preset chosen.
        LightModeSet editor;
        editor.findChild<QComboBox*>(QStringLiteral("LightMod"))->setCurrentIndex(2);
        editor.findChild<QToolButton*>(QStringLiteral("toolButtonColorF"))->click();
        editor.show();
        Settle(300);
        ok = Save(&editor, folder + QStringLiteral("/lightmodeset.png")) && ok;
    }

    if (g_homeTileButtons.isEmpty())
        return 1;
    g_homeTileButtons.first()->click();
    Settle(6000); // the session reads the whole image; the wait dialog closes
    if (auto* buttons = start.Window()->findChild<QToolButton*>(QStringLiteral("ButtonMain")))
        buttons->click();
    Settle(500);
    ok = Save(start.Window(), folder + QStringLiteral("/buttons.png")) && ok;
    auto* lights = start.Window()->findChild<QToolButton*>(QStringLiteral("LightsButton"));
    if (!lights)
        return 1;
    lights->click(); // the page's navigation button is hidden by design
    Settle(500);
    ok = Save(start.Window(), folder + QStringLiteral("/light.png")) && ok;
    if (auto* advanced = start.Window()->findChild<QToolButton*>(QStringLiteral("Advanced"))) {
        advanced->click(); // hidden by design, like the lighting page's button
        Settle(500);
        ok = Save(start.Window(), folder + QStringLiteral("/advanced.png")) && ok;
    }
    auto* sensor = start.Window()->findChild<QToolButton*>(QStringLiteral("SensorButton"));
    if (!sensor)
        return 1;
    sensor->click();
    Settle(500);
    ok = Save(start.Window(), folder + QStringLiteral("/sensor.png")) && ok;
    auto* settings = start.Window()->findChild<QToolButton*>(QStringLiteral("FormSetting"));
    if (!settings)
        return 1;
    settings->click();
    Settle(500);
    ok = Save(start.Window(), folder + QStringLiteral("/settings.png")) && ok;
    return ok ? 0 : 1;
}
