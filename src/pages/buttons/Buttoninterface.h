#pragma once

#include "FlashDataMap.h"

#include <QString>
#include <QWidget>

// The button assignment page, in its first form: it owns the session's worker
// thread and takes the device image so that the session can finish loading; its
// key rows and function lists come with the full page.
class Buttoninterface : public QWidget {
    Q_OBJECT
public:
    explicit Buttoninterface(QWidget* parent);
    ~Buttoninterface() override;

public slots:
    void SlotAllLanguage(int index);
    void SlotUpDataButtonUIButton(FlashDataMap DataMap);
    void SlotUpDataConfigUI(int ToTalItem, int SelectIndex, bool ItemEnable);

private:
    QString profileText_;
};
