#include "pages/buttons/CombinationCapture.h"

#include "pages/buttons/KeyCombination.h"

QStringList CombinationCapture::Names(const QString& text)
{
    return text.isEmpty() ? QStringList() : KeyCombination::Names(text);
}

void CombinationCapture::KeyDown(int code, const QString& name, qint64 nowMs)
{
    if (!m_windowStart) {
        m_windowStart = nowMs;
    } else if (nowMs - *m_windowStart > kWindowMs) {
        Text.clear();
        PreviousKeyCode = -1;
        m_windowStart = nowMs;
    }
    if (code == PreviousKeyCode)
        return; // a held key repeating, or the same key again
    PreviousKeyCode = code;
    const QStringList names = Names(Text);
    const int separators = names.isEmpty() ? 0 : names.size() - 1;
    SeparatorCount = separators;
    if (separators == 2) {
        // A fourth key starts a new text.
        SeparatorCount = 0;
        Text = name;
        return;
    }
    if (name.isEmpty() || names.contains(name))
        return;
    Text = Text.isEmpty() ? name : Text + QLatin1Char('+') + name;
    if (separators == 1)
        PreviousKeyCode = -1; // three names: the next key-down, the same included, starts anew
}

void CombinationCapture::Restart()
{
    SeparatorCount = 0;
    PreviousKeyCode = -1;
    Text.clear();
}
