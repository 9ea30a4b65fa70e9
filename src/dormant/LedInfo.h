#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QButtonGroup;
struct DongleRGB;
namespace Ui {
class LedInfo;
}

// What the receiver's LED indicator conveys: three exclusive choices that follow the
// LED mode of the receiver colour record the device reports. It writes nothing.
class LedInfo : public QDialog {
    Q_OBJECT
public:
    explicit LedInfo(QWidget* parent = nullptr);
    ~LedInfo() override;

private slots:
    void SlotRGBValue(DongleRGB* Rgb);
    void on_CloseButton_clicked();

private:
    std::unique_ptr<Ui::LedInfo> ui;
    QString PictureDir;
    QButtonGroup* ModeGroup = nullptr;
};
