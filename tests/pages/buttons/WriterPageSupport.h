#pragma once

// The button page on an opened session of the default bus, for the writers: choose a key
// row and a function as a user does, and read what the simulated mouse holds.

#include "ButtonPageSupport.h"
#include "PageFixture.h"

#include "device/Worker.h"

#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

namespace buttontest {

struct WriterPage {
    kvtest::PageFixture fixture;
    PagePtr page;
    Worker* pageWorker = nullptr;

    WriterPage()
    {
        page = NewPage();
        pageWorker = g_worker;
        page->show();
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

    KeyAssignment Stored(int key) const { return fixture.MouseRecord().KeyAssignments[key]; }
    QByteArray StoredSequence(int key) const
    {
        const FlashDataMap record = fixture.MouseRecord();
        return QByteArray(reinterpret_cast<const char*>(&record.KeySequences[key]), sizeof(KeySequenceRecord));
    }
};

} // namespace buttontest
