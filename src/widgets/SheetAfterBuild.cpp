#include "widgets/SheetAfterBuild.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace {
constexpr char NotedSheet[] = "kvSheetAfterBuild";
} // namespace

namespace SheetAfterBuild {

void Note(QWidget* widget, const QString& sheet)
{
    // With the sheet it carries now: a sheet set on it later stays.
    widget->setProperty(NotedSheet, QStringList{sheet, widget->styleSheet()});
}

void Apply(QWidget* root)
{
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const QStringList noted = widget->property(NotedSheet).toStringList();
        if (noted.size() != 2)
            continue;
        widget->setProperty(NotedSheet, QVariant());
        if (widget->styleSheet() == noted.at(1))
            widget->setStyleSheet(noted.at(0));
    }
}

} // namespace SheetAfterBuild
