#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Gives a widget its style sheet when it is first shown. Polishing a window decodes
// the pictures of every widget in it, the hidden ones too; a widget that may never
// show (a notice, the page arrows) decodes its pictures only when it does.
class StyleSheetOnShow : public QObject {
    Q_OBJECT

public:
    // Sets `sheet` at once on a visible widget, else at its next show. A later
    // call replaces a sheet that is still waiting.
    static void Apply(QWidget* widget, const QString& sheet);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StyleSheetOnShow(QWidget* widget, const QString& sheet);

    QString sheet_;
};
