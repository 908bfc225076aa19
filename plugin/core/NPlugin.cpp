/*
 * Walks the plug-in's parameter list to store it whole or one group at a time, and keeps the
 * identity texts and the notification flag of its entries. Membership of a group is not recorded
 * anywhere here: it follows from list order, so moving a parameter in the list can change which
 * group stores it. Null entries are skipped in each pass.
 */
#include "plugin/core/NPlugin.h"

#include "base/xml/NXmlStore.h"
#include "params/parameters/NParameter.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterFlags.h"

namespace
{
// A following parameter closes a group's run when it ends groups and is a
// tab, or a group that is not a container's inner group (option 1024 clear).
bool EndsGroupRun(NParameter& parameter)
{
    auto* withGUI = dynamic_cast<NParameterWithGUI*>(&parameter);
    if (withGUI == nullptr || (withGUI->guiFlags & NParameterGUIFlags::EndsGroup) == 0)
        return false;
    int const kind = parameter.GetParameterType();
    if (kind == NParameterKind::Tab)
        return true;
    if (kind != NParameterKind::Group)
        return false;
    // A parameter of group kind that is not an NParameterGroup has no option to test and ends the
    // run.
    auto* group = dynamic_cast<NParameterGroup*>(&parameter);
    return group == nullptr || (group->groupFlags & NParameterGroupFlags::ContainerOption) == 0;
}
} // namespace

NPlugin::~NPlugin()
{
    Clear();
}

void NPlugin::Store(NXmlStore& store)
{
    store.StoreNewParameterIDs();
    for (int i = 0; i < parameters.GetCount(); ++i)
    {
        NParameter* p = parameters[i];
        if (p != nullptr && p->HasFlag(NParameterFlags::Stored))
            p->Store(store, 0);
    }
}

void NPlugin::StoreGroup(NParameterWithGUI& group, NXmlStore& store)
{
    store.StoreNewParameterIDs();
    int const first = FindParameter(group);
    if (first < 0)
        return;
    bool const relative = group.HasFlag(NParameterFlags::GroupRelativeKey);
    for (int i = first; i < parameters.GetCount(); ++i)
    {
        NParameter* p = parameters[i];
        if (p == nullptr)
            continue;
        // The group itself may carry EndsGroup, hence i > first. For group A, x, y, group B, where
        // B ends groups, A, x and y are stored.
        if (i > first && EndsGroupRun(*p))
            break;
        // Gives 1 only when both the group and the member carry the flag; the Stored flag is not
        // tested here, unlike in Store.
        char const groupRelative = relative && p->HasFlag(NParameterFlags::GroupRelativeKey) ? 1 : 0;
        p->Store(store, groupRelative);
    }
}

int NPlugin::FindParameter(NParameter const& parameter) const noexcept
{
    for (int i = 0; i < parameters.GetCount(); ++i)
    {
        // Compares addresses, so a distinct parameter with equal contents does not match.
        if (parameters[i] == &parameter)
            return i;
    }
    return -1;
}

void NPlugin::InitializePluginID(NStringT<60> const& id, NStringT<60> const& second)
{
    pluginID = id;
    derivedNames[0] = pluginID;
    for (int i = 1; i < 4; ++i)
        derivedNames[i] = derivedNames[i - 1];
    secondText = second;
}

NStringT<60> NPlugin::GetCurrentPresetName()
{
    return NStringT<60>();
}

bool NPlugin::IsKorbalt() const
{
    // Lower-cased copies leave pluginID untouched and make the match ignore case; "MyKORBALT2"
    // matches at position 2.
    NStringT<60> id(pluginID);
    id.LowerCase();
    NStringT<60> sibling(kKorbaltID);
    sibling.LowerCase();
    return id.SearchT(sibling, 0) >= 0;
}

void NPlugin::OnRequestAnyChangeNotify(NOnNotifyParams&)
{
    SetParametersChanged();
}

void NPlugin::SetAnyChangeNotifyToAll(bool on)
{
    for (int i = 0; i < parameters.GetCount(); ++i)
    {
        if (parameters[i] != nullptr)
            parameters[i]->SetFlag(NParameterFlags::NotifyOwner, on);
    }
}
