#pragma once

#include <cstdint>

#include "base/strings/NString.h"

// The name tables only the macro control's settings use, each read back
// through its own process-wide keyword table (built on the first lookup).
// An empty or unknown name, or the first one, gives 0. Stored by name:
// append only, never reorder.

struct NMultiParameterValueMode
{
    enum Enum : int32_t
    {
        kPercents = 0,
        kPercentsSigned = 1,
        kByFirstParameter = 2,
        kByBankName = 3,
        kByBankNamesWithPercents = 4,
        kByBankNameInterpolated = 5,
        kByBankNameInterpolatedLog = 6,
        kByBankNumber = 7,
        kByBankNumberAndName = 8,
        kExpression = 9,
    };
    static constexpr int KeywordCount = 10;
    static char const* const Names[KeywordCount];
    // Any thread; no allocation.
    static int ParseString(NStringT<60> const& text);
};

struct NMultiParameterEditorMode
{
    enum Enum : int32_t
    {
        kNormal = 0,
        kBig = 1,
        kCheckBoxes = 9,
        kFirstListEditor = 9,
        kLastListEditor = 15,
        kTitleEnableButton = 17,
        kXYPad1 = 18,
        kXYPad3 = 20,
        kOrder = 31,
        kOrderBig = 32,
    };
    static constexpr int KeywordCount = 33;
    static char const* const Names[KeywordCount];
    static int ParseString(NStringT<60> const& text);
    // Check-boxes to selectors: the editors that list the values.
    static bool IsListEditor(int mode) noexcept { return mode >= kFirstListEditor && mode <= kLastListEditor; }
};

struct NMultiParameterPanelType
{
    static constexpr int KeywordCount = 19;
    static char const* const Names[KeywordCount];
    static int ParseString(NStringT<60> const& text);
};
