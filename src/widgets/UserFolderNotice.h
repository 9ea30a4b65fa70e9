#pragma once

// The notice of a per-user folder refused at start, or of entries of one cause found in it
// that are not used: why, what helps, and every folder or entry to fix whole, one a line,
// wrapped where one is wider than the notice; the notice grows to hold them.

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
    // Every entry named, each folder or entry to fix once; the entries share one cause.
    void SetEntries(const QList<platform::UserFolderEntry>& entries);
    // `entries` in groups of one cause each, in the order each cause first comes: one notice each.
    static QList<QList<platform::UserFolderEntry>> ByCause(const QList<platform::UserFolderEntry>& entries);
    // When a file of `paths` (or the way to it) is one the one rule refuses
    // (AppPaths::refusedEntryOf), tells that entry in this notice, placed over `page` at (dx, dy)
    // and run, as the start tells it: what was seen there and what helps. Whether it did.
    static bool TellRefused(const QStringList& paths, QWidget* page, int dx, int dy);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void SlotAllLanguage(int index) override;

private:
    void SetPaths(const QStringList& paths, const QString& textKey);
    // Lays the paths out `width` wide, centred one a line or wrapped from the left; their height.
    int LayPaths(int width, bool oneLineEach);
    void LayOut();

    std::unique_ptr<Ui::UserFolderNotice> ui;
    QString textKey_;   // the cause and remedy in the home table
    QStringList paths_; // the folders or entries to fix, as shown
    int okLeft_ = 0;    // where the form places the buttons
    int closeLeft_ = 0;
};
