#pragma once

// Shared by the lighting page tests: the page on an opened session of the default bus,
// with user edits enabled as the main window enables them, and its widgets by name.

#include "ShownPage.h"

#include "device/GlobalState.h"
#include "device/LightRecords.h"
#include "pages/light/LampLight.h"

#include "SimBus.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace lighttest {

using namespace kvtest;

struct LightPage : ShownPage<LampLight> {
    using ShownPage::ShownPage;
    QComboBox* Combo(const char* name) const { return Get<QComboBox>(name); }
    QSlider* Slider(const char* name) const { return Get<QSlider>(name); }
    QSpinBox* Box(const char* name) const { return Get<QSpinBox>(name); }
    QAbstractButton* Button(const char* name) const { return Get<QAbstractButton>(name); }

    // What a user does to a control: picks a combo item, moves a slider, types into a
    // number box or clicks a button (value unused).
    void Act(const QString& control, int value) const
    {
        QWidget* widget = Get<QWidget>(control.toLatin1().constData());
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            combo->setCurrentIndex(value);
        else if (auto* slider = qobject_cast<QSlider*>(widget))
            slider->setValue(value);
        else if (auto* box = qobject_cast<QSpinBox*>(widget))
            box->setValue(value);
        else
            QTest::mouseClick(qobject_cast<QAbstractButton*>(widget), Qt::LeftButton);
    }

    // The receiver's light records as the simulated receiver holds them now.
    static ReceiverRgbBarRecord ReceiverBar() { return hidusb::SimBus::state(PageFixture::Receiver).lightBar; }
    static ReceiverIndicatorRecord ReceiverLeds() { return hidusb::SimBus::state(PageFixture::Receiver).indicators; }
    static int ReceiverLedInfo() { return hidusb::SimBus::state(PageFixture::Receiver).ledInfo; }
};

inline QByteArray Bytes(const void* data, int size)
{
    return QByteArray(static_cast<const char*>(data), size);
}

} // namespace lighttest
