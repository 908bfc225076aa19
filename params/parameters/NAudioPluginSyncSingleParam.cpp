/*
 * Sets up a tempo-sync list parameter: the constructor ties it to the static keyword list, and
 * InitParameters supplies its texts and registers it.
 */
#include "params/parameters/NAudioPluginSyncSingleParam.h"

#include "base/keywords/NModuleKeywords.h"

NAudioPluginSyncSingleParam::NAudioPluginSyncSingleParam()
    : NParameterEnumBaseT<NValueStaticStringList>(NTempoSync::Names, int(NTempoSync::KeywordCount),
                                                  NTypeStorage<int, int>())
{
}

void NAudioPluginSyncSingleParam::InitParameters(NParameterOwner* plugin, NStringT<60> const& name_,
                                                 NStringT<60> const& identifier, NStringT<60> const& help)
{
    // Works on a copy, because help is const and an empty one is replaced by text built from the
    // name.
    NStringT<60> text(help);
    if (text.IsEmpty())
    {
        text = "<name>";
        text << name_ << "</name> controls synchronization to host tempo.";
    }
    value.count = int(NTempoSync::KeywordCount);
    SetE(plugin, name_, identifier, text, 0);
}
