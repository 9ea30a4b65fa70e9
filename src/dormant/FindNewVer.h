#pragma once

#include "widgets/NoticeDialog.h"

#include <memory>

namespace Ui {
class FindNewVer;
}

// A notice that newer firmware is available, with an OK button, a close button and a
// "do not show again" box that nothing reads; both buttons only close it. Its texts
// follow the language.
class FindNewVer : public NoticeDialog {
    Q_OBJECT
public:
    explicit FindNewVer(QWidget* parent = nullptr);
    ~FindNewVer() override;

private slots:
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::FindNewVer> ui;
};
