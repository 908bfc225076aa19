#pragma once

// Least form of a caption-bar button record (not a control): the caption code and the
// widgets fill it. Main thread.

class NControl;

class NCaptionButton
{
public:
    NCaptionButton() = default;
    NCaptionButton(NCaptionButton const&) = default;
    NCaptionButton& operator=(NCaptionButton const&) = delete;
    virtual ~NCaptionButton() = default;

    NControl* owner = nullptr;
};
