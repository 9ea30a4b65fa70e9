#include "widgets/ScaleWidgetFonts.h"

#include "platform/ScreenMetrics.h"

#include <QPointer>
#include <QToolTip>
#include <QWidget>

#include <vector>

void ScaleWidgetFonts(QWidget* widget, double factor, FontScaleNames names)
{
    if (!widget)
        return;
    // Every size is read before any is changed: a new font travels at once to the
    // children that inherit it, which would otherwise be scaled a second time.
    struct Original {
        QPointer<QWidget> widget;
        QFont font;
    };
    std::vector<Original> originals{{widget, widget->font()}};
    for (QWidget* child : widget->findChildren<QWidget*>()) // parents before their children
        originals.push_back({child, child->font()});

    const bool topWindow = names == FontScaleNames::TopWindow;
    for (const Original& original : originals) {
        // Setting a font may remove children (style polish).
        if (!original.widget || original.font.pointSizeF() <= 0)
            continue;
        QFont font = original.font;
        font.setPointSizeF(original.font.pointSizeF() * factor);
        const QString name = original.widget->objectName();
        // A widget that inherits its size from a scaled parent shows the new size already.
        if ((!topWindow || name != QLatin1String("Receive_2"))
            && !qFuzzyCompare(original.widget->font().pointSizeF(), font.pointSizeF()))
            original.widget->setFont(font);
        if (topWindow && name == QLatin1String("NoApear"))
            QToolTip::setFont(font);
    }
}

double ScreenFontFactor()
{
    return platform::FontFactor(platform::ScreenMetrics::instance().logicalDpiX());
}
