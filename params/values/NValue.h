#pragma once

#include <cstdint>

#include "base/core/NStorable.h"
#include "base/strings/NCharFilter.h"
#include "base/strings/NString.h"

class NContent;
class NEditTextDialog;
class NXmlItem;
class NXmlStore;

// An object a value type may attach to its value; deleted with the value
// when the value owns it.
class NValueCompanion
{
public:
    virtual ~NValueCompanion() = default;
};

// The interface of every value type: one number turned into text and back,
// mapped to and from the host's ratio 0..1, with default, range, steps and
// menu entries. Each value type keeps its number itself.
// Value objects carry no locks: their owning parameter orders the access
// (main thread or audio thread, one at a time). Text operations may
// allocate; the ratio mapping does not.
class NValue : public NStorable
{
public:
    NValue();
    explicit NValue(NStringT<60> const& attributeName);
    NValue(NValue const&) = delete;
    NValue& operator=(NValue const&) = delete;
    ~NValue() override;

    // ---- storable text ----
    // GetText().
    NStringT<60> GetString() const override;
    // SetText_ of the text, then EnsureRange.
    void ParseString(NStringT<60> const& text) override;
    // NStorable::Store, then EnsureRange. Main thread; may allocate.
    void Store(NXmlStore& store) override;
    // The definition's "id" attribute becomes the name. Main thread.
    virtual void LoadDefinition(NXmlItem& item);

    // ---- text ----
    // Characters accepted by text entry; every character by default.
    virtual NCharFilter::Interface const& GetCharFilter() const;
    virtual NStringT<60> GetText() const;
    // The text of the current value.
    virtual NStringT<60> GetText_() const = 0;
    // Content of GetText() with style flags 24. Main thread.
    virtual NContent GetContent() const;
    // True while GetContent is that plain text: a control then refreshes its own copy in
    // place from GetText. A kind that overrides GetContent answers false.
    virtual bool ShowsPlainText() const { return true; }
    // Sets the value from typed text; returns whether it changed.
    virtual bool SetText_(NStringT<60> const& text) = 0;
    // Adjusts the text-entry dialog opened for this value; nothing by default.
    virtual void CustomizeTextEditor(NEditTextDialog& dialog);

    // ---- range and steps ----
    virtual void EnsureRange() = 0;
    // Keyboard steps: a signed count and a shift.
    virtual bool UpDown(int count, int shift) = 0;
    // Mouse-wheel steps.
    virtual bool Increase(int amount) = 0;
    // Values that depend on a period take it here; false by default.
    virtual bool SetTime(double periodSeconds);

    // ---- ratio curve (no allocation; audio thread safe) ----
    // Fraction of the range to ratio; identity by default.
    virtual double ConvertRatio(double fraction) const;
    // Ratio to fraction of the range; identity by default.
    virtual double ConvertRatioBack(double ratio) const;
    // ConvertRatioBack in place over a buffer; identity by default.
    virtual void ConvertRatioBackArray(float* ratios, int count) const;
    virtual void ConvertRatioBackArray(double* ratios, int count) const;
    // A number to its ratio; 0 by default.
    virtual double ValueToRatio(double number) const;
    virtual double GetRatio() const = 0;
    // The ratio used for drawing; GetRatio() by default.
    virtual double GetRatioVisual() const;
    virtual bool SetRatio(double ratio) = 0;

    // ---- ratio texts ----
    // Text of the value a ratio stands for, without changing the value.
    virtual NStringT<60> GetRatioText(double ratio) const = 0;
    // Content of GetRatioText with style flags 24. Main thread.
    virtual NContent GetRatioContent(double ratio) const;
    // Ratio of the value a text stands for, without changing the value.
    virtual double ParseRatioText(NStringT<60> const& text) const = 0;
    virtual double GetOrigin() const;

    // ---- menus of available values ----
    // Number of values offered in a menu; 0 for none.
    virtual int GetAvailableValueCount() const = 0;
    // Entry i stands for ratio i / (n - 1), or 0 when n < 2.
    virtual NContent GetAvailableValueContent(int index) const;
    virtual bool SetAvailableValue(int index);
    // 0: menus choose their own layout.
    virtual int GetOptimalColumnCount() const;

    // ---- companion ----
    NValueCompanion* GetCompanion() const { return companion; }
    // Replaces (and deletes an owned) earlier companion. Main thread.
    void SetCompanion(NValueCompanion* object, bool owned);

protected:
    // Ratio of menu entry i of n entries.
    static double AvailableValueRatio(int index, int count)
    {
        return count < 2 ? 0.0 : double(index) / double(count - 1);
    }
    // Stores a number into a value type's own slot (its value pointer and
    // changed flag), then keeps it in range; whether the slot changed.
    template <class V, class T>
    static bool StoreChecked(V& self, T number)
    {
        self.changed = true;
        bool const differs = number != *self.value;
        if (differs)
            *self.value = number;
        self.EnsureRange();
        return differs;
    }

public:
    // 1 for integer and enumerated types, whose available values are the whole range:
    // value controls may then cycle through them or offer them as a menu.
    uint8_t discrete = 0;

private:
    NValueCompanion* companion = nullptr;
    bool ownsCompanion = false;
};
