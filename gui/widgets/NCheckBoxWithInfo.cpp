/*
 * Creates the check box with empty content, then fills its label from a mark-up template holding
 * both texts.
 */
#include "gui/widgets/NCheckBoxWithInfo.h"

NCheckBoxWithInfo::NCheckBoxWithInfo(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& title,
                                     NStringT<60> const& info, NTypeStorage<char, char> state_)
    : NCheckBox(parent_, id_, NContent(), state_)
{
    SetInfoContent("<b>{0}</b><p>{1}", title, info);
}
