#pragma once

// What a firmware update leaves behind for later runs, in the registry key
// g_mouseDriveTestKey: UpdateFailInfo ("T,C,I,M": the image type whose flash failed,
// the receiver class, the customer id and the model id, in decimal) and the mouse
// version MouseVer<CID><MID>; and the empty marker file Exception/UpDateLog.txt in
// the per-user folder, truncated on every failed flash. A record that cannot be
// written holds for this run and is told to the user (SaveFailures).

#include <QString>
#include <QStringList>

#include <optional>

struct UpdateFailRecord {
    int type = 0;          // 210 mouse, 211 receiver
    QString receiverClass; // as stored: "1", "2", "4", "8" name a class
    int cid = 0;
    int mid = 0;
};

// The stored record split at "," with empty parts kept ([""] when it is absent).
QStringList UpdateFailFields();
// The stored record; nothing when it is absent or not of exactly four parts.
std::optional<UpdateFailRecord> ReadUpdateFailInfo();
void WriteUpdateFailInfo(int type, int receiverClass, int cid, int mid);
void RemoveUpdateFailInfo();

// MouseVer + the CID and MID texts exactly as Config.ini gives them.
void WriteMouseVersion(const QString& cidText, const QString& midText, const QString& version);

// Creates or empties the marker file; false when it cannot be written.
bool TouchUpdateMarker();
QString UpdateMarkerPath();
