#include "widgets/ScaleWidgetFonts.h"

#include "platform/ScreenMetrics.h"

#include <QToolTip>
#include <QWidget>

void ScaleWidgetFonts(QWidget* widget, double factor, FontScaleNames names)
{
    if (!widget)
        return;
    QFont font = widget->font();
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * factor);
        const bool topWindow = names == FontScaleNames::TopWindow;
        if (!topWindow || widget->objectName() != QLatin1String("Receive_2"))
            widget->setFont(font);
        if (topWindow && widget->objectName() == QLatin1String("NoApear"))
            QToolTip::setFont(font);
    }
    // Setting a font may add or remove children (style polish), so the count is read anew.
    for (int i = 0; i < widget->children().size(); ++i) {
        if (auto* child = qobject_cast<QWidget*>(widget->children().at(i)))
            ScaleWidgetFonts(child, factor, names);
    }
}

double ScreenFontFactor()
{
    return platform::FontFactor(platform::ScreenMetrics::instance().logicalDpiX());
}
