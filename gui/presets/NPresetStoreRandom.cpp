// The randomiser: new settings for an owner mixed from the presets it already has. A source
// folder (the "Randomizer" folders steer it, else the whole tree), a base preset of it, a number
// of further presets of the same source merged into a copy of the base, and the result loaded
// as an edited preset that belongs to no stored one. Main thread only.

#include <climits>
#include <cstdint>

#include "base/core/NException.h"
#include "base/core/NRandT.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/presets/NPresetStore.h"
#include "gui/presets/NPresetStoreItems.h"
#include "params/values/NContent.h"

namespace
{
NStringAndHashT<24> const kFolderName("Name");
NStringAndHashT<24> const kAllowPostProcessing("AllowPostProcessing");
NStringAndHashT<24> const kMerge("Merge");
NStringAndHashT<24> const kIterations("Iterations");
NStringAndHashT<24> const kEdit("Edit");
NStringT<60> const kActivePreset("ActivePreset");

uint32_t Draw() noexcept
{
    return NRandT<NRandBase, unsigned int>::Global.Get();
}

// The first folder of root with exactly that name: authors name the special folders, so
// "randomizer" in another case is an ordinary folder.
NXmlItem* FindSpecialFolder(NXmlItem& root, char const* name)
{
    NStringT<60> const wanted(name);
    for (NXmlItem* child = root.children.first; child != nullptr; child = child->next)
        if (NPresetIsNamed(*child, "Directory") && child->HasAttribute(kFolderName) &&
            NPresetSameText(child->GetAttribute().GetString(), wanted))
            return child;
    return nullptr;
}

// Weights are untrusted 32-bit values: they are summed in 64 bits, which no count of items can
// overflow.
int64_t WeightOf(NXmlItem& item, NStringAndHashT<24> const& key)
{
    return item.HasAttribute(key) ? int64_t(item.GetAttribute().GetInt32()) : 100;
}

// x = r mod total for a fresh draw, or total itself when the weights sum to less than 1 (no
// draw then). The walk below always ends on an item, as the weights subtracted add up to total.
int64_t WeightedStart(int64_t total)
{
    if (total < 1)
        return total;
    return int64_t(uint64_t(Draw()) % uint64_t(total));
}

// The number of merge passes without "Iterations", m being the candidates left after the base.
// The ordinary count is the integer part of m^0.4, computed exactly as the largest k with
// k^5 <= m^2, so that perfect powers such as 32 do not fall one short through rounding.
int DefaultPasses(int64_t m, bool multi)
{
    if (multi)
    {
        int64_t const few = m < 3 ? m : 3;
        int64_t const half = m / 2 < 8 ? m / 2 : 8;
        return int(few > half ? few : half);
    }
    int64_t const square = m * m;
    int k = 1;
    while (k < 7)
    {
        int64_t const next = int64_t(k + 1);
        if (next * next * next * next * next > square)
            break;
        ++k;
    }
    return k;
}

// An error the owner raised while it loaded the result: kept for the caption button to show,
// never part of the settings.
struct LoadFailure
{
    bool raised = false;
    NStringT<60> message;
};

// The whole randomiser. An error the owner raised while loading the result counts as a refusal
// and is recorded in failure when one is given.
int RandomizeWith(NPresetManager& manager, LoadFailure* failure)
{
    NPresetBase* const owner = manager.Owner;
    if (owner == nullptr)
        return 0;
    manager.LoadXML();

    // The folder: the "Randomizer" folder on an even coin, else "Randomizer Multi" when there
    // is one, else "Randomizer" (possibly none).
    NXmlItem* const ordinary = FindSpecialFolder(manager.Root, "Randomizer");
    NXmlItem* folder = nullptr;
    bool multi = false;
    if (ordinary != nullptr && (Draw() & 1u) == 0)
        folder = ordinary;
    else if (NXmlItem* const several = FindSpecialFolder(manager.Root, "Randomizer Multi"))
    {
        folder = several;
        multi = true;
    }
    else
        folder = ordinary;

    NStringAndHashT<24> const weightKey(NStringT<60>(NStringT<60>::Format("Probability{0}").arg(manager.WeightSuffix)));

    // One of the folder's sub-folders by weight; its switch decides on the owner's own randomness.
    bool postProcess = true;
    if (folder != nullptr)
    {
        int64_t total = 0;
        bool any = false;
        for (NXmlItem* child = folder->children.first; child != nullptr; child = child->next)
            if (NPresetIsNamed(*child, "Directory"))
            {
                any = true;
                total += WeightOf(*child, weightKey);
            }
        if (any)
        {
            int64_t x = WeightedStart(total);
            for (NXmlItem* child = folder->children.first; child != nullptr; child = child->next)
            {
                if (!NPresetIsNamed(*child, "Directory"))
                    continue;
                x -= WeightOf(*child, weightKey);
                if (x <= 0)
                {
                    folder = child;
                    postProcess = !child->HasAttribute(kAllowPostProcessing) || child->GetAttribute().GetInt8() != 0;
                    break;
                }
            }
        }
    }

    NXmlItem& source = folder != nullptr ? *folder : manager.Root;
    NPointerList<NXmlItem, 0> candidates;
    manager.GetPresetList(source, candidates, 0);
    int const n = candidates.GetCount();

    bool accepted = true;
    if (n >= 2)
    {
        int chosen = 0;
        if (candidates[0]->HasAttribute(weightKey))
        {
            int64_t total = 0;
            for (int i = 0; i < n; ++i)
                total += WeightOf(*candidates[i], weightKey);
            int64_t x = WeightedStart(total);
            chosen = n - 1;
            for (int i = 0; i < n; ++i)
            {
                x -= WeightOf(*candidates[i], weightKey);
                if (x <= 0)
                {
                    chosen = i;
                    break;
                }
            }
        }
        else
            chosen = int(Draw() % uint32_t(n));

        NXmlItem result;
        manager.LoadPresetXML(*candidates[chosen], result);
        candidates.Delete(chosen);

        if (!source.HasAttribute(kMerge) || source.GetAttribute().GetInt32() != 0)
        {
            int64_t passes = source.HasAttribute(kIterations) ? int64_t(source.GetAttribute().GetInt32())
                                                              : DefaultPasses(int64_t(n) - 1, multi);
            for (; passes > 0 && candidates.GetCount() > 0; --passes)
            {
                int const pick = int(Draw() % uint32_t(candidates.GetCount()));
                NXmlItem other;
                manager.LoadPresetXML(*candidates[pick], other);
                candidates.Delete(pick);
                result.RandomMerge(other, 1);
                manager.CopySharedAttributes(other, result);
            }
        }

        manager.CopySharedAttributes(source, result);
        result.GetSubItem(kActivePreset)->SetAttribute(kEdit, NVariant(int8_t(1)));

        result.marks = uint8_t(result.marks | kPresetDocumentMark | kRandomizedDocumentMark);
        try
        {
            accepted = owner->LoadPreset(result, manager.Control);
        }
        catch (NException const& e)
        {
            // Whatever the owner took before it failed is no success to report.
            accepted = false;
            if (failure != nullptr)
            {
                failure->raised = true;
                failure->message = e.message;
            }
        }
        result.marks = uint8_t(result.marks & ~kRandomizedDocumentMark);
    }

    manager.CurrentState->CurrentPresetID = NStringT<60>();
    manager.CurrentState->CurrentPresetName = NStringT<60>();
    manager.UpdatePresetName();
    if (postProcess)
        owner->RandomizeUsingPresets();
    manager.OnRandomized.ExecuteImmediately(NOnNotifyParams(&manager, 0));
    if (!accepted)
        return 0;
    manager.OnPresetLoaded.ExecuteImmediately(NOnNotifyParams(manager.Control, 0));
    if (manager.Control != nullptr)
    {
        manager.Control->DetectMinimalSize();
        manager.Control->Initialize();
    }
    // n squared exceeds an int only for stores far beyond any real one; it saturates.
    int64_t const answer = multi ? int64_t(n) * int64_t(n) : int64_t(n);
    return answer > INT_MAX ? INT_MAX : int(answer);
}
} // namespace

int NPresetStore::Randomize(NPresetManager& manager)
{
    return RandomizeWith(manager, nullptr);
}

// A click: the randomiser, and a failure shown on the clicked control rather than lost in the
// event that ran the handler: the owner's refusal by error, or a store that could not be read.
void NPresetStore::OnRandomizeHandler(NPresetManager& manager, NOnNotifyParams& params)
{
    LoadFailure failure;
    try
    {
        RandomizeWith(manager, &failure);
    }
    catch (NException const& e)
    {
        failure.raised = true;
        failure.message = e.message;
    }
    if (!failure.raised)
        return;
    NControl* const sender = params.GetControl() != nullptr ? params.GetControl() : manager.Control;
    if (sender == nullptr)
        return;
    NShowError(*sender, NContent(failure.message, NSet<char>()), NStringT<60>());
}
