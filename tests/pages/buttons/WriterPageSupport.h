#pragma once

// The button page on an opened session of the default bus, for the writers: choose a key
// row and a function as a user does, and read what the simulated mouse holds.

#include "ActiveWindow.h"
#include "ButtonPageSupport.h"
#include "MacroChooser.h"
#include "PageFixture.h"

#include "device/PostMsg.h"
#include "device/Worker.h"
#include "platform/AppPaths.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>

#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace buttontest {

struct WriterPage {
    kvtest::PageFixture fixture;
    PagePtr page;
    Worker* pageWorker = nullptr;

    // `macros`: macro files to create before the page is built.
    explicit WriterPage(const QStringList& macros = {})
    {
        const QString folder = platform::AppPaths::userPath(QStringLiteral("usersetting/MacroPage"));
        QDir().mkpath(folder);
        for (const QString& macro : macros) {
            QFile file(folder + QLatin1Char('/') + macro + QStringLiteral(".ini"));
            if (!file.open(QIODevice::WriteOnly) || file.write("0\n") != 2)
                qFatal("no macro file %s", qPrintable(macro));
        }
        page = NewPage();
        pageWorker = g_worker;
        kvtest::ShowActive(page.get());
    }
    ~WriterPage()
    {
        // The fixture runs its own worker; the page ends the one it created.
        g_worker = pageWorker;
        page.reset();
    }

    bool Open() { return fixture.Open() && (fixture.hub.clear(), true); }

    QToolButton* Button(const QString& name) const
    {
        QToolButton* button = Find<QToolButton>(page.get(), name);
        if (!button)
            qFatal("no button %s", qPrintable(name));
        return button;
    }
    QString Current(const char* stack) const
    {
        return Find<QStackedWidget>(page.get(), QLatin1String(stack))->currentWidget()->objectName();
    }

    // The key row checked (as its click leaves it) and, when given, a click on the function
    // button, with its list shown first as its category shows it.
    void Choose(const QString& row, const QString& function = QString()) const
    {
        if (!row.isEmpty())
            Button(row)->setChecked(true);
        if (function.isEmpty())
            return;
        QToolButton* button = Button(function);
        auto* lists = Find<QStackedWidget>(page.get(), QStringLiteral("stackedWidget_2"));
        for (QWidget* parent = button->parentWidget(); parent; parent = parent->parentWidget()) {
            if (parent->parentWidget() == lists) {
                lists->setCurrentWidget(parent);
                break;
            }
        }
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Checks the key row, opens the chooser's macro list and clicks the macro's button, as a
    // user does; false when the list has no button for the macro. `whileOpen` runs once the
    // list is made, before the click.
    bool BindMacro(const QString& row, const QString& macro, const std::function<void()>& whileOpen = {}) const
    {
        PostMsg::Instance()->EmitSigAddMacroButton();
        if (whileOpen)
            whileOpen();
        QButtonGroup* rows = Button(QStringLiteral("FireKey"))->group();
        rows->setExclusive(false);
        for (QAbstractButton* button : rows->buttons())
            button->setChecked(button == Button(row));
        rows->setExclusive(true);
        QToolButton* button = MacroChooserButton(page.get(), macro);
        if (!button)
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return kvtest::Settle();
    }

    // The mouse drops off the receiver and comes back: the device's data is read again and
    // taken in; false when it does not come.
    bool ReadAgain()
    {
        fixture.hub.clear();
        fixture.SetMouseOnline(false);
        fixture.SetMouseOnline(true);
        return QTest::qWaitFor([this] { return fixture.hub.count(QStringLiteral("SigForm")) > 0; }) && kvtest::Settle();
    }

    KeyAssignment Stored(int key) const { return fixture.MouseRecord().KeyAssignments[key]; }
    QByteArray StoredSequence(int key) const
    {
        const FlashDataMap record = fixture.MouseRecord();
        return QByteArray(reinterpret_cast<const char*>(&record.KeySequences[key]), sizeof(KeySequenceRecord));
    }
};

} // namespace buttontest
