#include "widgets/PagePictures.h"

#include "platform/AppPaths.h"
#include "widgets/PictureFolders.h"

#include <QHash>
#include <QStyle>
#include <QWidget>

#include <atomic>
#include <cstdio>

namespace {

// A prefix of PictureFolders: a picture named through it is found only while the prefix leads to
// the pictures' folder.
const QString Prefix = QStringLiteral("pagepictures");

// Read by the message filter, which any thread may call.
std::atomic<bool> g_held{false};
std::atomic<QtMessageHandler> g_previousHandler{nullptr};
// Whether the filter was put in place by a hold and has not been taken away since.
bool g_filtering = false;

// The style warns of every background picture it cannot load: while the pictures are held
// back, each page picture would print one.
void DropHeldPictureWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    static const QString held = QStringLiteral("Could not create pixmap from ") + Prefix + QLatin1Char(':');
    if (type == QtWarningMsg && g_held && message.startsWith(held))
        return;
    if (const QtMessageHandler previous = g_previousHandler)
        previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Whether `widget` takes rules from a sheet, its own or one around it, that names a page picture.
bool UnderSheetNamingPicture(const QWidget* widget, QHash<const QWidget*, bool>* known)
{
    QList<const QWidget*> path;
    bool names = false;
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        const auto found = known->constFind(at);
        if (found != known->constEnd()) {
            names = *found;
            break;
        }
        path.append(at);
        if (at->styleSheet().contains(Prefix + QLatin1Char(':'))) {
            names = true;
            break;
        }
    }
    // Every widget passed on the way up shares the answer of the one it stopped at.
    for (const QWidget* at : path)
        known->insert(at, names);
    return names;
}

void RepolishOne(QWidget* widget)
{
    const QFont font = widget->font();
    const QPalette palette = widget->palette();
    // Polish without unpolish: the style drops the widget's cached rules and builds them
    // again. It first puts back the font and palette the widget had before its sheet; a
    // font or palette set since (a fitted badge, a scaled page) is given back after.
    widget->style()->polish(widget);
    if (widget->font() != font)
        widget->setFont(font);
    if (widget->palette() != palette)
        widget->setPalette(palette);
    widget->updateGeometry();
    widget->update();
}

// Where the prefix leads: the program's folder may be another by now (a test's).
void PointAtPictures()
{
    PictureFolders::Lead(Prefix, platform::AppPaths::appDir() + QStringLiteral("/Picture"));
}

} // namespace

namespace PagePictures {

QString Dir(const QString& folder)
{
    if (!g_held)
        PointAtPictures();
    return Prefix + QLatin1Char(':') + folder + QLatin1Char('/');
}

void Hold()
{
    g_held = true;
    PictureFolders::Lead(Prefix, QString());
    // On top of whatever handler is in place now.
    const QtMessageHandler previous = qInstallMessageHandler(DropHeldPictureWarnings);
    if (previous != DropHeldPictureWarnings)
        g_previousHandler = previous;
    g_filtering = true;
}

void Release()
{
    g_held = false;
    PointAtPictures();
    if (!g_filtering)
        return;
    // The filter goes with the hold: the handler it sat on is in place again. A handler put
    // on top of it since stays; the filter passes every message on until a later release
    // finds it on top again (a handler in place for a while gives back the one it found).
    const QtMessageHandler above = qInstallMessageHandler(g_previousHandler);
    if (above == DropHeldPictureWarnings)
        g_filtering = false;
    else
        qInstallMessageHandler(above);
}

bool Held()
{
    return g_held;
}

bool UnderPictureSheet(const QWidget* widget)
{
    QHash<const QWidget*, bool> known;
    return UnderSheetNamingPicture(widget, &known);
}

void Repolish(QWidget* root)
{
    QHash<const QWidget*, bool> known;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (widget->testAttribute(Qt::WA_WState_Polished) && UnderSheetNamingPicture(widget, &known))
            RepolishOne(widget);
    }
}

} // namespace PagePictures
