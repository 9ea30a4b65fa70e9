/*
 * Runs a captioned on/off toggle for derived panels, which hand over their widgets and setter once
 * and then forward clicks to ToggleClicked. SetUpToggle must come first, because the other methods
 * use the stored pointers, which start null.
 */
#include "dormant/OptionToggleB.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "widgets/StyleSheets.h"

#include <QLabel>
#include <QToolButton>

OptionToggleB::OptionToggleB(QWidget* parent)
    : QFrame(parent)
{
}

void OptionToggleB::SetUpToggle(QToolButton* toggle, QLabel* label, Setter setter)
{
    Toggle = toggle;
    Label = label;
    Write = setter;
    const QString dir = StyleSheets::PictureDir(QStringLiteral("Sensor"));
    Label->setStyleSheet(StyleSheets::TextColour(QStringLiteral("QLabel"), StyleSheets::OptionColour("LabelColor")));
    // The sheet selects by object name, so the toggle must already be named when it is handed
    // over.
    Toggle->setStyleSheet(StyleSheets::Toggle(QLatin1Char('#') + Toggle->objectName(), dir));
}

void OptionToggleB::SetChecked(bool checked)
{
    Toggle->setChecked(checked);
}

void OptionToggleB::SetLabelText(const QString& text)
{
    Label->setText(text);
}

void OptionToggleB::SetLabelToolTip(const QString& text)
{
    Label->setToolTip(text);
}

void OptionToggleB::ToggleClicked(bool checked)
{
    if (g_userEditEnabled)
        Write(checked ? 1 : 0);
}
