#include "pages/macro/UnsentMacros.h"

#include "device/SaveWhole.h"
#include "pages/macro/MacroName.h"
#include "platform/AppPaths.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// A mark is a few dozen bytes: this is hundreds of thousands of them, far more than any
// folder of macros holds. What lies past it is not read: no save of the page makes a file
// that long, so its tail is damage, not marks.
constexpr qint64 kMaxReadBytes = 16 * 1024 * 1024;

// The field of a mark that holds the digest of what the macro's file held: this, then the
// digest in hex. The colon keeps it from ever being read as a macro name.
constexpr char kDigestField[] = "saved:";
constexpr int kDigestFieldSize = int(sizeof(kDigestField)) - 1;
constexpr QCryptographicHash::Algorithm kDigest = QCryptographicHash::Sha256;

QByteArray DigestOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, kDigest);
}

// The digest the field of `size` bytes at `field` holds, in *digest, when it is a digest field
// as the file writes it.
bool TakeDigest(const char* field, int size, QByteArray* digest)
{
    const int hexSize = 2 * QCryptographicHash::hashLength(kDigest);
    if (size != kDigestFieldSize + hexSize || std::memcmp(field, kDigestField, kDigestFieldSize) != 0)
        return false;
    const char* const hex = field + kDigestFieldSize;
    if (!std::all_of(hex, hex + hexSize, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return false;
    *digest = QByteArray::fromHex(QByteArray::fromRawData(hex, hexSize));
    return true;
}

// The name the field of `size` bytes at `field` holds, in *name, when it is a macro name
// written as the file writes it: UTF-8 that decodes to the same bytes, and passes the name
// rule. Printable ASCII, the common name, is that text as it is, taken into *name's own room.
bool TakeName(const char* field, int size, QString* name)
{
    const bool plain = std::all_of(field, field + size, [](char c) { return c >= 0x20 && c < 0x7F; });
    if (plain)
        *name = QLatin1String(field, size);
    else
        *name = QString::fromUtf8(field, size);
    return CheckMacroName(*name) == MacroNameProblem::None
           && (plain || name->toUtf8() == QByteArray::fromRawData(field, size));
}

// The first `stop` from `from` on, else `to`: where a line or a field ends.
const char* EndAt(const char* from, const char* to, char stop)
{
    const void* found = std::memchr(from, stop, size_t(to - from));
    return found ? static_cast<const char*>(found) : to;
}

// The text of a field as it is compared with others: in place, without its list around it.
QStringView ViewOf(const QString& text)
{
    return text;
}

std::string_view ViewOf(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

// `items` without repeats, each where it first stood. Items out of order have their repeats
// found by a sort of their places, not by a hash: a hand-made file can give any number of
// fields one hash, so that a hash set takes the square of their number, a sort their number
// times its log.
template <typename List>
void KeepFirstOfEach(List* items)
{
    const List& list = *items;
    // Items in order, as a mark's few fields mostly are, repeat none.
    const auto notBefore = [](const auto& a, const auto& b) { return !(a < b); };
    if (std::adjacent_find(list.cbegin(), list.cend(), notBefore) == list.cend())
        return;
    // Each item's text and place; of equal texts, the first place sorts first.
    std::vector<std::pair<decltype(ViewOf(list.first())), int>> order;
    order.reserve(size_t(list.size()));
    for (int i = 0; i < list.size(); ++i)
        order.emplace_back(ViewOf(list.at(i)), i);
    std::sort(order.begin(), order.end());
    std::vector<bool> repeated(order.size());
    for (size_t i = 1; i < order.size(); ++i)
        repeated[size_t(order[i].second)] = order[i].first == order[i - 1].first;
    List kept;
    kept.reserve(list.size());
    for (int i = 0; i < list.size(); ++i) {
        if (!repeated[size_t(i)])
            kept << list.at(i);
    }
    *items = std::move(kept);
}

// The list `taken` of a line joins the list `*kept` of the first line of its name.
template <typename List>
void TakeInto(std::vector<List>* lists, int* kept, int taken)
{
    if (*kept < 0)
        *kept = taken;
    else if (taken >= 0)
        (*lists)[size_t(*kept)] += (*lists)[size_t(taken)];
}

// The lists `list` of the marks, each without repeats; the lists of the lines taken into others go.
template <typename List>
void KeepListsOfMarks(std::vector<UnsentMacros::Mark>* marks, std::vector<List>* lists, int UnsentMacros::Mark::*list)
{
    std::vector<List> kept;
    for (UnsentMacros::Mark& mark : *marks) {
        int& at = mark.*list;
        if (at < 0)
            continue;
        kept.push_back(std::move((*lists)[size_t(at)]));
        KeepFirstOfEach(&kept.back());
        at = int(kept.size()) - 1;
    }
    *lists = std::move(kept);
}

// The lines of the file that mark a macro, in the file's order: a line whose first field is
// a macro name marks it, with the fields after it that are macro names other than its own as
// its former names, and its digest fields as what its file may hold. Each byte is looked at
// once and each field taken out of the bytes once.
UnsentMacros::Marks LinesOf(const QByteArray& bytes)
{
    UnsentMacros::Marks lines;
    lines.names.reserve(bytes.size());
    lines.marks.reserve(size_t(std::count(bytes.cbegin(), bytes.cend(), '\n')) + 1);
    QString name;
    QString former;
    QByteArray digest;
    const char* const end = bytes.constData() + bytes.size();
    for (const char* line = bytes.constData(); line < end;) {
        const char* lineEnd = EndAt(line, end, '\n');
        const char* const next = lineEnd + 1;
        if (lineEnd > line && lineEnd[-1] == '\r')
            --lineEnd; // a Windows line end
        const char* fieldEnd = EndAt(line, lineEnd, '\t');
        const bool marks = TakeName(line, int(fieldEnd - line), &name);
        line = next;
        if (!marks)
            continue;
        QStringList formers;
        QByteArrayList digests;
        while (fieldEnd < lineEnd) {
            const char* const field = fieldEnd + 1;
            fieldEnd = EndAt(field, lineEnd, '\t');
            if (TakeName(field, int(fieldEnd - field), &former)) {
                if (former != name)
                    formers << former;
            } else if (TakeDigest(field, int(fieldEnd - field), &digest)) {
                digests << digest;
            }
        }
        UnsentMacros::Mark mark{lines.names.size(), name.size(), -1, -1};
        if (!digests.isEmpty()) {
            mark.digests = int(lines.digestLists.size());
            lines.digestLists.push_back(std::move(digests));
        }
        lines.names.append(name.constData(), name.size());
        if (!formers.isEmpty()) {
            mark.formers = int(lines.formerLists.size());
            lines.formerLists.push_back(std::move(formers));
        }
        lines.marks.push_back(mark);
    }
    return lines;
}

// The marks of the lines: one a name, sorted by name, the former names of all its lines each
// once in the order first met, and so are their digests. Lines as the program writes them,
// every name after the one before it, need no sort; any other order is sorted once. The lines
// of a name are joined end to end, and repeated former names and digests go once all are in,
// not by a search of the list for each.
UnsentMacros::Marks MarksOf(UnsentMacros::Marks lines)
{
    std::vector<UnsentMacros::Mark>& marks = lines.marks;
    const auto byName = [&lines](const UnsentMacros::Mark& a, const UnsentMacros::Mark& b) {
        return lines.NameOf(a) < lines.NameOf(b);
    };
    // Stable, so that the lines of one name stay in the file's order, and so do their former names.
    if (!std::is_sorted(marks.cbegin(), marks.cend(), byName))
        std::stable_sort(marks.begin(), marks.end(), byName);
    // One mark a name: the lines after the first of a name give it their former names.
    auto kept = marks.begin();
    for (auto it = marks.begin(); it != marks.end(); ++it) {
        if (it == kept)
            continue;
        if (lines.NameOf(*it) != lines.NameOf(*kept)) {
            *++kept = *it;
            continue;
        }
        TakeInto(&lines.digestLists, &kept->digests, it->digests);
        TakeInto(&lines.formerLists, &kept->formers, it->formers);
    }
    if (!marks.empty())
        marks.erase(kept + 1, marks.end());
    // The former names and the digests of each mark, each once.
    KeepListsOfMarks(&marks, &lines.formerLists, &UnsentMacros::Mark::formers);
    KeepListsOfMarks(&marks, &lines.digestLists, &UnsentMacros::Mark::digests);
    return lines;
}

// The marks with their names in a string of their own when the names of marks removed take
// more room than those kept.
void DropRemovedNames(UnsentMacros::Marks* marks)
{
    qsizetype kept = 0;
    for (const UnsentMacros::Mark& mark : marks->marks)
        kept += mark.size;
    if (marks->names.size() <= 2 * kept)
        return;
    UnsentMacros::Marks compact;
    compact.names.reserve(int(kept));
    for (UnsentMacros::Mark mark : marks->marks) {
        const QStringView name = marks->NameOf(mark);
        mark.at = compact.names.size();
        compact.names.append(name.data(), int(name.size()));
        if (mark.formers >= 0) {
            compact.formerLists.push_back(std::move(marks->formerLists[size_t(mark.formers)]));
            mark.formers = int(compact.formerLists.size()) - 1;
        }
        if (mark.digests >= 0) {
            compact.digestLists.push_back(std::move(marks->digestLists[size_t(mark.digests)]));
            mark.digests = int(compact.digestLists.size()) - 1;
        }
        compact.marks.push_back(mark);
    }
    *marks = std::move(compact);
}

} // namespace

QStringList UnsentMacros::Marks::FormersOf(const Mark& mark) const
{
    return mark.formers < 0 ? QStringList() : formerLists[size_t(mark.formers)];
}

QByteArrayList UnsentMacros::Marks::DigestsOf(const Mark& mark) const
{
    return mark.digests < 0 ? QByteArrayList() : digestLists[size_t(mark.digests)];
}

std::vector<UnsentMacros::Mark>::const_iterator UnsentMacros::Marks::Find(QStringView name) const
{
    const auto it = std::lower_bound(marks.cbegin(), marks.cend(), name,
                                     [this](const Mark& mark, QStringView key) { return NameOf(mark) < key; });
    return it != marks.cend() && NameOf(*it) == name ? it : marks.cend();
}

void UnsentMacros::Marks::Put(const QString& name, const QStringList& formers, const QByteArrayList& digests)
{
    const auto it = std::lower_bound(marks.begin(), marks.end(), QStringView(name),
                                     [this](const Mark& mark, QStringView key) { return NameOf(mark) < key; });
    int list = -1;
    if (!formers.isEmpty()) {
        list = int(formerLists.size());
        formerLists.push_back(formers);
    }
    int held = -1;
    if (!digests.isEmpty()) {
        held = int(digestLists.size());
        digestLists.push_back(digests);
    }
    if (it != marks.end() && NameOf(*it) == name) {
        it->formers = list;
        it->digests = held;
        return;
    }
    marks.insert(it, Mark{names.size(), name.size(), list, held});
    names += name;
}

QString UnsentMacros::Path()
{
    return platform::AppPaths::userPath(QStringLiteral("usersetting/MacroUnsent.txt"));
}

void UnsentMacros::Load()
{
    marks_ = Marks();
    // Read as every per-user file is: a regular file of a folder that is not refused.
    QFile file(Path());
    if (platform::OpenUserFileForReading(&file) == platform::UserFileOpen::Opened) {
        QByteArray bytes = file.read(kMaxReadBytes);
        if (!file.atEnd())
            bytes.truncate(bytes.lastIndexOf('\n') + 1); // a line cut by the limit is not read
        marks_ = MarksOf(LinesOf(bytes));
    }
}

bool UnsentMacros::Contains(const QString& name) const
{
    return marks_.Find(name) != marks_.marks.cend();
}

QStringList UnsentMacros::Names() const
{
    QStringList names;
    names.reserve(int(marks_.marks.size()));
    for (const Mark& mark : marks_.marks)
        names.append(marks_.NameOf(mark).toString());
    return names;
}

QStringList UnsentMacros::FormerNames(const QString& name) const
{
    const auto mark = marks_.Find(name);
    return mark != marks_.marks.cend() ? marks_.FormersOf(*mark) : QStringList();
}

QString UnsentMacros::RenamedFrom(const QString& former) const
{
    for (const Mark& mark : marks_.marks) {
        if (mark.formers >= 0 && marks_.formerLists[size_t(mark.formers)].contains(former))
            return marks_.NameOf(mark).toString();
    }
    return QString();
}

bool UnsentMacros::FileHoldsMark(const QString& name, const std::optional<QByteArray>& file) const
{
    const auto mark = marks_.Find(name);
    if (!file || mark == marks_.marks.cend() || mark->digests < 0)
        return true;
    return marks_.DigestsOf(*mark).contains(DigestOf(*file));
}

bool UnsentMacros::Insert(const QString& name, const QByteArrayList& files)
{
    const auto mark = marks_.Find(name);
    const bool marked = mark != marks_.marks.cend();
    QByteArrayList digests;
    for (const QByteArray& file : files) {
        const QByteArray digest = DigestOf(file);
        if (!digests.contains(digest))
            digests << digest;
    }
    if (marked && marks_.DigestsOf(*mark) == digests)
        return true;
    Marks marks = marks_;
    marks.Put(name, marked ? marks_.FormersOf(*mark) : QStringList(), digests);
    return StoreAs(std::move(marks));
}

void UnsentMacros::Remove(const QStringList& names)
{
    // The names sorted as the marks are, so that one pass over both finds every mark that goes.
    QStringList gone = names;
    if (!std::is_sorted(gone.cbegin(), gone.cend()))
        std::sort(gone.begin(), gone.end());
    auto next = gone.cbegin();
    RemoveIf([&gone, &next](QStringView name) {
        next = std::find_if_not(next, gone.cend(), [name](const QString& a) { return QStringView(a) < name; });
        return next != gone.cend() && QStringView(*next) == name;
    });
}

void UnsentMacros::RemoveIf(const std::function<bool(QStringView)>& goes)
{
    if (Forget(goes) || removalsOwed_)
        Store();
}

void UnsentMacros::RemoveLater(const QString& name)
{
    const auto mark = marks_.Find(name);
    if (mark == marks_.marks.cend())
        return;
    marks_.marks.erase(mark);
    removalsOwed_ = true;
}

void UnsentMacros::SaveRemovals()
{
    if (removalsOwed_)
        Store();
}

void UnsentMacros::ForgetFormerNames(const std::function<bool(QStringView)>& goes)
{
    bool forgot = false;
    for (Mark& mark : marks_.marks) {
        if (mark.formers < 0)
            continue;
        QStringList& formers = marks_.formerLists[size_t(mark.formers)];
        const auto kept = std::remove_if(formers.begin(), formers.end(),
                                         [&goes](const QString& name) { return goes(name); });
        if (kept == formers.end())
            continue;
        formers.erase(kept, formers.end());
        if (formers.isEmpty())
            mark.formers = -1;
        forgot = true;
    }
    if (forgot || removalsOwed_)
        Store();
}

bool UnsentMacros::Forget(const std::function<bool(QStringView)>& goes)
{
    auto kept = marks_.marks.begin();
    for (const Mark& mark : marks_.marks) {
        if (!goes(marks_.NameOf(mark)))
            *kept++ = mark;
    }
    if (kept == marks_.marks.end())
        return false;
    marks_.marks.erase(kept, marks_.marks.end());
    DropRemovedNames(&marks_);
    return true;
}

bool UnsentMacros::Rename(const QString& oldName, const QString& newName, const std::optional<QByteArray>& file)
{
    QStringList formers = FormerNames(oldName);
    formers.removeAll(newName);
    if (!formers.contains(oldName) && RenamedFrom(oldName).isEmpty())
        formers.append(oldName);
    const auto old = marks_.Find(oldName);
    const QByteArrayList digests = old != marks_.marks.cend() ? marks_.DigestsOf(*old)
                                   : file                     ? QByteArrayList{DigestOf(*file)}
                                                              : QByteArrayList();
    Marks marks = marks_;
    marks.Put(newName, formers, digests);
    return StoreAs(std::move(marks));
}

bool UnsentMacros::StoreAs(Marks marks)
{
    std::swap(marks_, marks);
    if (Store())
        return true;
    std::swap(marks_, marks);
    return false;
}

bool UnsentMacros::Store()
{
    QByteArray bytes;
    bytes.reserve(marks_.names.size() + int(marks_.marks.size()));
    for (const Mark& mark : marks_.marks) {
        bytes += marks_.NameOf(mark).toUtf8();
        for (const QString& former : marks_.FormersOf(mark))
            bytes += '\t' + former.toUtf8();
        for (const QByteArray& digest : marks_.DigestsOf(mark))
            bytes += '\t' + QByteArray(kDigestField) + digest.toHex();
        bytes += '\n';
    }
    if (!SaveUserFile(Path(), bytes))
        return false;
    removalsOwed_ = false;
    return true;
}
