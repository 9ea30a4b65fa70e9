#pragma once

// The button page's word to the macro page that the mouse took a macro bound to one of its keys.

#include <QObject>
#include <QString>

class MacroBindings : public QObject {
    Q_OBJECT
public:
    static MacroBindings* Instance();
    // The mouse took the macro `name`, as its file holds it, on a key. GUI thread only.
    static void Taken(const QString& name) { emit Instance()->Bound(name); }

signals:
    void Bound(const QString& name);
};
