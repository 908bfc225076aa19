#pragma once

// The controls the textured style lays over a caption: the panel, the placeholder that
// marks where the caption text goes, and the caption buttons. Main thread.

#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NLayout.h"
#include "gui/styles/textured/NTexturedCaption.h"

class NTexturedControlCaptionInstance::NCaptionPanel : public NContainer
{
public:
    NCaptionPanel(NControl& parent_, NTexturedCaptionDescriptor* descriptor_);

    // The content borders of the caption are added to the width.
    void PostProcessMinimalSize(NVector2DT<int>& minimal) override;
    // A left double-click raises the panel's left-click event (the layout leaves the
    // panel no click rectangle of its own, so single clicks never do).
    int Event(NSystemEventParams const& event) override;

    NTexturedCaptionDescriptor* descriptor = nullptr;
    NCaptionContentDummy* placeholder = nullptr;
};

class NTexturedControlCaptionInstance::NCaptionContentDummy : public NPanel
{
public:
    NCaptionContentDummy(NControl& parent_, NTexturedCaptionDescriptor* descriptor_);

    // The width of the caption text or content in the caption font, plus 8; the height
    // is left as given.
    void GetMinimalClientAreaSize(int& width, int& height) override;
    void InitializeControl() override;

    NTexturedCaptionDescriptor* descriptor = nullptr;
};

class NTexturedControlCaptionInstance::NCaptionButtonControl : public NButton
{
public:
    NCaptionButtonControl(NCaptionPanel& panel_, NStringT<60> const& text, NContent const& content_,
                          ClickHandler onClick);
    ~NCaptionButtonControl() override;

    NCaptionPanel* panel = nullptr;
    // Follows the button in the layout when it starts a group; a child of the panel.
    NSpacer* spacer = nullptr;
};

// On a user caption button under ButtonTag: owns the button control that shows it.
class NTexturedControlCaptionInstance::SpecialCaptionButtonTag : public NTagObject
{
public:
    ~SpecialCaptionButtonTag() override;

    NCaptionButtonControl* button = nullptr;
};
