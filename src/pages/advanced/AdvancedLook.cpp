/*
 * Puts together the style sheets of the advanced page from a picture folder and the label colour.
 * The switch and check box sheets are returned for the caller to set, while those of tips icons
 * and title markers are handed to SheetAfterBuild and take effect when the page applies them. File
 * names are appended directly to the folder, so it must end with a slash.
 */
#include "pages/advanced/AdvancedLook.h"

#include "widgets/PagePictures.h"
#include "widgets/SheetAfterBuild.h"
#include "widgets/StyleSheets.h"

#include <QAbstractButton>
#include <QLabel>

namespace advanced {

QString PictureDir()
{
    return PagePictures::Dir(QStringLiteral("Advanced"));
}

QString LabelColour()
{
    return StyleSheets::OptionColour("LabelColor");
}

QString SwitchSheet(const QString& name, const QString& dir)
{
    // The sheet selects by object name, so name must equal the button's objectName or neither
    // picture appears.
    const QString id = QLatin1Char('#') + name;
    return StyleSheets::CentredPicture(id, dir + QStringLiteral("Close.png"),
                                       QStringLiteral("color: rgb(255, 255, 255);"))
           + id + QStringLiteral(":checked {background-image: url(") + dir + QStringLiteral("Open.png);}");
}

QString CheckBoxSheet(const QString& dir, const QString& checked, const QString& unchecked)
{
    return StyleSheets::TextColour(QStringLiteral("QCheckBox"), LabelColour())
           + QStringLiteral("QCheckBox:indicator::checked {image: url(") + dir + checked
           + QStringLiteral(");}QCheckBox::indicator::unchecked {image: url(") + dir + unchecked
           + QStringLiteral(");}");
}

void MakeTipsIcon(QLabel* icon, const QString& dir)
{
    SheetAfterBuild::Note(icon, StyleSheets::Background(QStringLiteral("QLabel"), dir + QStringLiteral("Tips.png")));
}

void MakeTitleMarker(QAbstractButton* marker, const QString& dir)
{
    // The name is read at this moment, so the marker must already have its objectName.
    SheetAfterBuild::Note(
        marker, StyleSheets::Background(QLatin1Char('#') + marker->objectName(), dir + QStringLiteral("Title.png")));
}

void MoveTo(QWidget* widget, int x, int y)
{
    // Any negative x skips the move, and y is then ignored as well.
    if (x >= 0)
        widget->move(x, y);
}

} // namespace advanced
