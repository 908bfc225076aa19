#pragma once

// The product editor's order editor: the framework's tiles dressed from the definition,
// with item texts and colours or one picture per item from an image strip. Main thread.

#include <cstdint>

#include "base/core/NVector2DT.h"
#include "graphics/NBitmapRepository.h"
#include "gui/custom/NCustomControlBase.h"
#include "gui/graphs/framework/NOrder12Editor.h"

class NXmlItem;

class NCustomOrderEditor : public NOrder12Editor, public NCustomControlWithFont
{
public:
    NCustomOrderEditor(NControl& parent, NStringT<60> const& name, NValue* value_);
    ~NCustomOrderEditor() override;

    // Reads the attributes, adds the items unless the macro control gave them, and reads
    // the order from the value. Raises NException for a missing "size" or "count", an
    // unusable number of items and a colour list that does not match the items.
    void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository);
    // Paints nothing itself; the tiles follow.
    char PaintBackground(NDrawer& drawer) override;
    void PaintItem(NDrawer& drawer, int at, int item, NRectT<int> const& r, char selected) override;

    NBitmapSet image;
    NBitmapSet imageDisabled;
    // The editor's drawing scale.
    NVector2DT<double> zoom{1.0, 1.0};
    int32_t itemRounding = 0;
};
