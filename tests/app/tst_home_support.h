#pragma once

// Shared by the home page and pairing tests: simulated buses built from small
// rosters and the home page's form widgets; the environment, the hub recorder and
// the dialog answers come from the shared test support.

#include "DialogAnswers.h"
#include "HubRecorder.h"
#include "TestEnvironment.h"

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
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace hometest {

using namespace kvtest;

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
    return QStringLiteral("[%1]\nKind = receiver\nClass = %2\nPort = %3\n%4\n")
        .arg(name)
        .arg(receiverClass)
        .arg(port)
        .arg(extra);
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
    return Roster(
        {Receiver(QStringLiteral("R4"), 4, 1), Mouse(QStringLiteral("M1"), 3, QStringLiteral("PairedTo = R4"))});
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

} // namespace hometest
