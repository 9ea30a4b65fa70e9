#pragma once

#include "pages/macro/MacroKeyNames.h"

#include "FlashDataMap.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// One event of a macro: a key press, a key release or a delay (a text with "ms").
struct MacroFileItem {
    QString text;
    bool release = false;

    bool IsDelay() const { return text.contains(QLatin1String("ms")); }
    bool operator==(const MacroFileItem& o) const { return text == o.text && release == o.release; }
};

// A cycle count 1..250 or one of the repeat modes of MacroRepeatCode.
bool IsValidRepeatCode(int code);
// The repeat code the page shows for a file's `code`: one cycle for a code that is none.
int ShownRepeatCode(int code);

// The events a key of the mouse holds, and the items of the longest event list that fits:
// key, delay, key, ..., key, as the recorder makes it when it stops at the key limit.
constexpr int MaxMacroEvents = int(sizeof(MacroBlock::Events) / sizeof(KeyEvent));
static_assert(MaxMacroEvents == 70, "a macro block holds 70 events");
constexpr int MaxMacroItems = 2 * MaxMacroEvents - 1;
// The longest line of a macro file, its line end not counted. The page's own lines are a few
// bytes long; a longer line is no event, and shown as one it would slow every repaint.
constexpr int MaxMacroLineBytes = 256;

struct MacroFileContent {
    bool hasRepeatLine = false; // false for an empty file: the repeat mode stays as shown
    int repeatCode = 0;         // the first number of line 1, 0 when none
    QVector<MacroFileItem> items;
    // More than MaxMacroEvents key events or MaxMacroItems events and delays, or a line longer
    // than MaxMacroLineBytes: refused, `items` stays empty.
    bool tooLong = false;
    // A line that is no UTF-8 text, or holds a control character other than the tab, a line that
    // is neither a key line nor a delay line, or a file that is there but cannot be read:
    // refused, `items` stays empty. The page writes none of them, and its export could not carry
    // such an event.
    bool damaged = false;
};

// The language key of the notice that says why the page does not open a file; "" when it opens.
QString RefusalNotice(const MacroFileContent& content);

// The language key of the notice that the file `before` was rebuilt as `after` from the mouse:
// what differs, the events, the repeat mode as shown or both (the events when `before` was
// refused); "" when neither does (a new macro's empty file that gained its repeat line).
QString MacroFromMouseNotice(const MacroFileContent& before, const MacroFileContent& after);

// A text a line of a macro file can hold: no control character (a line end, DEL, ...) but the
// tab, which only the space separates from the rest of a line, like any other character.
bool IsMacroText(const QString& text);
// The line (its line end not counted) as the page holds it: valid UTF-8 that decodes to a
// macro text (IsMacroText), so that the text is written back as the same bytes.
bool IsMacroTextLine(const QByteArray& line);

// The macro file: line 1 the repeat code, then one line per event, "\n" after
// every line. A key line is "<code> <kind> <0 press|1 release>" (the last line of a file may
// lack its line end), a delay line its text holding "ms"; only the space separates the tokens
// of a line, and a line of spaces alone is no event. The reading stops at the first event past
// the limits, at the first line past MaxMacroLineBytes and at the first damaged line.
// The one reader of a macro file's bytes: what the page shows, sends, exports and binds.
MacroFileContent ParseMacroFile(const QByteArray& bytes, const MouseButtonNames& mouse);
// The same for a file whose bytes may not have been read: none (the file is there but cannot
// be read) is a damaged file, never an empty macro.
MacroFileContent ParseReadMacroFile(const std::optional<QByteArray>& bytes, const MouseButtonNames& mouse);
QByteArray SerializeMacroFile(int repeatCode, const QVector<MacroFileItem>& items, const MouseButtonNames& mouse);
// The event lines alone, as they follow line 1.
QByteArray SerializeMacroItems(const QVector<MacroFileItem>& items, const MouseButtonNames& mouse);

// The lines of a macro file one after the other, without carriage returns, each with its
// "\n" when it has one; a reader that stops early splits no more of the file. It reads the
// bytes in place: they outlive the reader (a temporary is refused).
class MacroFileLines {
public:
    explicit MacroFileLines(const QByteArray& bytes)
        : bytes_(bytes)
    {
    }
    explicit MacroFileLines(QByteArray&&) = delete;
    bool Next(QByteArray* line);

private:
    const QByteArray& bytes_;
    int pos_ = 0;
};

// The file name of the macro `name` in the macro folder, as a notice names it.
QString MacroFileName(const QString& name);

// Macro names of the sorted file names of the macro folder: "<name>.ini" for every name the
// page can open, save, rename and delete (CheckMacroName); other files are no macros.
QStringList MacroListNames(const QStringList& sortedFileNames);
