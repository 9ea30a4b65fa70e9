#pragma once

// The shape of the sensor page's on/off option panels: a two-state picture toggle, a
// caption and a tips icon. A user click writes the option at once through the panel's
// setter and puts the toggle back when the mouse does not take it; SetChecked only shows.

#include "pages/sensor/SensorRules.h"

#include <QFrame>
#include <QString>

#include <QtGlobal>

class QLabel;
class QToolButton;

class SensorToggle : public QFrame {
    Q_OBJECT
public:
    void SetChecked(bool on);
    void SetTitleText(const QString& text);
    void SetTipsText(const QString& text);
    // Moves the tips icon for g_languageCode, past the caption's text where the text reaches
    // its place; an unknown language leaves it.
    void PlaceTipsIcon();

protected:
    using Setter = bool (*)(quint8);
    SensorToggle(QWidget* parent, Setter setter, const sensor::ToggleTipsX& tipsPlaces);

    // Takes the form's widgets and styles them; called by the panel after setupUi.
    void Attach(QToolButton* toggle, QLabel* caption, QLabel* tips);
    // The write of a user click.
    void Clicked(bool checked);

private:
    Setter setter_;
    sensor::ToggleTipsX tipsPlaces_;
    QString PicturePath;
    QToolButton* toggle_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* tips_ = nullptr;
};
