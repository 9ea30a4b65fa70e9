#include "ArtWriter.h"

#include <QDir>
#include <QImageWriter>
#include <QMap>
#include <QPainter>
#include <QSet>

namespace artgen {

QImage render(const Picture& picture)
{
    QImage image(picture.size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // A fixed resolution: the default one depends on the screen of the machine.
    constexpr int kDotsPerMetre = 3780; // 96 dpi
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    picture.paint(p, picture.size);
    p.end();
    if (!picture.ground.isValid())
        return image;
    // Laid over its ground the way a window draws it: onto an opaque surface.
    QImage grounded(picture.size, QImage::Format_RGB32);
    grounded.setDotsPerMeterX(kDotsPerMetre);
    grounded.setDotsPerMeterY(kDotsPerMetre);
    grounded.fill(picture.ground);
    QPainter onto(&grounded);
    onto.drawImage(0, 0, image);
    onto.end();
    return grounded;
}

QImage encodable(const QImage& painted)
{
    const QImage argb = painted.convertToFormat(QImage::Format_ARGB32);
    QVector<QRgb> colours;
    QSet<QRgb> seen;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return argb;
            if (colours.size() <= kPaletteSize && !seen.contains(line[x])) {
                seen.insert(line[x]);
                colours.append(line[x]);
            }
        }
    }
    if (colours.size() > kPaletteSize)
        return argb.convertToFormat(QImage::Format_RGB32);
    // Every colour is in the table, so each pixel maps to its own colour exactly.
    return argb.convertToFormat(QImage::Format_Indexed8, colours, Qt::ThresholdDither | Qt::AvoidDither);
}

namespace {

// Pictures left over from an older table (renamed or dropped) would still be found by the
// program; the picture folders hold only what the table lists.
void removeStale(const QString& root, QStringList* errors)
{
    QMap<QString, QSet<QString>> listed;
    for (const Picture& picture : pictureTable())
        listed[picture.folder].insert(picture.name);
    for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
        QDir dir(root + '/' + it.key());
        for (const QString& name : dir.entryList({"*.png"}, QDir::Files))
            if (!it.value().contains(name) && !dir.remove(name))
                errors->append(QString("cannot remove %1").arg(dir.filePath(name)));
    }
}

} // namespace

int writeAll(const QString& root, QStringList* errors)
{
    removeStale(root, errors);
    int failures = 0;
    for (const Picture& picture : pictureTable()) {
        const QDir dir(root + '/' + picture.folder);
        if (!dir.mkpath(".")) {
            errors->append(QString("cannot create %1").arg(dir.path()));
            ++failures;
            continue;
        }
        // No text chunks and no time stamp, so the same table gives the same bytes.
        QImageWriter writer(dir.filePath(picture.name), "png");
        if (!writer.write(encodable(render(picture)))) {
            errors->append(QString("%1: %2").arg(writer.fileName(), writer.errorString()));
            ++failures;
        }
    }
    return failures;
}

} // namespace artgen
