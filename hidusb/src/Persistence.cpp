/*
 * Loads and stores the memory of simulated devices in one folder: a text file for the state and,
 * for a mouse, a binary image of its flash. DataFolder::resolve settles whether and where files
 * are used; loadMemory then lays the files over a device that already carries its roster values,
 * and saveState and saveFlash write them back. The two files are judged separately, so one can be
 * set aside while the other still counts. stateText and applyState must agree on keys, ranges and
 * spelling, or a device's own file would be refused at the next load.
 */
#include "Persistence.h"

#include "CallLog.h"
#include "FlashCodec.h"
#include "IniText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtDebug>

#include <cstring>
#include <functional>
#include <optional>

namespace hidusb {
namespace {

QString filePath(const DataFolder& folder, const Device& d, const char* suffix)
{
    return folder.path + QLatin1Char('/') + d.name + QLatin1String(suffix);
}

QString moveAside(const QString& file)
{
    // QFile::rename does not overwrite, so a free name is searched for and files set aside earlier
    // are kept. An empty result tells the caller that the rename failed.
    QString target = file + QStringLiteral(".bad");
    for (int i = 1; QFile::exists(target); ++i)
        target = file + QStringLiteral(".bad.%1").arg(i);
    return QFile::rename(file, target) ? target : QString();
}

void reportDamaged(const QString& file, const QString& why, const Device& d)
{
    const QString kept = moveAside(file);
    const QString where = kept.isEmpty() ? QStringLiteral("it could not be moved aside")
                                         : QStringLiteral("kept as %1").arg(kept);
    const QString text = QStringLiteral("HIDUsb: %1: %2; %3; %4 starts from its roster and factory values")
                             .arg(file, why, where, d.name);
    qWarning().noquote() << text;
    ApiCall call("persist-load", pathArg(file.toLocal8Bit().constData()));
    call.setResult(QStringLiteral("damaged"), text);
}

std::optional<QByteArray> hexBytes(const QString& text, int count)
{
    if (text.size() != count * 2)
        return std::nullopt;
    // fromHex skips characters that are not hex digits, so the size alone proves little: "01G5"
    // with count 2 yields the two bytes 00 15. Encoding the result again and comparing exposes
    // this, while either letter case is accepted.
    const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    if (bytes.size() != count || hexText(bytes) != text.toUpper())
        return std::nullopt;
    return bytes;
}

std::optional<int> number(const QString& text, int min, int max)
{
    // toInt also clears ok for empty text, which applyState relies on when just one half of a
    // paired identity is empty.
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok && v >= min && v <= max ? std::optional<int>(v) : std::nullopt;
}

std::optional<DeviceMode> modeFrom(const QString& text)
{
    if (text == QLatin1String("normal"))
        return DeviceMode::Normal;
    if (text == QLatin1String("boot"))
        return DeviceMode::Boot;
    return std::nullopt;
}

// Applies a state file to `d`; returns the first problem, or an empty text.
QString applyState(const IniText& ini, Device& d)
{
    if (!ini.error.isEmpty())
        return QStringLiteral("line %1: %2").arg(ini.errorLine).arg(ini.error);
    const IniSection* s = ini.section(QStringLiteral("State"));
    if (!s)
        return QStringLiteral("no [State] group");
    // All changes go to a copy that replaces the device only when no problem was found, so a file
    // with one bad value changes nothing.
    Device next = d;
    QString problem;
    // A missing key is no problem: the device keeps the value it has. Once a problem is noted,
    // further calls apply nothing.
    auto take = [&](const char* key, const std::function<bool(const QString&)>& apply) {
        const IniEntry* e = s->find(QLatin1String(key));
        if (e && problem.isEmpty() && !apply(e->value))
            problem = QStringLiteral("bad %1 \"%2\"").arg(QLatin1String(key), e->value);
    };
    take("Firmware", [&](const QString& v) {
        auto b = hexBytes(v, 2);
        if (b)
            next.firmware = quint16((quint8(b->at(0)) << 8) | quint8(b->at(1)));
        return bool(b);
    });
    take("Mode", [&](const QString& v) {
        auto m = modeFrom(v);
        if (m)
            next.mode = *m;
        return bool(m);
    });
    if (d.isMouse()) {
        take("Address", [&](const QString& v) {
            auto b = hexBytes(v, 3);
            if (b)
                next.address = *b;
            return bool(b);
        });
        take("Profile", [&](const QString& v) {
            auto n = number(v, 0, 3);
            if (n)
                next.profile = *n;
            return bool(n);
        });
    } else {
        const IniEntry* cid = s->find(QStringLiteral("PairedCid"));
        const IniEntry* mid = s->find(QStringLiteral("PairedMid"));
        // The two halves count only together: with one key missing both are ignored, both empty
        // means not paired, and one empty beside one number is bad.
        if (cid && mid) {
            const auto c = number(cid->value, 0, 255), m = number(mid->value, 0, 255);
            if (cid->value.isEmpty() && mid->value.isEmpty()) {
                next.hasPairedIdentity = false;
                next.pairedCid = next.pairedMid = 0;
            } else if (c && m) {
                next.hasPairedIdentity = true;
                next.pairedCid = quint8(*c);
                next.pairedMid = quint8(*m);
            } else {
                problem = QStringLiteral("bad paired identity \"%1\", \"%2\"").arg(cid->value, mid->value);
            }
        }
        take("LedInfo", [&](const QString& v) {
            auto n = number(v, 0, 3);
            if (n)
                next.ledInfo = *n;
            return bool(n);
        });
        take("LongRange", [&](const QString& v) {
            if (v == QLatin1String("absent"))
                next.longRange = LongRange::Absent;
            else if (v == QLatin1String("off"))
                next.longRange = LongRange::Off;
            else if (v == QLatin1String("on"))
                next.longRange = LongRange::On;
            else
                return false;
            return true;
        });
        // An optional record: empty means absent, otherwise its bytes in hex.
        auto takeRecord = [&](const char* key, bool& present, auto& record) {
            take(key, [&](const QString& v) {
                present = !v.isEmpty();
                if (v.isEmpty())
                    return true;
                // `record` is a reference to the struct itself, so sizeof gives the size of the
                // struct, and the text must hold two digits for each of its bytes. The record
                // types must stay trivially copyable for the memcpy.
                const auto b = hexBytes(v, int(sizeof record));
                if (b)
                    std::memcpy(&record, b->constData(), sizeof record);
                return bool(b);
            });
        };
        takeRecord("LightBar", next.hasLightBar, next.lightBar);
        takeRecord("Indicators", next.hasIndicators, next.indicators);
    }
    if (problem.isEmpty())
        d = next;
    return problem;
}

QString stateText(const Device& d)
{
    auto line = [](const char* key, const QString& value) {
        return QLatin1String(key) + QLatin1Char('=') + value + QLatin1Char('\n');
    };
    // Padded to four digits because hexBytes accepts no other length on loading: 0x0106 is written
    // as "0106".
    const QString firmware = QStringLiteral("%1").arg(d.firmware, 4, 16, QLatin1Char('0')).toUpper();
    // A device whose flashing was cut off comes back in boot mode.
    const QString mode = d.mode == DeviceMode::Normal ? QStringLiteral("normal") : QStringLiteral("boot");
    QString text = QStringLiteral("[State]\n");
    if (d.isMouse()) {
        text += line("Address", hexText(d.address)) + line("Firmware", firmware)
                + line("Profile", QString::number(d.profile)) + line("Mode", mode);
    } else {
        // Indexed by the enum value, so LongRange must keep the order absent, off, on, counted
        // from 0.
        static const char* const ranges[] = {"absent", "off", "on"};
        // Empty values are written and not left out: on loading, an empty value clears the pairing
        // or the record, while a missing key would leave what the roster set.
        text += line("PairedCid", d.hasPairedIdentity ? QString::number(d.pairedCid) : QString())
                + line("PairedMid", d.hasPairedIdentity ? QString::number(d.pairedMid) : QString())
                + line("LedInfo", QString::number(d.ledInfo))
                + line("LongRange", QLatin1String(ranges[int(d.longRange)]))
                + line("LightBar", d.hasLightBar ? hexArg(&d.lightBar, sizeof d.lightBar) : QString())
                + line("Indicators", d.hasIndicators ? hexArg(&d.indicators, sizeof d.indicators) : QString())
                + line("Firmware", firmware) + line("Mode", mode);
    }
    return text;
}

// A write ended between QSaveFile's open and commit (the process was killed) leaves
// "<file>.XXXXXX" behind; only the device's own two files are considered.
void removeStaleTemporaries(const DataFolder& folder, const Device& d)
{
    // The name is escaped and the pattern anchored at both ends, so cleaning up for M1 touches
    // neither the temporaries of M10 nor the real .state and .flash files.
    const QRegularExpression temporary(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(d.name) + QStringLiteral("\\.(state|flash)\\.[A-Za-z0-9_-]{6}")));
    const QDir dir(folder.path);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (temporary.match(name).hasMatch() && !QFile::remove(dir.filePath(name)))
            qWarning().noquote()
                << QStringLiteral("HIDUsb: cannot remove the stale temporary %1").arg(dir.filePath(name));
    }
}

// The device's memory lies in the user's folder: its files are the user's alone (0600,
// whatever the umask, so that no other user may write what the next start reads).
void writeFile(const QString& file, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QSaveFile writes to a temporary and replaces the real file only in commit, so a failure at
    // any step of the chain below leaves the old file as it was. The permissions are set before
    // the bytes are written, so the contents do not lie there with wider rights first.
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly) && out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && out.write(bytes) == bytes.size() && out.commit())
        return;
    const QString text = QStringLiteral("HIDUsb: cannot write %1: %2").arg(file, out.errorString());
    qWarning().noquote() << text;
    ApiCall call("persist-write", pathArg(file.toLocal8Bit().constData()));
    call.setResult(QStringLiteral("failed"), text);
}

} // namespace

DataFolder DataFolder::resolve(const BusSettings& settings, const QString& explicitDir)
{
    DataFolder f;
    f.enabled = settings.persist;
    f.path = explicitDir;
    // Each source is asked only while the path is still empty. A folder named by one of them
    // therefore stays in use even when HIDUSB_USER_FOLDER_REFUSED is set.
    if (f.path.isEmpty())
        f.path = qEnvironmentVariable("HIDUSB_DATA");
    if (f.path.isEmpty())
        f.path = settings.dataDir;
    // The program refused its per-user folder: the memory lasts for the run, nothing there is
    // read or written.
    if (f.path.isEmpty() && qEnvironmentVariableIsSet("HIDUSB_USER_FOLDER_REFUSED"))
        f.enabled = false;
    else if (f.path.isEmpty())
        f.path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                 + QStringLiteral("/KV390X/SimBus");
    return f;
}

void loadMemory(const DataFolder& folder, Device& d)
{
    if (!folder.enabled)
        return;
    removeStaleTemporaries(folder, d);
    // A fresh device overwrites its files at once, so that an older memory does not come back at a
    // later start without the Fresh key.
    if (d.fresh) {
        saveState(folder, d);
        if (d.isMouse())
            saveFlash(folder, d);
        return;
    }
    const QString state = filePath(folder, d, ".state");
    if (QFile::exists(state)) {
        QFile f(state);
        const QString problem = f.open(QIODevice::ReadOnly)
                                    ? applyState(IniText::parse(QString::fromUtf8(f.readAll())), d)
                                    : QStringLiteral("cannot be read (%1)").arg(f.errorString());
        // Closed before reportDamaged renames the file. A damaged state does not end the function:
        // a mouse still gets its flash below.
        f.close();
        if (!problem.isEmpty())
            reportDamaged(state, problem, d);
    }
    if (!d.isMouse())
        return;
    const QString flash = filePath(folder, d, ".flash");
    if (QFile::exists(flash)) {
        QFile f(flash);
        QString problem;
        // One byte more than a full image is asked for below, so a file that is too long shows up
        // as 6989 bytes and is refused without being read whole.
        QByteArray bytes;
        if (!f.open(QIODevice::ReadOnly))
            problem = QStringLiteral("cannot be read (%1)").arg(f.errorString());
        else if ((bytes = f.read(kFlashSize + 1)).size() != kFlashSize)
            problem = QStringLiteral("holds %1 bytes instead of %2").arg(bytes.size()).arg(kFlashSize);
        f.close();
        if (problem.isEmpty())
            d.flash = bytes;
        else
            reportDamaged(flash, problem, d);
    }
}

void saveState(const DataFolder& folder, const Device& d)
{
    if (folder.enabled)
        writeFile(filePath(folder, d, ".state"), stateText(d).toUtf8());
}

void saveFlash(const DataFolder& folder, const Device& d)
{
    if (folder.enabled && d.isMouse())
        writeFile(filePath(folder, d, ".flash"), d.flash);
}

} // namespace hidusb
