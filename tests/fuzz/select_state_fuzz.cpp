// libFuzzer target: arbitrary bytes as a window state document, in any of the forms the
// document reader takes, loaded into selectors (own integer, outside integer, bound value)
// and a radio group of check boxes, then saved and loaded again. Every selection must
// stay within the items and every check state within off, on and grayed.
#include <cstddef>
#include <cstdint>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/widgets/NCheckBox.h"
#include "gui/widgets/NSelector.h"
#include "params/values/NValueList.h"

namespace
{
char const* const kTexts[] = {"a", "b", "c", "d", "e"};

void Load(NControl& control, NXmlItem& item)
{
    try
    {
        control.LoadState(item);
    }
    catch (NException&)
    {
    }
}

// The first child of that name, or the item itself.
NXmlItem& Part(NXmlItem& item, char const* name)
{
    NXmlItem* const sub = item.GetExistingSubItem(NStringT<60>(name));
    return sub != nullptr ? *sub : item;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    uint8_t const control = data[0];
    NXmlItem item;
    try
    {
        NMemoryStream stream;
        stream.Write(data + 1, (long long)(size - 1));
        stream.Seek(0, NStream::FromBeginning);
        item.Load(stream);
    }
    catch (NException&)
    {
        return 0;
    }

    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    auto* const window = new NControl(desktop, NStringT<60>("w"));
    int outside = 0;
    char bound = char(control & 3);
    NSelector* selectors[3];
    selectors[0] = new NSelector(*window, NStringT<60>("own"));
    selectors[1] = new NSelector(*window, NStringT<60>("outside"));
    selectors[1]->SetSelected(NTypeStorage<int, int>(&outside), 0);
    selectors[2] = new NSelector(*window, NStringT<60>("value"),
                                 new NValueStaticStringList(kTexts, 5, NTypeStorage<int, int>()), 1, 1);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < (control >> 2 & 7); ++i)
            selectors[k]->AddItem(NContent(NStringT<60>(kTexts[i % 5]), NSet<char>(char(24))));
    NCheckBoxGroup* group = new NCheckBoxGroup;
    NCheckBox* boxes[3];
    for (int i = 0; i < 3; ++i)
    {
        boxes[i] = new NCheckBox(*window, NStringT<60>("box"), NContent(),
                                 i == 0 ? NTypeStorage<char, char>(&bound) : NTypeStorage<char, char>(char(i)));
        if ((control & 32) != 0)
            group->Add(*boxes[i]);
    }

    NXmlItem saved;
    saved.name = NStringT<60>("ControlState");
    for (int round = 0; round < 2; ++round)
    {
        NXmlItem& source = round == 0 ? item : saved;
        for (NSelector* s : selectors)
            Load(*s, Part(source, "selector"));
        for (NCheckBox* b : boxes)
            Load(*b, Part(source, "checkbox"));
        for (NSelector* s : selectors)
        {
            int const n = s->GetItemCount();
            if (s->GetSelected() < 0 || (n > 0 && s->GetSelected() >= n) || (n == 0 && s->GetSelected() != 0))
                __builtin_trap();
        }
        for (NCheckBox* b : boxes)
        {
            if (b->state.Get() < 0 || b->state.Get() > 2)
                __builtin_trap();
            b->GetImage(b->state.Get());
        }
        if (round == 1)
            break;
        try
        {
            selectors[control >> 5 & 1]->SaveState(*saved.GetSubItem(NStringT<60>("selector")));
            boxes[control >> 6 & 1]->SaveState(*saved.GetSubItem(NStringT<60>("checkbox")));
        }
        catch (NException&)
        {
        }
    }
    // The group may go first: its members must not keep pointing at it.
    if ((control & 64) != 0)
    {
        delete group;
        group = nullptr;
    }
    for (NCheckBox* b : boxes)
        b->Click(NVector2DT<int>());
    delete window;
    delete group;
    return 0;
}
