#include "widgets/SheetAfterBuild.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr char NotedSheet[] = "kvSheetAfterBuild";
} // namespace

namespace SheetAfterBuild {

void Note(QWidget* widget, const QString& sheet)
{
    widget->setProperty(NotedSheet, sheet);
}

void Apply(QWidget* root)
{
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const QVariant sheet = widget->property(NotedSheet);
        if (!sheet.isValid())
            continue;
        widget->setProperty(NotedSheet, QVariant());
        widget->setStyleSheet(sheet.toString());
    }
}

} // namespace SheetAfterBuild
