#pragma once

// The key text of the combination dialog: captured key names joined by "+", at most three,
// gathered within a window of two seconds, and the count of parts the dialog accepts.

#include <QString>
#include <QStringList>

#include <optional>

class CombinationCapture {
public:
    static constexpr qint64 kWindowMs = 2000;

    // The key names of a key text as the combination writer reads them; none for an empty
    // text.
    static QStringList Names(const QString& text);

    // A key-down of virtual key `code` whose name is `name` ("" for a key without one) at
    // `nowMs` of a steady clock.
    void KeyDown(int code, const QString& name, qint64 nowMs);
    // After a refused OK: the text is emptied and the next key starts afresh.
    void Restart();

    QString Text;             // the captured keys
    int SeparatorCount = 0;   // "+" separators in Text when the latest key-down came
    int PreviousKeyCode = -1; // the latest key-down processed; -1 for none

private:
    std::optional<qint64> m_windowStart; // the first key-down or the latest expiry
};
