#pragma once

// The colour button: a button that shows a colour swatch instead of text, the cell of
// the colour editor's palette; and the colour select button, which opens the colour
// editor modally when clicked and takes the chosen colour. Both hold their colour
// inline or bound to an outside NColor. Main thread only.

#include "base/core/NColor.h"
#include "base/core/NTypeStorage.h"
#include "base/core/NVector2DT.h"
#include "base/strings/NString.h"
#include "gui/basics/NButton.h"

class NColorButton : public NButton
{
public:
    // Bound to the storage's outside colour, else holding its own (opaque white unless
    // the storage carries a colour); the set flag is copied. Allocates.
    NColorButton(NControl& parent, NStringT<60> const& id, NTypeStorage<NColor, NColor const&> colour);
    ~NColorButton() override = default;

    // "color": RRGGBBAA, or RRGGBB for an opaque colour.
    void LoadDefinition(NXmlItem& item) override;
    void GetMinimalClientAreaSize(int& width, int& height) override;
    void Paint(NDrawer& drawer) override;
    // Window state key "color"; the switched state is not kept.
    bool SaveState(NXmlItem& item) override;
    void LoadState(NXmlItem& item) override;

    // Raises the set flag; a different colour is written and repainted. Runs no OnChange.
    void SetColor(NColor colour);
    NColor GetColorValue() const { return color.Get(); }

    NTypeStorage<NColor, NColor const&> color;
};

class NColorSelectButton : public NColorButton
{
public:
    NColorSelectButton(NControl& parent_, NStringT<60> const& id_, NTypeStorage<NColor, NColor const&> colour)
        : NColorButton(parent_, id_, colour)
    {
    }
    ~NColorSelectButton() override = default;

    // The button's own click, then the colour editor as a modal window: its changes show
    // at once, "ok" keeps the chosen colour, any other end puts the colour from before
    // back; OnChange (queued) follows every change and the end. Allocates.
    void Click(NVector2DT<int> const& at) override;
    // The live preview while the editor runs.
    void OnEditorChange(NOnNotifyParams& params);
};
