/*
 * Keeps a fixed table of module kinds and connects each to a factory registered at run time. One
 * list file is expanded into the enum of positions, the table rows and the public factory
 * functions, which keeps the three in step. A public factory goes through Create to its row and
 * calls what was registered there, or throws while nothing is. Kinds with names outside the table
 * live in a second list, and NModuleKinds merges both for display. The shared tables are used
 * without a lock.
 */
#include "plugin/modular/NModuleFactories.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginCreateParams.h"

namespace
{
enum DeclaredIndex : int
{
#define ZN_MODULE_KIND(factory, ...) k##factory,
#include "NModuleKindList.inc"
#undef ZN_MODULE_KIND
};

// kind.factory is the public function that leads back to Create, while registered is the function
// Create calls. Mixing them up would make Create call itself without end.
struct Declared
{
    char const* factoryName;
    NModuleKind kind;
    // What the family registered; null until then.
    NPluginFactory registered;
};

Declared declared[] = {
#define ZN_MODULE_KIND(factory, name, id, fullName, category, inputs, outputs, variant, documentation) \
    {#factory, NModuleKind{name, id, fullName, category, &factory, nullptr, inputs, outputs, variant, documentation}, nullptr},
#include "NModuleKindList.inc"
#undef ZN_MODULE_KIND
};

// Kinds no family list declares, in the order they were registered.
std::vector<NModuleKind>& Added()
{
    // Being local to the function, the vector is built on first use, so a registration made during
    // static initialisation finds it ready.
    static std::vector<NModuleKind> added;
    return added;
}

// The registry's groups in the order it lists them; other groups follow.
char const* const kCategoryOrder[] = {"Dynamics",        "EQ & filters", "Modulation", "Reverb & delay",
                                      "Building blocks", "Modular",      "Utility"};

int CategoryRank(char const* category)
{
    for (int i = 0; i < static_cast<int>(std::size(kCategoryOrder)); ++i)
        if (std::strcmp(kCategoryOrder[i], category) == 0)
            return i;
    // An unknown category ranks 7, behind the seven listed ones.
    return static_cast<int>(std::size(kCategoryOrder));
}

NAudioPlugin& Create(int index, NPluginCreateParams& params)
{
    Declared const& slot = declared[index];
    if (slot.registered == nullptr)
        throw NException(NStringT<60>(slot.factoryName),
                         NStringT<60>::Format("Module {0} is not available.").arg(NStringT<60>(slot.kind.name)), 0);
    // The variant is set before the call, so the registered factory can read it from params.
    params.variant = slot.kind.variant;
    return slot.registered(params);
}
} // namespace

#define ZN_MODULE_KIND(factory, ...) \
    NAudioPlugin& factory(NPluginCreateParams& params) { return Create(k##factory, params); }
#include "NModuleKindList.inc"
#undef ZN_MODULE_KIND

void NRegisterModuleKind(NModuleKind const& kind)
{
    for (Declared& slot : declared)
        if (std::strcmp(slot.kind.name, kind.name) == 0)
        {
            // For a declared name only the factory is taken; category, variant and the other
            // fields stay as the table has them.
            slot.registered = kind.factory;
            return;
        }
    std::vector<NModuleKind>& added = Added();
    auto const same = [&](NModuleKind const& k) { return std::strcmp(k.name, kind.name) == 0; };
    auto const found = std::find_if(added.begin(), added.end(), same);
    if (found != added.end())
        *found = kind;
    else
        added.push_back(kind);
}

void NUnregisterModuleKind(char const* name)
{
    for (Declared& slot : declared)
        if (std::strcmp(slot.kind.name, name) == 0)
        {
            slot.registered = nullptr;
            return;
        }
    std::vector<NModuleKind>& added = Added();
    std::erase_if(added, [&](NModuleKind const& k) { return std::strcmp(k.name, name) == 0; });
}

NModuleKindRegistrations NTakeModuleKindRegistrations()
{
    NModuleKindRegistrations saved;
    for (Declared& slot : declared)
    {
        // Factories are saved by row position and the rows cleared, so Create throws for every
        // declared kind until something is registered or restored.
        saved.declared.push_back(slot.registered);
        slot.registered = nullptr;
    }
    saved.added.swap(Added());
    return saved;
}

void NRestoreModuleKindRegistrations(NModuleKindRegistrations const& saved)
{
    size_t i = 0;
    // A saved list shorter than the table leaves the remaining rows unregistered.
    for (Declared& slot : declared)
        slot.registered = i < saved.declared.size() ? saved.declared[i++] : nullptr;
    Added() = saved.added;
}

std::vector<NModuleKind> NModuleKinds(std::span<NModuleKind const> more)
{
    std::vector<NModuleKind> kinds;
    // Declared kinds are listed whether or not a factory is registered for them.
    for (Declared const& slot : declared)
        kinds.push_back(slot.kind);
    kinds.insert(kinds.end(), more.begin(), more.end());
    kinds.insert(kinds.end(), Added().begin(), Added().end());
    // Entries equal in category and name keep the order of insertion: declared, then more, then
    // added. Duplicates are not removed.
    std::stable_sort(kinds.begin(), kinds.end(), [](NModuleKind const& a, NModuleKind const& b) {
        int const ra = CategoryRank(a.category);
        int const rb = CategoryRank(b.category);
        if (ra != rb)
            return ra < rb;
        if (int const c = std::strcmp(a.category, b.category); c != 0)
            return c < 0;
        return std::strcmp(a.name, b.name) < 0;
    });
    return kinds;
}
