// The update folder's listing and the version comparison. The listing names at
// most one installer to fetch, always a plain file name; the comparison is a
// strict order on the common parts. Input: a listing; its first two lines are
// also compared as versions.

#include "FuzzSupport.h"

#include "app/SelfUpdate.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray listing = fuzz::Bytes(data, size);
    const QPair<QString, QString> latest = LatestInstallerInListing(listing);
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9._]+$"));
    fuzz::Check(latest.first.isEmpty() == latest.second.isEmpty(), "a version comes with its file name");
    fuzz::Check(latest.second.isEmpty() || plainName.match(latest.second).hasMatch(),
                "the file name names no other folder");
    fuzz::Check(latest.second.contains(latest.first), "the version is the one in the name");

    const QList<QByteArray> lines = listing.split('\n');
    const QString a = QString::fromUtf8(lines.value(0));
    const QString b = QString::fromUtf8(lines.value(1));
    fuzz::Check(!IsVersionOlder(a, a), "no version is older than itself");
    fuzz::Check(!(IsVersionOlder(a, b) && IsVersionOlder(b, a)), "of two versions at most one is older");
    return 0;
}
