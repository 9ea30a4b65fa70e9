#pragma once

#include <QPair>
#include <QString>
#include <QUrl>

// The update check that runs at start, before the single-instance check: when the
// update folder of Config.ini lists a newer installer and the user agrees, the
// installer is downloaded into a private folder, checked against the release key
// and run. True only when it ran and ended with exit code 0; every failure lets
// start-up go on.
bool CheckForUpdate();

// The highest installer version listed in the folder and its file name, or two empty texts.
QPair<QString, QString> FindLatestInstaller(const QString& folderAddress);

// The highest installer version named in a listing text and its file name (the first
// of equal versions), or two empty texts when the text names none.
QPair<QString, QString> LatestInstallerInListing(const QByteArray& listing);

// Stores the body of `fileUrl` in the new file `localPath` (which must not exist yet).
// False on any failure; the caller removes what was written.
bool DownloadInstaller(const QUrl& fileUrl, const QString& localPath, int limitMs);

// True when version a is older than b, comparing only the dotted parts both have.
bool IsVersionOlder(const QString& a, const QString& b);

// The folder address as the base of every request: http or https only, query and
// fragment dropped, path ending in "/". Invalid (empty) for any other address.
QUrl UpdateFolderUrl(const QString& folderAddress);

// Removes the private download folders that earlier starts left behind, unless
// the start that made one is still running: real folders (not links) named exactly
// as an update names them, holding an owner lock this start can take. A folder of
// another name or shape, or without its lock, is the user's and stays.
void RemoveLeftoverUpdateFolders();
