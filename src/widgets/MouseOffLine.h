#pragma once

#include "widgets/NoticeDialog.h"

#include <memory>

namespace Ui {
class MouseOffLine;
}

// Notice: the mouse is offline (g_offlineNoticeKind 0) or not answering (1).
// Closes by itself when the hub reports the mouse online again.
class MouseOffLine : public NoticeDialog {
    Q_OBJECT
public:
    explicit MouseOffLine(QWidget* parent = nullptr);
    ~MouseOffLine() override;

private slots:
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::MouseOffLine> ui;
};
