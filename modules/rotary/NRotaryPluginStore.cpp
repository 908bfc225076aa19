/*
 * Saves and loads the module's state beyond the plain parameters: the equaliser, one speed shape
 * per band and whether the editor is collapsed. Store handles the whole module and keys the shapes
 * by band number, while StoreGroup handles a single parameter group and adds the shape if that
 * group belongs to a band. Both run the same code for saving and loading and branch on the
 * direction of the store.
 */
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "modules/rotary/NRotaryPlugin.h"

namespace
{
NStringT<60> ShapeKey(int band)
{
    return NStringT<60>::Format("SpeedShape{0}").arg((long long)band);
}

// A loaded shape without points is the straight rise.
void StoreShape(NEnvelope& shape, NXmlItem* item, uint32_t flags)
{
    NXmlStore sub(item, flags);
    shape.Store(sub, 1);
    if (sub.IsLoading() && shape.GetCount() == 0)
        shape.AddEnvelopePoints(0.0, 1.0);
}
} // namespace

void NRotaryPlugin::Store(NXmlStore& store)
{
    NAudioPlugin::Store(store);
    NXmlStore copy(store.GetItem(), store.flags);
    equalizer.Store(copy);
    // The loaded bands may build more filters than the list holds: the load's finish (or
    // the next heartbeat) grows it on the main thread, before the audio path rebuilds.
    if (store.IsLoading() && equalizer.filterLimit > 0)
        equalizer.growthRequested.store(true, std::memory_order_release);
    NXmlItem* const item = store.GetItem();
    for (int i = 0; i < kBands; ++i)
    {
        // Loading asks for existing items, so a band missing from the data shows up as null and
        // gets the straight rise.
        if (store.IsLoading())
        {
            NXmlItem* const shapeItem = item->GetExistingSubItem(ShapeKey(i));
            if (shapeItem == nullptr)
            {
                speedShapes[size_t(i)].AddEnvelopePoints(0.0, 1.0);
                continue;
            }
            StoreShape(speedShapes[size_t(i)], shapeItem, store.flags);
        }
        else
            StoreShape(speedShapes[size_t(i)], item->GetSubItem(ShapeKey(i)), store.flags);
    }
    // The flag is written just when it differs from the default, and the default depends on
    // whether the module is a sub-plugin. Data without the attribute therefore follows the default
    // of the place it is loaded into.
    bool const defaultCollapsed = IsSubPlugin();
    NStringAndHashT<24> const key(NStringT<60>("EditorCollapsed"));
    if (store.IsStoring())
    {
        if (editorCollapsed != defaultCollapsed)
            item->SetAttribute(key, NVariant(int32_t(editorCollapsed ? 1 : 0)));
    }
    else if (item->HasAttribute(key))
        editorCollapsed = item->GetAttribute().GetInt32() != 0;
    else
        editorCollapsed = defaultCollapsed;
}

int NRotaryPlugin::StoreGroup(NParameterWithGUI& group, NXmlStore& store)
{
    for (int i = 0; i < std::min(activeBandCount, int(kBands)); ++i)
    {
        // The group is recognised by its address. Groups of bands above the active count find no
        // match and take the plain path below, without a shape.
        if (&bands[size_t(i)].group != &group)
            continue;
        NPlugin::StoreGroup(group, store);
        NXmlItem* const item = store.GetItem();
        if (store.IsLoading())
        {
            // This key has no band number, unlike those in Store, so a group saved from one band
            // can be read into another. If the item is missing, the band keeps its present shape.
            if (NXmlItem* const shapeItem = item->GetExistingSubItem(NStringT<60>("SpeedShape")))
                StoreShape(speedShapes[size_t(i)], shapeItem, store.flags);
        }
        else
            StoreShape(speedShapes[size_t(i)], item->GetSubItem(NStringT<60>("SpeedShape")), store.flags);
        // Returns 1 when the group was a band's and its shape was handled too, and 0 for other
        // groups.
        return 1;
    }
    NPlugin::StoreGroup(group, store);
    return 0;
}
