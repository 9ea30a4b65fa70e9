// fwgen: writes the firmware images of the simulated devices.
//   fwgen --shipped <dir>    the five images laid next to the program
//   fwgen --fixtures <dir>   the test folders (see FirmwareImage.h)
//   fwgen --image <file> --type <n> --name <text> --version <v> [--cid <n>] [--mid <n>]
#include "FirmwareImage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

// Prints the message and hands the code back, so main can report and return in one statement. Code
// 2 is used for wrong arguments and 1 for a failed write.
int fail(const QString& message, int code)
{
    std::fprintf(stderr, "fwgen: %s\n", qPrintable(message));
    return code;
}

// Base 0 accepts "210" and "0xD2" alike. Empty text, a negative number or anything above 255 fails
// and leaves *out unchanged.
bool parseByte(const QString& text, quint8* out)
{
    bool ok = false;
    const uint v = text.toUInt(&ok, 0);
    if (!ok || v > 255)
        return false;
    *out = static_cast<quint8>(v);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes firmware images of the simulated devices."));
    parser.addHelpOption();
    const QCommandLineOption shipped(QStringLiteral("shipped"), QStringLiteral("Write the shipped images into <dir>."),
                                     QStringLiteral("dir"));
    const QCommandLineOption fixtures(QStringLiteral("fixtures"), QStringLiteral("Write the test folders into <dir>."),
                                      QStringLiteral("dir"));
    const QCommandLineOption image(QStringLiteral("image"), QStringLiteral("Write one image to <file>."),
                                   QStringLiteral("file"));
    const QCommandLineOption type(QStringLiteral("type"), QStringLiteral("Image type (210 mouse, 211 receiver)."),
                                  QStringLiteral("n"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Image name, at most 63 bytes."),
                                  QStringLiteral("text"));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Version: a number or v<major>.<minor hex>."), QStringLiteral("v"));
    // Because cid and mid carry default texts, value() yields a number even when the option is
    // absent, and the check further down needs no isSet test.
    const QCommandLineOption cid(QStringLiteral("cid"), QStringLiteral("Customer id (10)."), QStringLiteral("n"),
                                 QStringLiteral("10"));
    const QCommandLineOption mid(QStringLiteral("mid"), QStringLiteral("Model id (3)."), QStringLiteral("n"),
                                 QStringLiteral("3"));
    parser.addOptions({shipped, fixtures, image, type, name, version, cid, mid});
    // process() ends the program itself for --help and for unknown options or missing values, so
    // the code below sees only well-formed options.
    parser.process(app);

    // Adding up the flags rejects both no mode and several modes at once. A stray positional
    // argument is refused too.
    const int modes = int(parser.isSet(shipped)) + int(parser.isSet(fixtures)) + int(parser.isSet(image));
    if (modes != 1 || !parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("give exactly one of --shipped, --fixtures or --image (see --help)"), 2);

    QString error;
    // The two folder modes take everything from their fixed lists; --type, --name and the other
    // image options have no effect there.
    if (parser.isSet(shipped))
        return fwgen::writeImages(parser.value(shipped), fwgen::shippedImages(), &error) ? 0 : fail(error, 1);
    if (parser.isSet(fixtures))
        return fwgen::writeImages(parser.value(fixtures), fwgen::fixtureImages(), &error) ? 0 : fail(error, 1);

    // ImageInfo has defaults of its own, but type, name and version must still be given, so a
    // forgotten option is reported instead of silently producing a mouse image.
    fwgen::ImageInfo info;
    if (!parser.isSet(type) || !parseByte(parser.value(type), &info.type))
        return fail(QStringLiteral("--type needs a number 0..255"), 2);
    // Latin-1 makes one byte per character, so the size checked below is the size stored. The
    // check comes before buildImage, which would cut a longer name without an error.
    info.name = parser.value(name).toLatin1();
    if (!parser.isSet(name) || info.name.isEmpty() || info.name.size() > fwgen::kMaxNameLength)
        return fail(QStringLiteral("--name needs 1..%1 bytes").arg(fwgen::kMaxNameLength), 2);
    if (!parser.isSet(version) || !fwgen::parseVersion(parser.value(version), &info.version))
        return fail(QStringLiteral("--version needs a number or a text like v1.06"), 2);
    if (!parseByte(parser.value(cid), &info.cid) || !parseByte(parser.value(mid), &info.mid))
        return fail(QStringLiteral("--cid and --mid need numbers 0..255"), 2);

    // The path is split because writeImages takes a folder and names relative to it: out/x.bin
    // becomes the absolute path of out plus x.bin. Missing folders are created there.
    const QFileInfo target(parser.value(image));
    // The remaining ImageFile fields keep their defaults, so the image is written whole and
    // readable.
    fwgen::ImageFile file{target.fileName(), info};
    return fwgen::writeImages(target.absolutePath(), {file}, &error) ? 0 : fail(error, 1);
}
