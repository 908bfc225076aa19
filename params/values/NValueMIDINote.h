#pragma once

#include "params/values/NValueNumber.h"

// A MIDI note number; a negative number means off. Texts read "Off" or "60 (C4)" (the
// number and its note name), and "Off" reads back as off. One thread at a time; texts
// may allocate.
class NValueMIDINoteMinOff : public NValueNumber<int, int, 1, 0>
{
public:
    using NValueNumber::NValueNumber;
    ~NValueMIDINoteMinOff() override = default;

    // "Off" below 0, else "{0} ({1})" with the note's name.
    static NStringT<60> NoteText(int note);

    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;
    // Entry i is the number minimum + i, which is what choosing it sets: "Off" outside
    // 0..127. (Read as note i, a range from -1 would name every entry one note too high.)
    NContent GetAvailableValueContent(int index) const override;
    // Adds the piano panel. Main thread.
    void CustomizeTextEditor(NEditTextDialog& dialog) override;
};
