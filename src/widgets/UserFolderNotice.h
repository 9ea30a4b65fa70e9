#pragma once

// The notice of a per-user folder refused at start: why, what to do, and which folder,
// its path elided in the middle to fit, whole in its tooltip.

#include "widgets/NoticeDialog.h"

#include <memory>

namespace Ui {
class UserFolderNotice;
}

namespace platform {
enum class UserRootRefusal;
}

class UserFolderNotice : public NoticeDialog {
    Q_OBJECT
public:
    explicit UserFolderNotice(QWidget* parent = nullptr);
    ~UserFolderNotice() override;

    void SetFolder(const QString& path, platform::UserRootRefusal refusal);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void SlotAllLanguage(int index) override;

private:
    void ElidePath();

    std::unique_ptr<Ui::UserFolderNotice> ui;
    QString path_;
    platform::UserRootRefusal refusal_;
};
