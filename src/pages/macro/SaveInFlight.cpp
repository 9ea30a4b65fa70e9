/*
 * Keeps one list, shared by all objects, of the saves whose sends still run: an object adds its
 * entry when built and erases it when destroyed, and Read turns to the macro's file when the list
 * has none of that name.
 */
#include "pages/macro/SaveInFlight.h"

#include "pages/macro/MacroStore.h"

#include <algorithm>

std::list<SaveInFlight::Save>& SaveInFlight::Saves()
{
    static std::list<Save> saves;
    return saves;
}

SaveInFlight::SaveInFlight(const QString& name, const QByteArray& bytes)
    : save_(Saves().insert(Saves().end(), Save{name, bytes}))
{
    // Older entries get the new bytes too, so one that outlives this save still gives them.
    for (Save& save : Saves()) {
        if (save.name == name)
            save.bytes = bytes;
    }
}

SaveInFlight::~SaveInFlight()
{
    Saves().erase(save_);
}

std::optional<QByteArray> SaveInFlight::Read(const QString& name, bool* inFlight)
{
    const std::list<Save>& saves = Saves();
    const auto newest = std::find_if(saves.crbegin(), saves.crend(),
                                     [&name](const Save& save) { return save.name == name; });
    if (inFlight)
        *inFlight = newest != saves.crend();
    if (newest != saves.crend())
        return newest->bytes;
    return MacroStore::Read(name);
}

bool SaveInFlight::Holds(const QString& name)
{
    const std::list<Save>& saves = Saves();
    return std::any_of(saves.cbegin(), saves.cend(), [&name](const Save& save) { return save.name == name; });
}

void SaveInFlight::Rename(const QString& oldName, const QString& newName)
{
    // Entries are renamed in place, so each object's iterator stays valid for its destructor.
    for (Save& save : Saves()) {
        if (save.name == oldName)
            save.name = newName;
    }
}
