#pragma once

// Shared by the home page and pairing tests: private folders, the staged
// Config.ini and language files, an in-memory registry, simulated buses built
// from small rosters, a recorder of hub signals, and a helper that acts on the
// modal dialog that is open at the moment.

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/HomeDeviceScan.h"
#include "device/MacroIni.h"
#include "device/PostMsg.h"
#include "language/LanguageLoader.h"
#include "language/LanguageTables.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"

#include "HIDUsb.h"
#include "SimBus.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace hometest {

constexpr int UsbChangeIntervalMs = 30;

// A bus of the given device sections; a device's name is its section name.
inline QString Roster(const QStringList& sections, const QString& busExtra = QString())
{
    QStringList names;
    const QRegularExpression header(QStringLiteral("^\\[([A-Za-z0-9_-]+)\\]"));
    for (const QString& section : sections)
        names << header.match(section).captured(1);
    return QStringLiteral("[Bus]\nDevices = %1\nLatencyMs = 1\nAutoPairMs = 0\nPersist = 0\n%2\n")
               .arg(names.join(QStringLiteral(", ")), busExtra)
           + sections.join(QLatin1Char('\n'));
}

inline QString Receiver(const QString& name, int receiverClass, int port, const QString& extra = QString())
{
    return QStringLiteral("[%1]\nKind = receiver\nClass = %2\nPort = %3\n%4\n").arg(name).arg(receiverClass).arg(port).arg(extra);
}

inline QString Mouse(const QString& name, int port, const QString& extra = QString())
{
    return QStringLiteral("[%1]\nKind = mouse\nPort = %2\n%3\n").arg(name).arg(port).arg(extra);
}

inline QString CableMouse(const QString& name, int port, const QString& extra = QString())
{
    return Mouse(name, port, QStringLiteral("Cable = 1\n") + extra);
}

// R4 (4 kHz, port 1) with its wireless mouse M1 online behind it.
inline QString DefaultRoster()
{
    return Roster({Receiver(QStringLiteral("R4"), 4, 1), Mouse(QStringLiteral("M1"), 3, QStringLiteral("PairedTo = R4"))});
}

// `count` receivers that were never paired: unknown-model tiles, never duplicates.
// The classes take turns (the home scan lists at most five devices per product id).
inline QString UnpairedReceivers(int count)
{
    static const int Classes[] = {4, 1, 2, 8};
    if (count == 0)
        return Roster({Receiver(QStringLiteral("U0"), 4, 1, QStringLiteral("Plugged = 0"))});
    QStringList sections;
    for (int i = 0; i < count; ++i)
        sections << Receiver(QStringLiteral("U%1").arg(i), Classes[i % 4], i + 1);
    return Roster(sections);
}

inline QString RegistryKey()
{
    return g_mouseDriveTestKey;
}

class HomeEnvironment {
public:
    HomeEnvironment()
    {
        QDir().mkpath(UserDir() + QStringLiteral("/usersetting"));
        platform::AppPaths::setUserRootForTesting(UserDir());
        platform::RegistryStore::setInstanceForTesting(&registry);
        MacroIni::Instance()->ReloadForTesting();
        ConfigIni::Instance()->ReloadForTesting();
        LanguageLoader().LoadLanguages();
        g_languageIndex = 0;
    }
    ~HomeEnvironment()
    {
        StopUsbChanged();
        UsbServer_Exit();
        hidusb::SimBus::waitIdle(3000);
        platform::RegistryStore::setInstanceForTesting(nullptr);
        platform::AppPaths::setAppDirForTesting(QString());
        platform::AppPaths::setUserRootForTesting(QString());
    }

    bool ResetBus(const QString& roster)
    {
        const bool ok = hidusb::SimBus::reset(roster, m_dir.path() + QStringLiteral("/simbus"));
        hidusb::SimBus::setUsbChangeInterval(UsbChangeIntervalMs);
        hidusb::SimBus::clearLog();
        return ok;
    }

    // An application folder holding only usersetting/Config.ini (no pictures, no
    // firmware images); an empty text brings back the staged folder.
    void UseConfig(const QString& text)
    {
        if (text.isEmpty()) {
            platform::AppPaths::setAppDirForTesting(QString());
        } else {
            const QString app = m_dir.path() + QStringLiteral("/app");
            QDir().mkpath(app + QStringLiteral("/usersetting"));
            QFile file(app + QStringLiteral("/usersetting/Config.ini"));
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(text.toUtf8());
            platform::AppPaths::setAppDirForTesting(app);
        }
        ConfigIni::Instance()->ReloadForTesting();
    }

    static QString ShippedConfig()
    {
        QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/usersetting/Config.ini"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QString UserDir() const { return m_dir.path() + QStringLiteral("/user"); }

    platform::MemoryRegistryStore registry;

private:
    QTemporaryDir m_dir;
};

// Records the hub signals of the home page and the tile selection as text, e.g.
// "SigMouseIndex(1)" or "SigSelectMouseInfo(sim:usb1-1:R4)".
class HubProbe : public QObject {
public:
    HubProbe()
    {
        using P = PostMsg;
        const auto one = [this](const char* name) {
            return [this, name](int v) { events << QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(v); };
        };
        P::Connect(&P::SigChangeMainDialog, this, one("SigChangeMainDialog"));
        P::Connect(&P::SigChangeSize, this, one("SigChangeSize"));
        P::Connect(&P::SigSetver, this, one("SigSetver"));
        P::Connect(&P::SigMouseIndex, this, one("SigMouseIndex"));
        P::Connect(&P::SigAllLanguage, this, one("SigAllLanguage"));
        P::Connect(&P::SigLanguageSameB, this, one("SigLanguageSameB"));
        P::Connect(&P::SigIsUsb, this, [this](bool usb, bool vs) { events << QStringLiteral("SigIsUsb(%1,%2)").arg(usb).arg(vs); });
        P::Connect(&P::SigSelectMouseInfo, this,
                   [this](DeviceAllInfo info) { events << QStringLiteral("SigSelectMouseInfo(%1)").arg(info.Path); });
        P::Connect(&P::SigLabelTextB, this,
                   [this](QString a, QString b) { events << QStringLiteral("SigLabelTextB(%1,%2)").arg(a, b); });
        P::Connect(&P::SigRepairCheckUpdate, this, [this] { events << QStringLiteral("SigRepairCheckUpdate"); });
    }
    QStringList events;
};

// Calls `action` with the modal dialog (of class `className`, when given) as soon
// as one is open, polling every 10 ms for at most three seconds. Watching ends
// with the watch object, so a dialog that never came cannot reach a later test.
class ModalWatch {
public:
    explicit ModalWatch(std::function<void(QWidget*)> action, const char* className = nullptr)
        : m_action(std::move(action))
        , m_className(className)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(10);
    }
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    bool Done() const { return m_done; }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && m_className && !modal->inherits(m_className))
            modal = nullptr;
        if (!modal && ++m_tries < 300)
            return;
        m_timer.stop();
        if (modal) {
            m_action(modal);
            m_done = true;
        }
    }

    std::function<void(QWidget*)> m_action;
    const char* m_className;
    QTimer m_timer;
    int m_tries = 0;
    bool m_done = false;
};

// Clicks the button `name` of a dialog.
inline void ClickIn(QWidget* dialog, const char* name)
{
    if (auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name)))
        button->click();
    else
        qWarning("no button %s in %s", name, dialog->metaObject()->className());
}

// The home page's form widgets, found by their object names.
struct HomeWidgets {
    explicit HomeWidgets(const QWidget& page)
        : frameChange(Find<QFrame>(page, "frameChange"))
        , MinButton(Find<QToolButton>(page, "MinButton"))
        , CloseButton(Find<QToolButton>(page, "CloseButton"))
        , comboBox(Find<QComboBox>(page, "comboBox"))
        , label_2(Find<QLabel>(page, "label_2"))
        , label_3(Find<QLabel>(page, "label_3"))
        , LeftButton(Find<QToolButton>(page, "LeftButton"))
        , RightButton(Find<QToolButton>(page, "RightButton"))
        , Repair(Find<QPushButton>(page, "Repair"))
        , stackedWidget(Find<QStackedWidget>(page, "stackedWidget"))
        , FindVer(Find<QFrame>(page, "FindVer"))
        , CloseButton_2(Find<QToolButton>(page, "CloseButton_2"))
        , NewHong(Find<QToolButton>(page, "NewHong"))
        , FindVerlaebl(Find<QLabel>(page, "FindVerlaebl"))
        , NoApear(Find<QCheckBox>(page, "NoApear"))
    {
    }
    template <typename T>
    static T* Find(const QWidget& page, const char* name)
    {
        T* widget = page.findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("the home page has no %s", name);
        return widget;
    }
    QFrame* frameChange;
    QToolButton* MinButton;
    QToolButton* CloseButton;
    QComboBox* comboBox;
    QLabel* label_2;
    QLabel* label_3;
    QToolButton* LeftButton;
    QToolButton* RightButton;
    QPushButton* Repair;
    QStackedWidget* stackedWidget;
    QFrame* FindVer;
    QToolButton* CloseButton_2;
    QToolButton* NewHong;
    QLabel* FindVerlaebl;
    QCheckBox* NoApear;
};

// Runs the events, deferred deletions included, that are due now.
inline void Flush()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace hometest
