#pragma once

// A downloaded installer held open from its signature check to its start.

#include <QString>

class QFile;

namespace platform {

// The installer is opened once, by its path, and from then on reached only through this
// descriptor: its signature is checked over the bytes read from it, and the program
// started is this very file, whatever is renamed into its place, or its folder's,
// meanwhile. Only a regular file of this user opens, never through a link in its place.
class InstallerFile {
public:
    explicit InstallerFile(const QString& path);
    ~InstallerFile();
    InstallerFile(const InstallerFile&) = delete;
    InstallerFile& operator=(const InstallerFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    // Closed on exec; -1 when the file did not open.
    int descriptor() const { return descriptor_; }
    // Where it was opened: for the log, and its folder is the installer's working folder.
    QString path() const { return path_; }
    // Why it did not open.
    QString error() const { return error_; }
    // Opens `reader` on this descriptor at the file's first byte; the descriptor stays open.
    bool openReader(QFile* reader) const;

private:
    QString path_;
    int descriptor_ = -1;
    QString error_;
};

} // namespace platform
