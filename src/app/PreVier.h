#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class PreVier;
}

// Page 0 of the device page: a read-only summary of the selected mouse. Every
// value arrives through the hub from the page that read or changed it; the
// panel never talks to the device.
class PreVier : public QWidget {
    Q_OBJECT
public:
    explicit PreVier(QWidget* parent);
    ~PreVier() override;

public slots:
    void SlotAllLanguage(int index);
    void SlotAddSensor(int Value);
    void SlotAddReport(int Value);
    void SlotAddLOD(QString Value);
    void SlotAddConfig(QString Value);
    void SlotDebnunce(QString Vlue);
    void SlotAddVer(int type, QString Ver);
    void SlotAddUpdate(int type, bool Ver);
    void SlotMouseIndex(int index);

private:
    std::unique_ptr<Ui::PreVier> ui;
    QString picturePath_;
};
