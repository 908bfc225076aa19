#pragma once

// The list box that menus derive from, in the form the control tree uses today: its
// item source, selection, row measures and events. The lists area adds measuring,
// painting, the keyboard, clicks and the drag of an item.

#include <cstdint>

#include "base/core/NVector2DT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "gui/core/NControl.h"

class NListBoxItem;
class NListBoxItemProvider;

class NListBox : public NControl
{
public:
    NListBox(NControl& parent, NStringT<60> const& id);

    NListBoxItemProvider* itemProvider = nullptr;
    int32_t selectedIndex = -1;
    int32_t itemHeight = 0;
    int32_t checkBoxSize = 0;
    int32_t checkBoxMargin = 0;
    // "itemchecks": rows show a check box.
    bool itemChecks = false;
    // "VScrollBar", made by the lists area.
    NControl* verticalScrollBar = nullptr;

    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnSelect;
    // From and to row of a reordering drag.
    NEvent<NOnItemParams<NVector2DT<int>>, NHandlerNoAdditionals> OnDragReorder;
    NEvent<NOnItemParams<NListBoxItem*>, NHandlerNoAdditionals> OnItemClick;
    NEvent<NOnItemParams<NListBoxItem*>, NHandlerNoAdditionals> OnItemDoubleClick;
};
