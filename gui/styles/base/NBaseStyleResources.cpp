// The base style's lifetime and its resource getters: icons and cursors decoded on
// first use, bitmaps and fonts as Initialize left them, metrics and text shadows.

#include "gui/styles/NBaseStyle.h"

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/streams/NZLibStream.h"
#include "gui/core/NControl.h"
#include "system/resource_libraries/NResourceLibrary.h"

namespace
{
// A compiled-in zlib stream as a readable stream. The memory stream only reads it.
void Inflate(NMemoryStream& memory, NZLibStream& inflating, unsigned char const* data, int64_t size)
{
    if (data == nullptr || size < 0)
        throw NException(NStringT<60>("NBaseStyle"), NStringT<60>("Invalid file contents."), 0);
    memory.Attach(const_cast<unsigned char*>(data), size);
    inflating.Reset(&memory, 0, 0);
}

// The tag set is searched from slot (tag mod N) on, wrapping; the first free slot is
// taken when the tag is not there.
template <int N>
void SetIntegerTag(NTagSet<N>& set, int32_t tag, int64_t value)
{
    int const start = int(uint32_t(tag) % uint32_t(N));
    int freeSlot = -1;
    for (int i = 0; i < N; ++i)
    {
        auto& slot = set.slots[(start + i) % N];
        if (slot.tag == tag)
        {
            if (slot.kind == 2 && slot.object != nullptr)
                delete slot.object;
            slot.kind = 1;
            slot.value = value;
            return;
        }
        if (slot.tag == -1 && freeSlot < 0)
            freeSlot = (start + i) % N;
    }
    if (freeSlot < 0)
        return;
    set.slots[freeSlot].tag = tag;
    set.slots[freeSlot].kind = 1;
    set.slots[freeSlot].value = value;
}
} // namespace

NBaseStyle::NBaseStyle()
{
    NFont::Init();
    for (NColor& c : colorTable)
        c = NColor(255, 255, 255, 255);
}

NBaseStyle::~NBaseStyle()
{
    resourceLibrary.reset();
    // Before the library goes: the last user's Close frees every processor.
    for (int i = NStdFont::KeywordCount - 1; i >= 0; --i)
        fonts[i].Clear();
    for (int i = CursorCount - 1; i >= 0; --i)
        cursors[i].Clear();
    NFont::Close();
}

NAlphaMask& NBaseStyle::GetIcon(NStdIcon::Enum icon, NControl*, NControlState::Set)
{
    NAlphaMask& mask = icons[icon];
    if (mask.GetWidth() != 0 && mask.GetHeight() != 0)
        return mask;
    if (iconSet == nullptr)
        return mask;
    try
    {
        NStyleIconEntry const& entry = iconSet[icon];
        NMemoryStream memory;
        NZLibStream inflating;
        Inflate(memory, inflating, entry.data, entry.dataSize);
        mask.Load(inflating);
        mask.SetFlag(NBaseBitmap::ScaleToDisplay, false);
        mask.ChangeSize(iconSize, 2);
    }
    catch (NException const&)
    {
        // The mask is served as it stands, possibly empty.
    }
    return mask;
}

NBitmap& NBaseStyle::GetBitmap(NStdBitmap::Enum bitmap, NControl*, NControlState::Set)
{
    return bitmaps[bitmap];
}

NFont& NBaseStyle::GetFont(NStdFont::Enum font, NControl* control, NControlState::Set)
{
    NFont& f = fonts[font];
    if (control == nullptr)
        f.uppercase = enableUpperCase != 0;
    else
        f.uppercase = enableUpperCase != 0 && control->HasA(NControl::kUpperCaseText);
    return f;
}

NCursor& NBaseStyle::GetCursor(NStdCursor::Enum cursor, NControl*, NControlState::Set)
{
    NCursor& c = cursors[cursor];
    if (c.image != nullptr || cursorTable == nullptr)
        return c;
    try
    {
        NStyleCursorEntry const& entry = cursorTable[cursor];
        NMemoryStream memory;
        NZLibStream inflating;
        Inflate(memory, inflating, entry.data, entry.dataSize);
        auto image = std::make_unique<NBitmap>();
        image->LoadTGA(inflating, 1);
        image->resolutionFactor = 2;
        c.Clear();
        c.image = std::move(image);
        c.hotSpotX = int16_t(entry.hotSpotX);
        c.hotSpotY = int16_t(entry.hotSpotY);
        c.built = 50;
        SetIntegerTag(c.tags, CursorIndexTag, cursor);
    }
    catch (NException const&)
    {
        // Served without an image.
    }
    return c;
}

int NBaseStyle::GetMetrics(NStyleMetrics::Enum metric)
{
    return metrics[metric];
}

uint8_t NBaseStyle::GetTextShadowAlpha(NControl& control)
{
    int const type = control.controlType;
    return type >= 0 && type < ControlTypeCount ? textShadowAlpha[type] : 0;
}

NControl* NBaseStyle::ShowConfiguration(NControl&)
{
    return nullptr;
}
