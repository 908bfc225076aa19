#pragma once

#include "base/strings/NChar.h"

// Character filters shared by the text-entry widgets and the string cut-off
// operations. All are stateless; one global instance of each exists.
class NCharFilter
{
public:
    class Interface
    {
    public:
        // Any thread; no allocation. True if the character may be typed or kept.
        virtual bool IsGoodCharacter(NChar c) const = 0;
        // Any thread. Key groups an on-screen keyboard offers: bit 0 letters, bit 1 digits.
        virtual int GetCharacterMask() const = 0;

    protected:
        // Filters are never deleted through the interface.
        ~Interface() = default;
    };

    class AllFilter final : public Interface
    {
    public:
        bool IsGoodCharacter(NChar c) const override;
        int GetCharacterMask() const override;
    };

    class AlphaStrictFilter final : public Interface
    {
    public:
        bool IsGoodCharacter(NChar c) const override;
        int GetCharacterMask() const override;
    };

    class IntegerFilter final : public Interface
    {
    public:
        bool IsGoodCharacter(NChar c) const override;
        int GetCharacterMask() const override;
    };

    class FloatFilter final : public Interface
    {
    public:
        bool IsGoodCharacter(NChar c) const override;
        int GetCharacterMask() const override;
    };

    // Float text plus the blank and the letters of "kHz", so a frequency can be typed with
    // its unit; the on-screen keyboard stays the number pad.
    class FrequencyFilter final : public Interface
    {
    public:
        bool IsGoodCharacter(NChar c) const override;
        int GetCharacterMask() const override;
    };

    static AllFilter All;
    static AlphaStrictFilter AlphaStrict;
    static IntegerFilter Integer;
    static FloatFilter Float;
    static FrequencyFilter Frequency;
};
