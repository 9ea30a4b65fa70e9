#include "widgets/StyleSheets.h"

namespace StyleSheets {

QString ColourRule(const QString& rgb)
{
    return rgb.isEmpty() ? QString() : QStringLiteral("color: rgb(") + rgb + QStringLiteral(";);");
}

QString TextColour(const QString& selector, const QString& rgb)
{
    return selector + QLatin1Char('{') + ColourRule(rgb) + QLatin1Char('}');
}

QString PictureButton(const QString& dir, const QString& name)
{
    const QString picture = dir + name;
    return QStringLiteral("QToolButton{border:0px;background-image: url(") + picture
           + QStringLiteral(".png);background-position:center;background-repeat:no-repeat;}"
                            "QToolButton:hover{background-image: url(")
           + picture + QStringLiteral("Hover.png);}QToolButton:pressed{background-image: url(") + picture
           + QStringLiteral("Click.png);}");
}

QString OkButton(const QString& dir, const QString& name, const QString& rgb)
{
    const QString picture = dir + name;
    return QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;")
           + ColourRule(rgb) + QStringLiteral("border-image: url(") + picture
           + QStringLiteral(".png);}QToolButton:pressed{border-image: url(") + picture
           + QStringLiteral("Click.png); }");
}

QString Background(const QString& selector, const QString& picture)
{
    return selector + QStringLiteral("{border-image: url(") + picture + QStringLiteral(");}");
}

QString CentredPicture(const QString& selector, const QString& picture, const QString& extraRules)
{
    return selector
           + QStringLiteral("{border:0px;background-position:center;background-repeat:no-repeat;background-image: url(")
           + picture + QStringLiteral(");") + extraRules + QLatin1Char('}');
}

} // namespace StyleSheets
