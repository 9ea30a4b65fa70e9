#pragma once

// Shared by the small-dialog tests: two languages of texts, a fixed screen DPI,
// and helpers that drive a dialog as a user would.

#include "ActiveWindow.h"

#include "device/GlobalState.h"
#include "language/LanguageTables.h"
#include "platform/FixedScreenMetrics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <functional>

// Fills the tables the small dialogs read with an English (index 0) and a
// Chinese (index 1) text per key; "<missing>" leaves the key out.
inline void SetTexts(LanguageTable& table, const QString& key, const QString& english, const QString& chinese)
{
    table.resize(2);
    if (english != QLatin1String("<missing>"))
        table[0].replace(key, english);
    if (chinese != QLatin1String("<missing>"))
        table[1].replace(key, chinese);
}

inline void LoadDialogTexts()
{
    ClearLanguageTables();
    SetTexts(g_langMouseCommon, "OK", "OK", "确定");
    SetTexts(g_langMouseCommon, "Cancel", "Cancel", "取消");
    SetTexts(g_langMouseHome, "ErrorDevice", "Two identical devices", "两个相同设备");
    SetTexts(g_langMouseHome, "MakeMaro", "Create a macro first", "请先创建宏");
    SetTexts(g_langMouseHome, "MaxThree", "Three keys at most", "最多三个键");
    SetTexts(g_langMouseHome, "Repair", "Pair again?", "重新配对？");
    SetTexts(g_langMouseInfoTips, "DialogOffline", "Mouse offline", "鼠标离线");
    SetTexts(g_langMouseInfoTips, "TimeOut", "Mouse not answering", "鼠标无响应");
    SetTexts(g_langMouseKey, "DialogKeepLeftKey", "Keep one left button", "保留左键");
    SetTexts(g_langMouseKey, "DialogConfigError", "Not a profile", "不是配置文件");
    SetTexts(g_langMouseKey, "DialogEConfigMismatch", "Profile does not fit", "配置不匹配");
    SetTexts(g_langMouseKey, "DialogDebounceTips", "Short debounce", "消抖过短");
    SetTexts(g_langMouseMacro, "DialogSameMacroName", "Name exists", "名称已存在");
    SetTexts(g_langMouseMacro, "DialogMaxMacroKey", "Macro full", "宏已满");
    SetTexts(g_langMouseMacro, "DialogDeleteMacro", "Delete macro?", "删除宏？");
    SetTexts(g_langMouseSettings, "DialogRestore", "Restore defaults?", "恢复默认？");
}

inline QString LabelText(const QWidget& dialog)
{
    const auto* label = dialog.findChild<QLabel*>(QStringLiteral("label"));
    return label ? label->text() : QString();
}

inline QString ButtonText(const QWidget& dialog, const QString& name)
{
    const auto* button = dialog.findChild<QAbstractButton*>(name);
    return button ? button->text() : QStringLiteral("<no button>");
}

inline QAbstractButton* Button(const QWidget& dialog, const QString& name)
{
    return dialog.findChild<QAbstractButton*>(name);
}

// Presses a key as the window system would deliver it: to the focus widget,
// after the window's shortcuts had their chance.
inline void PressKey(QDialog& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(dialog.windowHandle(), key, modifiers);
}

// A button that answers a shortcut clicks itself 100 ms later: waits for the
// dialog to close, or long enough to be sure that it stays open.
inline bool ClosesAfterInput(QDialog& dialog, bool expected)
{
    if (expected)
        return QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000);
    QTest::qWait(200);
    return !dialog.isVisible();
}

// Runs exec() while `action` is performed inside its event loop; returns the
// value of exec(), or -1 when the dialog did not end within the time limit.
inline int ExecWhile(QDialog& dialog, const std::function<void()>& action)
{
    bool timedOut = false;
    QTimer::singleShot(0, &dialog, [&] {
        if (kvtest::WaitActive(&dialog))
            action();
    });
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, &dialog, [&] {
        timedOut = true;
        dialog.done(-1);
    });
    failsafe.start(3000);
    const int result = dialog.exec();
    return timedOut ? -1 : result;
}

// Screen DPI for the dialogs built while it lives.
class ScopedScreenDpi {
public:
    explicit ScopedScreenDpi(double dpi)
        : metrics_(dpi)
    {
        platform::ScreenMetrics::setInstanceForTesting(&metrics_);
    }
    ~ScopedScreenDpi() { platform::ScreenMetrics::setInstanceForTesting(nullptr); }
    ScopedScreenDpi(const ScopedScreenDpi&) = delete;
    ScopedScreenDpi& operator=(const ScopedScreenDpi&) = delete;

private:
    platform::FixedScreenMetrics metrics_;
};
