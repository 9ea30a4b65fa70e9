#include "pages/macro/UnsentMacros.h"

#include "device/SaveWhole.h"
#include "pages/macro/MacroName.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace {

// A mark is a few dozen bytes: this is hundreds of thousands of them, far more than any
// folder of macros holds. What lies past it is not read: no save of the page makes a file
// that long, so its tail is damage, not marks.
constexpr qint64 kMaxReadBytes = 16 * 1024 * 1024;

// The text of the field of `size` bytes at `field` when it is a macro name written as the
// file writes it: UTF-8 that decodes to the same bytes, and passes the name rule; "" otherwise.
// Printable ASCII, the common name, is that text as it is.
QString NameOf(const char* field, int size)
{
    const bool plain = std::all_of(field, field + size, [](char c) { return c >= 0x20 && c < 0x7F; });
    const QString name = plain ? QString::fromLatin1(field, size) : QString::fromUtf8(field, size);
    if (CheckMacroName(name) != MacroNameProblem::None)
        return QString();
    return plain || name.toUtf8() == QByteArray::fromRawData(field, size) ? name : QString();
}

// The first `stop` from `from` on, else `to`: where a line or a field ends.
const char* EndAt(const char* from, const char* to, char stop)
{
    const void* found = std::memchr(from, stop, size_t(to - from));
    return found ? static_cast<const char*>(found) : to;
}

// `names` without repeats, each where it first stood.
void KeepFirstOfEach(QStringList* names)
{
    if (names->size() < 2)
        return;
    QSet<QString> seen;
    seen.reserve(names->size());
    const auto repeated = [&seen](const QString& name) {
        const int before = seen.size();
        seen.insert(name);
        return seen.size() == before;
    };
    names->erase(std::remove_if(names->begin(), names->end(), repeated), names->end());
}

bool ByName(const UnsentMacros::Mark& a, const UnsentMacros::Mark& b)
{
    return a.name < b.name;
}

// The lines of the file that mark a macro, in the file's order: the name each marks, and where
// the former names it lists are (lists[formers]; -1 when it lists none). Small, so that the
// sort of a file of millions of lines moves little and compares the names alone.
struct MarkLines {
    struct Line {
        QString name;
        int formers;
    };
    std::vector<Line> lines;
    std::vector<QStringList> lists;
};

// A line whose first field is a macro name marks it, with the fields after it that are macro
// names other than its own as its former names. Each byte is looked at once and each field
// taken out of the bytes once.
MarkLines LinesOf(const QByteArray& bytes)
{
    MarkLines read;
    read.lines.reserve(size_t(std::count(bytes.cbegin(), bytes.cend(), '\n')) + 1);
    const char* const end = bytes.constData() + bytes.size();
    for (const char* line = bytes.constData(); line < end;) {
        const char* lineEnd = EndAt(line, end, '\n');
        const char* const next = lineEnd + 1;
        if (lineEnd > line && lineEnd[-1] == '\r')
            --lineEnd; // a Windows line end
        const char* fieldEnd = EndAt(line, lineEnd, '\t');
        QString name = NameOf(line, int(fieldEnd - line));
        line = next;
        if (name.isEmpty())
            continue;
        QStringList formers;
        while (fieldEnd < lineEnd) {
            const char* const field = fieldEnd + 1;
            fieldEnd = EndAt(field, lineEnd, '\t');
            const QString former = NameOf(field, int(fieldEnd - field));
            if (!former.isEmpty() && former != name)
                formers.append(former);
        }
        int list = -1;
        if (!formers.isEmpty()) {
            list = int(read.lists.size());
            read.lists.push_back(std::move(formers));
        }
        read.lines.push_back({std::move(name), list});
    }
    return read;
}

// The marks of the lines: one a name, sorted by name, the former names of all its lines each
// once in the order first met. Lines as the program writes them, every name after the one
// before it, need no sort; any other order is sorted once, and repeated former names go in
// one pass, not by a search of the list for each.
UnsentMacros::Marks MarksOf(MarkLines read)
{
    using Line = MarkLines::Line;
    const auto byName = [](const Line& a, const Line& b) { return a.name < b.name; };
    // Stable, so that the lines of one name stay in the file's order, and so do their former names.
    if (!std::is_sorted(read.lines.cbegin(), read.lines.cend(), byName))
        std::stable_sort(read.lines.begin(), read.lines.end(), byName);
    UnsentMacros::Marks marks;
    marks.reserve(read.lines.size());
    for (Line& line : read.lines) {
        QStringList formers = line.formers < 0 ? QStringList() : std::move(read.lists[size_t(line.formers)]);
        if (!marks.empty() && marks.back().name == line.name)
            marks.back().formers += formers;
        else
            marks.push_back({std::move(line.name), std::move(formers)});
    }
    for (UnsentMacros::Mark& mark : marks)
        KeepFirstOfEach(&mark.formers);
    return marks;
}

} // namespace

QString UnsentMacros::Path()
{
    return platform::AppPaths::userPath(QStringLiteral("usersetting/MacroUnsent.txt"));
}

void UnsentMacros::Load()
{
    marks_.clear();
    // Read as every per-user file is: a regular file of a folder that is not refused.
    QFile file(Path());
    if (platform::OpenUserFileForReading(&file) == platform::UserFileOpen::Opened) {
        QByteArray bytes = file.read(kMaxReadBytes);
        if (!file.atEnd())
            bytes.truncate(bytes.lastIndexOf('\n') + 1); // a line cut by the limit is not read
        marks_ = MarksOf(LinesOf(bytes));
    }
    IndexFormerNames();
}

UnsentMacros::Marks::const_iterator UnsentMacros::Find(const QString& name) const
{
    const auto it = std::lower_bound(marks_.cbegin(), marks_.cend(), name,
                                     [](const Mark& mark, const QString& key) { return mark.name < key; });
    return it != marks_.cend() && it->name == name ? it : marks_.cend();
}

bool UnsentMacros::Contains(const QString& name) const
{
    return Find(name) != marks_.cend();
}

QStringList UnsentMacros::Names() const
{
    QStringList names;
    names.reserve(int(marks_.size()));
    for (const Mark& mark : marks_)
        names.append(mark.name);
    return names;
}

QStringList UnsentMacros::FormerNames(const QString& name) const
{
    const auto mark = Find(name);
    return mark != marks_.cend() ? mark->formers : QStringList();
}

QString UnsentMacros::RenamedFrom(const QString& former) const
{
    return renamedFrom_.value(former);
}

void UnsentMacros::IndexFormerNames()
{
    renamedFrom_.clear();
    for (const Mark& mark : marks_) {
        for (const QString& former : mark.formers) {
            if (!renamedFrom_.contains(former))
                renamedFrom_.insert(former, mark.name);
        }
    }
}

bool UnsentMacros::Insert(const QString& name)
{
    if (Contains(name))
        return true;
    Marks marks = marks_;
    const Mark mark{name, QStringList()};
    marks.insert(std::upper_bound(marks.begin(), marks.end(), mark, ByName), mark);
    return StoreAs(std::move(marks));
}

void UnsentMacros::Remove(const QStringList& names)
{
    // The names sorted as the marks are, so that one pass over both finds every mark that goes.
    QStringList gone = names;
    if (!std::is_sorted(gone.cbegin(), gone.cend()))
        std::sort(gone.begin(), gone.end());
    auto next = gone.cbegin();
    RemoveIf([&gone, &next](const QString& name) {
        next = std::find_if_not(next, gone.cend(), [&name](const QString& a) { return a < name; });
        return next != gone.cend() && *next == name;
    });
}

void UnsentMacros::RemoveIf(const std::function<bool(const QString&)>& goes)
{
    if (Forget(goes) || removalsOwed_)
        Store();
}

void UnsentMacros::RemoveLater(const QString& name)
{
    const auto mark = Find(name);
    if (mark == marks_.cend())
        return;
    const bool formersGone = !mark->formers.isEmpty();
    marks_.erase(mark);
    if (formersGone)
        IndexFormerNames();
    removalsOwed_ = true;
}

void UnsentMacros::SaveRemovals()
{
    if (removalsOwed_)
        Store();
}

bool UnsentMacros::Forget(const std::function<bool(const QString&)>& goes)
{
    auto kept = marks_.begin();
    bool formersGone = false;
    for (Mark& mark : marks_) {
        if (goes(mark.name)) {
            formersGone = formersGone || !mark.formers.isEmpty();
            continue;
        }
        if (&*kept != &mark)
            *kept = std::move(mark);
        ++kept;
    }
    if (kept == marks_.end())
        return false;
    marks_.erase(kept, marks_.end());
    if (formersGone)
        IndexFormerNames();
    return true;
}

bool UnsentMacros::Rename(const QString& oldName, const QString& newName)
{
    QStringList formers = FormerNames(oldName);
    formers.removeAll(newName);
    if (!formers.contains(oldName) && RenamedFrom(oldName).isEmpty())
        formers.append(oldName);
    Marks marks = marks_;
    const Mark mark{newName, formers};
    const auto at = std::lower_bound(marks.begin(), marks.end(), mark, ByName);
    if (at != marks.end() && at->name == newName)
        at->formers = formers;
    else
        marks.insert(at, mark);
    return StoreAs(std::move(marks));
}

bool UnsentMacros::StoreAs(Marks marks)
{
    std::swap(marks_, marks);
    if (!Store()) {
        std::swap(marks_, marks);
        return false;
    }
    IndexFormerNames();
    return true;
}

bool UnsentMacros::Store()
{
    QByteArray bytes;
    for (const Mark& mark : marks_) {
        bytes += mark.name.toUtf8();
        for (const QString& former : mark.formers)
            bytes += '\t' + former.toUtf8();
        bytes += '\n';
    }
    if (!SaveUserFile(Path(), bytes))
        return false;
    removalsOwed_ = false;
    return true;
}
