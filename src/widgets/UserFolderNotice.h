#pragma once

// The notice of a per-user folder refused at start, or of an entry of another user found
// in it: why, what to do, and which folder or entry, its path elided in the middle to
// fit, whole in its tooltip.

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
    void SetForeignEntry(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void SlotAllLanguage(int index) override;

private:
    void SetPath(const QString& path, const QString& textKey);
    void ElidePath();

    std::unique_ptr<Ui::UserFolderNotice> ui;
    QString path_;
    QString textKey_; // the cause and remedy in the home table
};
