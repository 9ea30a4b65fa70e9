#pragma once

// The notice of a per-user folder refused at start, or of the entries found in it that are
// not used: why, what to do, and which folder or entries to fix, the paths elided in the
// middle to fit, whole in the tooltip, one a line.

#include "widgets/NoticeDialog.h"

#include <memory>

namespace Ui {
class UserFolderNotice;
}

namespace platform {
enum class UserRootRefusal;
struct UserFolderEntry;
} // namespace platform

class UserFolderNotice : public NoticeDialog {
    Q_OBJECT
public:
    explicit UserFolderNotice(QWidget* parent = nullptr);
    ~UserFolderNotice() override;

    void SetFolder(const QString& path, platform::UserRootRefusal refusal);
    // Every entry named; the text is the first entry's cause.
    void SetEntries(const QList<platform::UserFolderEntry>& entries);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void SlotAllLanguage(int index) override;

private:
    void SetPaths(const QStringList& paths, const QString& textKey);
    void ElidePath();

    std::unique_ptr<Ui::UserFolderNotice> ui;
    QString path_;    // the paths one after the other, as the line shows them
    QString textKey_; // the cause and remedy in the home table
};
