#pragma once

#include "widgets/NoticeDialog.h"

#include <memory>

namespace Ui {
class InportFail;
}

// Notice: a profile file was refused; the text follows g_importResult
// (1 unreadable or no profile, 2 does not fit the device).
class InportFail : public NoticeDialog {
    Q_OBJECT
public:
    explicit InportFail(QWidget* parent = nullptr);
    ~InportFail() override;

private slots:
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::InportFail> ui;
};
