// The common reader of a control's definition element and the small setters it uses.

#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/core/NControlBuilder.h"
#include "gui/core/NLayoutMath.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "params/values/NContent.h"

namespace
{
using NLayoutMath::ReadInt;

// The help member of the standard caption-button set.
constexpr uint8_t kHelpCaptionButton = 8;

using Key = NStringAndHashT<24>;

// The attribute found by the last HasAttribute.
NVariant& Found(NXmlItem& item)
{
    // Depends on the item's remembered lookup, so call it straight after a HasAttribute that
    // returned true; a lookup of another key in between changes what comes back.
    return item.GetAttribute();
}

// A flag written "1" or "0": the lowest bit of the 8-bit reading.
bool ReadFlag(NXmlItem& item)
{
    // Bits above the lowest are dropped, so "3" reads as on but "2" as off.
    return (Found(item).GetInt8() & 1) != 0;
}

// An absent attribute leaves the bit as it was, so whatever the control set up before the reading
// stays in force.
void ReadFlagA(NXmlItem& item, Key const& key, NControl& c, int bit)
{
    if (item.HasAttribute(key))
        c.SetA(bit, ReadFlag(item));
}

void ReadFlagB(NXmlItem& item, Key const& key, NControl& c, int bit)
{
    if (item.HasAttribute(key))
        c.SetB(bit, ReadFlag(item));
}


// The effect of a caption attribute: the text with the normal caption type.
void SetNormalCaption(NControl& c, NStringT<60> const& text)
{
    // The content object is dropped even when the text turns out unchanged, because a plain
    // caption replaces it either way.
    delete c.captionContent;
    c.captionContent = nullptr;
    // Both text and type must already match to stop here; equal text under another caption type
    // still has to go through the update below.
    if (NStringT<60>::CompareStringsCS(c.captionText, 0, text, 0, 2147483647) == 0 &&
        c.captionType == NCaptionType::kNormal)
        return;
    // Text and type are stored before SetCaption and Initialize run, since both are handed only
    // the control and must find the new values in it.
    c.captionText = text;
    c.captionType = NCaptionType::kNormal;
    if (c.HasA(NControl::kHasSystemWindow))
        if (NWindowSystem* const system = NWindowManager::System())
            system->SetCaption(c);
    c.Initialize();
}

// Attributes 1 to 13 of the reader's fixed order.
void ReadPlacement(NControl& c, NXmlItem& item)
{
    static Key const kId("id"), kVisible("visible"), kControlType("controltype"), kEnabled("enabled"),
        kTabStop("tabstop"), kFont("font"), kColorize("colorize"), kPosX("posx"), kPosY("posy"), kSizeX("sizex"),
        kSizeY("sizey"), kMinClientSizeX("minclientsizex"), kMinClientSizeY("minclientsizey");
    if (item.HasAttribute(kId))
        c.id = Found(item).GetString();
    // The whole 8-bit value is passed on here, not just its lowest bit as ReadFlag would give.
    if (item.HasAttribute(kVisible))
        c.SetVisible(char(Found(item).GetInt8()));
    if (item.HasAttribute(kControlType))
        c.controlType = NControlType::ParseString(Found(item).GetString());
    if (item.HasAttribute(kEnabled))
        c.SetEnabled(char(Found(item).GetInt8()));
    ReadFlagA(item, kTabStop, c, NControl::kTabStop);
    if (item.HasAttribute(kFont))
        c.SetFont(NStdFont::ParseString(Found(item).GetString()));
    if (item.HasAttribute(kColorize))
        c.colorize = NColor::ParseString(Found(item).GetString());
    ReadInt(item, kPosX, c.position.x);
    ReadInt(item, kPosY, c.position.y);
    ReadInt(item, kSizeX, c.size.x);
    ReadInt(item, kSizeY, c.size.y);
    ReadInt(item, kMinClientSizeX, c.minimalClientSize.x);
    ReadInt(item, kMinClientSizeY, c.minimalClientSize.y);
}

// Attributes 14 to 27.
void ReadLayoutKeys(NControl& c, NXmlItem& item)
{
    static Key const kAutoDetect("autodetectminimalsize"), kOverlay("overlaycontrol"), kPlastic("plastic"),
        kPlasticAdaptSize("plasticadaptsize"), kCollapsable("collapsable"), kCollapsed("collapsed"),
        kRatioX("layoutratiox"), kRatioY("layoutratioy"), kBorderX("layoutborderx"), kBorderY("layoutbordery"),
        kClientLayout("clientlayout"), kPlacement("layoutplacement"), kSaveRatioX("layoutsaveratiox"),
        kSaveRatioY("layoutsaveratioy");
    if (item.HasAttribute(kAutoDetect))
    {
        // One attribute drives both axes, so it is read once and written to the X and the Y bit.
        bool const on = ReadFlag(item);
        c.SetA(NControl::kAutoDetectMinimalSizeX, on);
        c.SetA(NControl::kAutoDetectMinimalSizeY, on);
    }
    ReadFlagA(item, kOverlay, c, NControl::kOverlayControl);
    ReadFlagA(item, kPlastic, c, NControl::kPlastic);
    ReadFlagA(item, kPlasticAdaptSize, c, NControl::kPlasticAdaptSize);
    ReadFlagA(item, kCollapsable, c, NControl::kCollapsable);
    // The setter receives exactly 1 or 0, whatever number was written: "3" arrives as 1.
    if (item.HasAttribute(kCollapsed))
        c.SetCollapsed(NTypeStorage<char, char>(char(ReadFlag(item) ? 1 : 0)));
    ReadInt(item, kRatioX, c.layoutRatio.x);
    ReadInt(item, kRatioY, c.layoutRatio.y);
    ReadInt(item, kBorderX, c.layoutBorder.x);
    ReadInt(item, kBorderY, c.layoutBorder.y);
    // Any non-zero number counts, and a control without a parent ignores the attribute. A "0" does
    // not withdraw an earlier choice. If several siblings ask for it, the one read last wins,
    // because SetClientLayout replaces the previous child.
    if (item.HasAttribute(kClientLayout) && Found(item).GetInt32() != 0 && c.GetParent() != nullptr)
        c.GetParent()->SetClientLayout(&c);
    if (item.HasAttribute(kPlacement))
        c.layoutPlacement = uint8_t(NAlignment::ParseString(Found(item).GetString()));
    ReadFlagA(item, kSaveRatioX, c, NControl::kLayoutSaveRatioX);
    ReadFlagA(item, kSaveRatioY, c, NControl::kLayoutSaveRatioY);
}

// Attributes 28 to 39.
void ReadWindowKeys(NControl& c, NXmlItem& item)
{
    static Key const kCaption("caption"), kCaptionType("captiontype"), kShowHelp("showhelp"), kHelp("help"),
        kUseParentHelp("useparenthelp"), kCloseOnEscape("closeonescape"), kMoveToCenter("movetoscreencenter"),
        kAutoSaveState("autosavestate"), kSaveWindowPos("savewindowpos"), kSaveWindowSize("savewindowsize"),
        kEnableSaveState("enablesavestate"), kSaveSubControlState("savesubcontrolstate");
    // Must come before the caption type: SetNormalCaption forces the normal type, so in the
    // opposite order a "captiontype" given along with a "caption" would be lost.
    if (item.HasAttribute(kCaption))
        SetNormalCaption(c, Found(item).GetString());
    if (item.HasAttribute(kCaptionType))
    {
        c.captionType = NCaptionType::ParseString(Found(item).GetString());
        c.Initialize();
    }
    // Absent counts as on.
    if (!item.HasAttribute(kShowHelp) || Found(item).GetInt32() != 0)
        c.standardCaptionButtons |= kHelpCaptionButton;
    // Read after "showhelp", so a non-empty help text wins: with showhelp="0" and a help text, bit
    // 8 is still set. An empty text overwrites the message but changes neither flag.
    if (item.HasAttribute(kHelp))
    {
        c.helpMessage = Found(item).GetString();
        if (c.helpMessage.GetLength() > 0)
        {
            c.SetA(NControl::kUseParentHelp, false);
            c.standardCaptionButtons |= kHelpCaptionButton;
        }
    }
    // Comes after "help", which switches this bit off for a control with its own text; an explicit
    // "useparenthelp" therefore has the last word.
    ReadFlagA(item, kUseParentHelp, c, NControl::kUseParentHelp);
    ReadFlagA(item, kCloseOnEscape, c, NControl::kCloseOnEscape);
    ReadFlagB(item, kMoveToCenter, c, NControl::kMoveToScreenCenter);
    ReadFlagB(item, kAutoSaveState, c, NControl::kAutoSaveState);
    ReadFlagB(item, kSaveWindowPos, c, NControl::kSaveWindowPos);
    ReadFlagB(item, kSaveWindowSize, c, NControl::kSaveWindowSize);
    ReadFlagB(item, kEnableSaveState, c, NControl::kEnableSaveState);
    ReadFlagB(item, kSaveSubControlState, c, NControl::kSaveSubControlState);
}
} // namespace

// Applies the element's own attributes first and then builds its children, so a child's reader
// finds this control already configured. The three readers run in a fixed order, because later
// attributes override effects of earlier ones. Without a builder the attributes still take effect
// and the child elements are skipped.
void NControl::LoadDefinition(NXmlItem& item)
{
    ReadPlacement(*this, item);
    ReadLayoutKeys(*this, item);
    ReadWindowKeys(*this, item);
    NControlBuilder* const builder = NGetControlBuilder();
    if (builder == nullptr)
        return;
    // Children are built in document order. The result is ignored, so an element whose name is
    // registered for nothing is passed over without an error.
    for (NXmlItem* child = item.children.first; child != nullptr; child = child->next)
        builder->BuildChild(*this, *child, 0);
}

// Keeps the rule that at most one child carries the client-layout mark through this pointer: the
// old child loses its bit before the new one gets it. Null just clears the choice.
void NControl::SetClientLayout(NControl* control)
{
    if (control == clientLayoutChild)
        return;
    if (clientLayoutChild != nullptr)
        clientLayoutChild->SetA(kClientLayoutChild, false);
    clientLayoutChild = control;
    if (control != nullptr)
        control->SetA(kClientLayoutChild, true);
}

// Only stores the value; nothing is redrawn or measured again here.
void NControl::SetFont(NStdFont::Enum newFont)
{
    font = newFont;
}
