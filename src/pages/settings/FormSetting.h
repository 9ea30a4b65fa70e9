#pragma once

#include <QString>
#include <QWidget>

// The settings page, in its first form: it passes the firmware versions of the
// selected device on to the summary and keeps the shared "connect by cable" text
// in the current language.
class FormSetting : public QWidget {
    Q_OBJECT
public:
    explicit FormSetting(QWidget* parent);

public slots:
    void SetVer(int index);
    void SlotLabelTextB(QString version, QString flag);
    void SlotAllLanguage(int index);
};
