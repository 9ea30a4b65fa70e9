/*
 * Builds the simulated bus from roster text: the bus-wide settings first, then the listed devices,
 * then ports for mice without one, and the pairings last, because later steps use the results of
 * earlier ones. A bad optional value costs only its key and an unusable device only itself, with a
 * warning; a roster without a usable structure or device is replaced as a whole by the built-in
 * one, with the reason in error. RosterReader holds the roster under construction, its warnings
 * and the keys known in the current section.
 */
#include "Roster.h"

#include "FlashCodec.h"
#include "IniText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtDebug>

#include <algorithm>
#include <functional>
#include <optional>

namespace hidusb {
namespace {

// The receiver and the mouse run the newest firmware the program ships, so a normal
// start offers no update (hidusb/rosters/update-demo.ini shows one).
const char kDefaultRoster[] =
    "[Bus]\n"
    "Devices = R4, M1\n"
    "AutoPairMs = 2000\n"
    "[R4]\n"
    "Kind = receiver\n"
    "Class = 4\n"
    "Port = 1\n"
    "Firmware = 0103\n"
    "[M1]\n"
    "Kind = mouse\n"
    "Port = 3\n"
    "PairedTo = R4\n"
    "Battery = 80\n"
    "Firmware = 0106\n";

// Decimal, or hexadecimal after a 0x prefix: "16" and "0x10" both give 16. Text that is no number
// or lies outside min to max gives nullopt, which callers turn into a warning.
std::optional<qint64> parseNumber(const QString& text, qint64 min, qint64 max)
{
    bool ok = false;
    const qint64 v = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toLongLong(&ok, 16)
                                                                               : text.toLongLong(&ok, 10);
    if (!ok || v < min || v > max)
        return std::nullopt;
    return v;
}

// Read as hexadecimal with or without the prefix, so Firmware = 0106 means 0x0106 and not 106. The
// digit limit stands in for an upper bound: four digits reach 0xFFFF, and the prefix does not
// count.
std::optional<qint64> parseHex(const QString& text, int maxDigits)
{
    const QString digits = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2) : text;
    if (digits.isEmpty() || digits.size() > maxDigits)
        return std::nullopt;
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok, 16);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// An unknown word gives nullopt and not false, so that a misspelt flag is reported and leaves the
// default alone.
std::optional<bool> parseFlag(const QString& text)
{
    const QString t = text.toLower();
    if (t == QLatin1String("1") || t == QLatin1String("on") || t == QLatin1String("true") || t == QLatin1String("yes"))
        return true;
    if (t == QLatin1String("0") || t == QLatin1String("off") || t == QLatin1String("false") || t == QLatin1String("no"))
        return false;
    return std::nullopt;
}

// One instance reads one roster, since m_roster and its warnings are not reset between reads;
// m_known starts anew with each section.
class RosterReader {
public:
    RosterReader(const QString& source, const QString& baseDir)
        : m_source(source)
        , m_baseDir(baseDir)
    {
    }

    Roster read(const QString& text);

private:
    void warn(int line, const QString& why);
    Roster fail(int line, const QString& why);
    void readBus(const IniSection& bus);
    void readDevice(const IniSection& s, QSet<int>& ports, QVector<int>& portless);
    void readCommon(const IniSection& s, Device& d);
    void readReceiver(const IniSection& s, Device& d);
    void readMouse(const IniSection& s, Device& d);
    void applyPairings(const IniText& ini);

    // Reads one key: `parse` stores a good value and returns false for a bad
    // one, which gives a warning and keeps the default.
    void key(const IniSection& s, const char* name, const std::function<bool(const QString&)>& parse);

    // m_source only names the roster in messages; m_baseDir is the folder that relative
    // FactoryFlash paths start from.
    QString m_source, m_baseDir;
    Roster m_roster;
    QSet<QString> m_known; // keys read from the current section
};

void RosterReader::warn(int line, const QString& why)
{
    const QString text = line > 0
                             ? QStringLiteral("HIDUsb: roster \"%1\", line %2: %3").arg(m_source).arg(line).arg(why)
                             : QStringLiteral("HIDUsb: roster \"%1\": %2").arg(m_source, why);
    qWarning().noquote() << text;
    m_roster.warnings << text;
}

// Only the warnings of the rejected roster survive; settings and devices come from the built-in
// one. defaultRoster goes through read() too, so the built-in text must parse and hold at least
// one valid device, or the two would call each other without end.
Roster RosterReader::fail(int line, const QString& why)
{
    Roster r = defaultRoster();
    r.error = line > 0 ? QStringLiteral("roster \"%1\", line %2: %3; using the built-in default bus")
                             .arg(m_source)
                             .arg(line)
                             .arg(why)
                       : QStringLiteral("roster \"%1\": %2; using the built-in default bus").arg(m_source, why);
    qWarning().noquote() << "HIDUsb:" << r.error;
    r.warnings = m_roster.warnings;
    return r;
}

void RosterReader::key(const IniSection& s, const char* name, const std::function<bool(const QString&)>& parse)
{
    // Recorded even when the section lacks the key, and in lower case, because the later check for
    // unknown keys compares that form. A key that is not read through here has to be added to
    // m_known by hand.
    m_known.insert(QString::fromLatin1(name).toLower());
    const IniEntry* e = s.find(QLatin1String(name));
    if (e && !parse(e->value))
        warn(e->line, QStringLiteral("bad value \"%1\" for %2 in [%3]; the default is used")
                          .arg(e->value, QLatin1String(name), s.name));
}

Roster RosterReader::read(const QString& text)
{
    const IniText ini = IniText::parse(text);
    if (!ini.error.isEmpty())
        return fail(ini.errorLine, ini.error);
    const IniSection* bus = ini.section(QStringLiteral("Bus"));
    if (!bus)
        return fail(0, QStringLiteral("there is no [Bus] section"));
    const IniEntry* list = bus->find(QStringLiteral("Devices"));
    if (!list)
        return fail(bus->line, QStringLiteral("[Bus] has no Devices key"));
    // Must come before the devices, whose default ids are taken from these settings.
    readBus(*bus);

    QSet<int> ports;
    QVector<int> portless; // mice without a Port, given the first free ports at the end
    QSet<QString> seen;
    // The name becomes part of the device path and of file names in the memory folder, so slashes,
    // dots and spaces are kept out.
    static const QRegularExpression nameRule(QStringLiteral("^[A-Za-z0-9_-]{1,32}$"));
    for (QString name : list->value.split(QLatin1Char(','))) {
        name = name.trimmed();
        if (name.isEmpty())
            continue;
        if (!nameRule.match(name).hasMatch() || name == QLatin1String("Bus")) {
            warn(list->line,
                 QStringLiteral("device name \"%1\" is not allowed (letters, digits, '_' and '-', at most 32); skipped")
                     .arg(name));
            continue;
        }
        if (seen.contains(name)) {
            warn(list->line, QStringLiteral("device %1 is listed twice; the second is skipped").arg(name));
            continue;
        }
        seen.insert(name);
        const IniSection* s = ini.section(name);
        if (!s) {
            warn(list->line, QStringLiteral("device %1 has no section; skipped").arg(name));
            continue;
        }
        readDevice(*s, ports, portless);
    }
    // Only now are all explicit ports known. With R4 on 1 and M1 on 3, the first mouse without a
    // Port gets 2 and the next one 4, wherever they stand in the list.
    for (int index : portless) {
        int port = 1;
        while (ports.contains(port))
            ++port;
        Device& d = m_roster.devices[index];
        if (port > kMaxPort) {
            warn(0, QStringLiteral("no free port is left for %1; skipped").arg(d.name));
            // An empty name marks the device for removal below; erasing it here would shift the
            // indexes still waiting in portless.
            d.name.clear();
            continue;
        }
        ports.insert(port);
        d.port = d.rosterPort = port;
        d.path = pathFor(port, d.name);
    }
    m_roster.devices.erase(std::remove_if(m_roster.devices.begin(), m_roster.devices.end(),
                                          [](const Device& d) { return d.name.isEmpty(); }),
                           m_roster.devices.end());
    if (m_roster.devices.isEmpty())
        return fail(list->line, QStringLiteral("no valid device is listed"));
    // Runs after the removal, so that only devices that stay on the bus are paired.
    applyPairings(ini);
    return m_roster;
}

void RosterReader::readBus(const IniSection& bus)
{
    BusSettings& b = m_roster.settings;
    // read() has handled Devices already; without this entry it would be reported as unknown.
    m_known = {QStringLiteral("devices")};
    key(bus, "Vid", [&](const QString& v) {
        auto n = parseHex(v, 4);
        if (n)
            b.vid = quint16(*n);
        return bool(n);
    });
    key(bus, "Cid", [&](const QString& v) {
        auto n = parseNumber(v, 0, 255);
        if (n)
            b.cid = quint8(*n);
        return bool(n);
    });
    key(bus, "Mid", [&](const QString& v) {
        auto n = parseNumber(v, 0, 255);
        if (n)
            b.mid = quint8(*n);
        return bool(n);
    });
    key(bus, "LatencyMs", [&](const QString& v) {
        auto n = parseNumber(v, 0, 60000);
        if (n)
            b.latencyMs = int(*n);
        return bool(n);
    });
    key(bus, "PairWindowMs", [&](const QString& v) {
        auto n = parseNumber(v, 1, 3600000);
        if (n)
            b.pairWindowMs = int(*n);
        return bool(n);
    });
    // 0 switches automatic pairing off; otherwise this is how long a pairing window must have been
    // open before Bus::autoPair picks a mouse.
    key(bus, "AutoPairMs", [&](const QString& v) {
        auto n = parseNumber(v, 0, 3600000);
        if (n)
            b.autoPairMs = int(*n);
        return bool(n);
    });
    key(bus, "Persist", [&](const QString& v) {
        auto f = parseFlag(v);
        if (f)
            b.persist = *f;
        return bool(f);
    });
    // Any text is accepted; an empty one leaves the choice to the sources that DataFolder::resolve
    // asks next.
    key(bus, "DataDir", [&](const QString& v) {
        b.dataDir = v;
        return true;
    });
    for (const IniEntry& e : bus.entries) {
        if (!m_known.contains(e.key.toLower()))
            warn(e.line, QStringLiteral("unknown key %1 in [Bus]; ignored").arg(e.key));
    }
}

void RosterReader::readDevice(const IniSection& s, QSet<int>& ports, QVector<int>& portless)
{
    Device d;
    d.name = s.name;
    // Kind, Port and Class are read by hand and not through key(), because a bad one can cost the
    // whole device and not just fall back to a default.
    const IniEntry* kind = s.find(QStringLiteral("Kind"));
    const QString k = kind ? kind->value.toLower() : QString();
    if (k == QLatin1String("mouse")) {
        d.kind = DeviceKind::Mouse;
    } else if (k == QLatin1String("receiver")) {
        d.kind = DeviceKind::Receiver;
    } else {
        warn(kind ? kind->line : s.line,
             kind ? QStringLiteral("unknown Kind \"%1\" of [%2]; skipped").arg(kind->value, s.name)
                  : QStringLiteral("[%1] has no Kind; skipped").arg(s.name));
        return;
    }
    const IniEntry* port = s.find(QStringLiteral("Port"));
    const auto n = port ? parseNumber(port->value, 1, kMaxPort) : std::nullopt;
    // A receiver's default address is derived from its port, so a receiver with a bad Port is
    // skipped, while a mouse goes on as if it had none.
    if (port && !n && d.isReceiver()) {
        warn(port->line, QStringLiteral("bad Port \"%1\" of [%2] (1..16); skipped").arg(port->value, s.name));
        return;
    }
    if (port && !n)
        warn(port->line,
             QStringLiteral("bad Port \"%1\" of [%2] (1..16); the first free port is used").arg(port->value, s.name));
    if (n) {
        if (ports.contains(int(*n))) {
            warn(port->line, QStringLiteral("port %1 of [%2] is already occupied; skipped").arg(*n).arg(s.name));
            return;
        }
        d.port = d.rosterPort = int(*n);
    } else if (d.isReceiver()) {
        warn(s.line, QStringLiteral("receiver [%1] has no Port; skipped").arg(s.name));
        return;
    }
    if (d.isReceiver()) {
        const IniEntry* cls = s.find(QStringLiteral("Class"));
        const auto c = cls ? parseNumber(cls->value, 1, 8) : std::nullopt;
        // The range still lets 3, 5, 6 and 7 through; pidForClass returns 0 for them, which
        // rejects them here.
        if (!c || pidForClass(int(*c)) == 0) {
            warn(cls ? cls->line : s.line,
                 QStringLiteral("receiver [%1] needs Class 1, 2, 4 or 8; skipped").arg(s.name));
            return;
        }
        d.receiverClass = int(*c);
    }
    m_known = {QStringLiteral("kind"), QStringLiteral("port"), QStringLiteral("class")};
    readCommon(s, d);
    if (d.isReceiver())
        readReceiver(s, d);
    else
        readMouse(s, d);
    for (const IniEntry& e : s.entries) {
        if (!m_known.contains(e.key.toLower()))
            warn(e.line, QStringLiteral("unknown key %1 in [%2]; ignored").arg(e.key, s.name));
    }
    // The port is marked as taken only here, so a device skipped above leaves it free for a later
    // one.
    if (d.port > 0) {
        ports.insert(d.port);
        d.path = pathFor(d.port, d.name);
    } else {
        // The index that the push_back below gives this device, so it has to be taken before that
        // call.
        portless.push_back(m_roster.devices.size());
    }
    m_roster.devices.push_back(d);
}

void RosterReader::readCommon(const IniSection& s, Device& d)
{
    const BusSettings& b = m_roster.settings;
    // Defaults come first, since key() leaves a field alone when its key is missing or bad. The
    // product id and image name need receiverClass, which readDevice has set and checked by now.
    d.vid = b.vid;
    d.pid = d.isMouse() ? 0x0390 : pidForClass(d.receiverClass);
    d.firmware = d.isMouse() ? 0x0105 : 0x0102;
    d.fwCid = b.cid;
    d.fwMid = b.mid;
    d.imageName = d.isMouse() ? QStringLiteral("KV390X_MM") : imageNameForClass(d.receiverClass);
    key(s, "Vid", [&](const QString& v) {
        auto n = parseHex(v, 4);
        if (n)
            d.vid = quint16(*n);
        return bool(n);
    });
    key(s, "Pid", [&](const QString& v) {
        auto n = parseHex(v, 4);
        if (n)
            d.pid = quint16(*n);
        return bool(n);
    });
    key(s, "Firmware", [&](const QString& v) {
        auto n = parseHex(v, 4);
        if (n)
            d.firmware = quint16(*n);
        return bool(n);
    });
    key(s, "FwCid", [&](const QString& v) {
        auto n = parseNumber(v, 0, 255);
        if (n)
            d.fwCid = quint8(*n);
        return bool(n);
    });
    key(s, "FwMid", [&](const QString& v) {
        auto n = parseNumber(v, 0, 255);
        if (n)
            d.fwMid = quint8(*n);
        return bool(n);
    });
    key(s, "ImageName", [&](const QString& v) {
        // The two encodings agree only for ASCII text: an accented letter is one byte in Latin-1
        // but two in UTF-8. The limit of 63 characters is therefore also one of 63 bytes.
        if (v.size() > 63 || v.toLatin1() != v.toUtf8())
            return false;
        d.imageName = v;
        return true;
    });
    key(s, "Mode", [&](const QString& v) {
        if (v.compare(QLatin1String("normal"), Qt::CaseInsensitive) == 0)
            d.mode = DeviceMode::Normal;
        else if (v.compare(QLatin1String("boot"), Qt::CaseInsensitive) == 0)
            d.mode = DeviceMode::Boot;
        else
            return false;
        return true;
    });
    key(s, "Fresh", [&](const QString& v) {
        auto f = parseFlag(v);
        if (f)
            d.fresh = *f;
        return bool(f);
    });
    key(s, "NextFlash", [&](const QString& v) {
        const QString t = v.toLower();
        if (t == QLatin1String("succeed"))
            d.nextFlash = UpgradeResult::Succeed;
        else if (t == QLatin1String("fail"))
            d.nextFlash = UpgradeResult::Fail;
        else if (t == QLatin1String("never-finish"))
            d.nextFlash = UpgradeResult::NeverFinish;
        else
            return false;
        return true;
    });
}

void RosterReader::readReceiver(const IniSection& s, Device& d)
{
    d.typeByte = typeByteForClass(d.receiverClass);
    d.plugged = true;
    // Ports are unique, so these defaults differ from each other: port 1 gives 5A3C01 and port 16
    // gives 5A3C10.
    d.ownAddress = addressBytes(0x5A3C00u + quint32(d.port));
    d.ledInfo = d.receiverClass == 4 ? 1 : 0;
    d.longRange = LongRange::Off;
    d.hasLightBar = d.hasIndicators = true;
    // Both records get start values in any case; the LightBar and Indicators keys below only
    // decide whether the receiver has them.
    d.lightBar = ReceiverRgbBarRecord{1, 0, 0, 0, 0, 0, 1};
    d.indicators = ReceiverIndicatorRecord{};
    key(s, "Plugged", [&](const QString& v) {
        auto f = parseFlag(v);
        if (f)
            d.plugged = *f;
        return bool(f);
    });
    key(s, "Address", [&](const QString& v) {
        const auto n = parseHex(v, 6);
        // Zero is refused because an all-zero address stands for a mouse without a receiver. The
        // loop below also refuses the address of a receiver read before, since a mouse is tied to
        // its receiver by an equal address.
        if (!n || *n == 0 || v.size() != 6)
            return false;
        for (const Device& other : qAsConst(m_roster.devices)) {
            if (other.isReceiver() && other.ownAddress == addressBytes(quint32(*n)))
                return false;
        }
        d.ownAddress = addressBytes(quint32(*n));
        return true;
    });
    key(s, "LedInfo", [&](const QString& v) {
        auto n = parseNumber(v, 0, 3);
        if (n)
            d.ledInfo = int(*n);
        return bool(n);
    });
    // Letter case is free here, unlike in the state file, and 0 and 1 are accepted too.
    key(s, "LongRange", [&](const QString& v) {
        const QString t = v.toLower();
        if (t == QLatin1String("absent"))
            d.longRange = LongRange::Absent;
        else if (t == QLatin1String("off") || t == QLatin1String("0"))
            d.longRange = LongRange::Off;
        else if (t == QLatin1String("on") || t == QLatin1String("1"))
            d.longRange = LongRange::On;
        else
            return false;
        return true;
    });
    key(s, "LightBar", [&](const QString& v) {
        auto f = parseFlag(v);
        if (f)
            d.hasLightBar = *f;
        return bool(f);
    });
    key(s, "Indicators", [&](const QString& v) {
        auto f = parseFlag(v);
        if (f)
            d.hasIndicators = *f;
        return bool(f);
    });
}

void RosterReader::readMouse(const IniSection& s, Device& d)
{
    d.cid = m_roster.settings.cid;
    d.mid = m_roster.settings.mid;
    d.typeByte = 2;
    d.address = addressBytes(0);
    d.factory = factoryFlash();
    // Kept apart from d.charging until all keys are read, because the default follows the final
    // value of Cable: a mouse on its cable charges unless Charging = 0 says otherwise.
    std::optional<bool> charging;
    m_known.insert(QStringLiteral("pairedto")); // read once every device is known
    key(s, "Cid", [&](const QString& v) {
        auto n = parseNumber(v, 0, 255);
        if (n)
            d.cid = quint8(*n);
        return bool(n);
    });
    key(s, "Mid", [&](const QString& v) {
        auto n = parseNumber(v, 0, 255);
        if (n)
            d.mid = quint8(*n);
        return bool(n);
    });
    key(s, "Cable", [&](const QString& v) {
        auto f = parseFlag(v);
        if (f)
            d.cable = *f;
        return bool(f);
    });
    key(s, "Powered", [&](const QString& v) {
        auto f = parseFlag(v);
        if (f)
            d.powered = *f;
        return bool(f);
    });
    key(s, "InRange", [&](const QString& v) {
        auto f = parseFlag(v);
        if (f)
            d.inRange = *f;
        return bool(f);
    });
    key(s, "Battery", [&](const QString& v) {
        auto n = parseNumber(v, 0, 100);
        if (n)
            d.battery = int(*n);
        return bool(n);
    });
    key(s, "Charging", [&](const QString& v) {
        charging = parseFlag(v);
        return bool(charging);
    });
    // The range of a signed byte, since Bus::answer sends the value as one: -5 goes out as FB.
    key(s, "BatteryExact", [&](const QString& v) {
        auto n = parseNumber(v, -128, 127);
        if (n)
            d.batteryExact = int(*n);
        return bool(n);
    });
    // The same range that applyState accepts; a wider one here would let a saved state be refused
    // on loading.
    key(s, "Profile", [&](const QString& v) {
        auto n = parseNumber(v, 0, 3);
        if (n)
            d.profile = int(*n);
        return bool(n);
    });
    key(s, "FactoryFlash", [&](const QString& v) {
        QFile f(QFileInfo(v).isAbsolute() ? v : QDir(m_baseDir).filePath(v));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // The extra byte exposes a file that is too long; only exactly 6988 bytes replace the
        // built-in factory image.
        const QByteArray bytes = f.read(kFlashSize + 1);
        if (bytes.size() != kFlashSize)
            return false;
        d.factory = bytes;
        return true;
    });
    d.charging = charging.value_or(d.cable);
    // Stands after the keys so that an image from FactoryFlash reaches the working flash as well;
    // loadMemory can still replace the working flash, but not the factory image.
    d.flash = d.factory;
}

void RosterReader::applyPairings(const IniText& ini)
{
    for (Device& m : m_roster.devices) {
        if (!m.isMouse())
            continue;
        // The section exists, because read() adds a device only after finding its section; that is
        // why the pointer is used without a check.
        const IniEntry* e = ini.section(m.name)->find(QStringLiteral("PairedTo"));
        if (!e)
            continue;
        auto r = std::find_if(m_roster.devices.begin(), m_roster.devices.end(),
                              [&](const Device& d) { return d.isReceiver() && d.name == e->value; });
        if (r == m_roster.devices.end()) {
            warn(e->line, QStringLiteral("PairedTo of [%1] names no receiver \"%2\"; the mouse is not paired")
                              .arg(m.name, e->value));
            continue;
        }
        // Both sides record the link: the mouse takes the receiver's address and the receiver the
        // mouse's ids. When several mice name one receiver, it keeps the ids of the last in roster
        // order.
        m.address = r->ownAddress;
        r->hasPairedIdentity = true;
        r->pairedCid = m.cid;
        r->pairedMid = m.mid;
    }
}

} // namespace

QString Roster::status() const
{
    // An error outranks the warnings, which stay available in their own list; the text is empty
    // when there was neither.
    return error.isEmpty() ? warnings.join(QLatin1Char('\n')) : error;
}

Roster readRoster(const QString& text, const QString& source, const QString& baseDir)
{
    return RosterReader(source, baseDir).read(text);
}

Roster defaultRoster()
{
    return RosterReader(QStringLiteral("built-in"), QString()).read(QString::fromLatin1(kDefaultRoster));
}

Roster rosterFromEnvironment()
{
    const QString file = qEnvironmentVariable("HIDUSB_ROSTER");
    // An unset variable and an empty one mean the same: the built-in roster, without an error.
    if (file.isEmpty())
        return defaultRoster();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        Roster r = defaultRoster();
        r.error = QStringLiteral("roster \"%1\": cannot be read (%2); using the built-in default bus")
                      .arg(file, f.errorString());
        qWarning().noquote() << "HIDUsb:" << r.error;
        return r;
    }
    // The roster file's own folder becomes the base for FactoryFlash, so a roster and its images
    // can be moved together.
    return readRoster(QString::fromUtf8(f.readAll()), file, QFileInfo(file).absolutePath());
}

} // namespace hidusb
