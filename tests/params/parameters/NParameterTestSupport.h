#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/values/NValueList.h"
#include "params/values/NValueNumber.h"
#include "plugin/core/NPlugin.h"
#include "system/module/NGlobals.h"

// A linear number value over [minimum, maximum] whose default is `initial`.
class NTestLinearValue : public NValueNumber<double, double, 0, 0>
{
public:
    NTestLinearValue(double minimum_, double maximum_, double initial)
        : NValueNumber<double, double, 0, 0>(NTypeStorage<double, double>(initial), minimum_, maximum_)
    {
    }
};

// The fourth-power curve: fine control near the minimum.
class NTestPower4Value : public NTestLinearValue
{
public:
    using NTestLinearValue::NTestLinearValue;
    double ConvertRatio(double f) const override { return std::pow(f < 0.0 ? 0.0 : f, 0.25); }
    double ConvertRatioBack(double r) const override { return r * r * r * r; }
    void ConvertRatioBackArray(float* r, int n) const override
    {
        for (int i = 0; i < n; ++i)
            r[i] = r[i] * r[i] * r[i] * r[i];
    }
    void ConvertRatioBackArray(double* r, int n) const override
    {
        for (int i = 0; i < n; ++i)
            r[i] = r[i] * r[i] * r[i] * r[i];
    }
};

// A frequency linear in ln f that keeps the logarithms of its range.
class NTestLogFrequencyValue : public NTestLinearValue
{
public:
    NTestLogFrequencyValue(double minimum_, double maximum_, double initial)
        : NTestLinearValue(minimum_, maximum_, initial), lnMinimum(std::log(minimum_)), lnMaximum(std::log(maximum_))
    {
    }
    double lnMinimum;
    double lnMaximum;
};

class NTestIntValue : public NValueNumber<int, int, 1, 0>
{
public:
    NTestIntValue(int minimum_, int maximum_, int initial)
        : NValueNumber<int, int, 1, 0>(NTypeStorage<int, int>(initial), minimum_, maximum_)
    {
    }
};

// 8-bit entry texts (Latin-1), as static tables hold them.
inline char const* const kTestModes[] = {"Tape", "Modern", "Ping-pong", "\xDC" "ber"};

class NTestListValue : public NValueStaticStringList
{
public:
    explicit NTestListValue(int entries = 4) : NValueStaticStringList(kTestModes, entries, NTypeStorage<int, int>()) {}
};

// Counts the deliveries of one event.
struct NTestListener : NEventTarget
{
    ~NTestListener() override { Clear(); }
    void On(NOnNotifyParams& p)
    {
        ++count;
        lastSender = p.sender;
    }
    void OnTouch(NOnSystemEventParams& p)
    {
        ++touches;
        lastSender = p.sender;
    }
    int count = 0;
    int touches = 0;
    void* lastSender = nullptr;
};

// Runs with the event lock live, as the initialised globals have it, and
// drains whatever a test leaves queued.
class NParameterEventTest : public ::testing::Test
{
protected:
    void SetUp() override { wasInitialized = NGlobalsInitialized.exchange(1); }
    void TearDown() override
    {
        NEventProcessor::Global.ExecuteEvents();
        NGlobalsInitialized.store(wasInitialized);
    }
    char wasInitialized = 0;
};

// Attribute of an item as text, "<none>" when missing.
inline std::string NTestAttribute(NXmlItem& item, char const* key)
{
    NStringAndHashT<24> const k{NStringT<60>(key)};
    if (!item.HasAttribute(k))
        return "<none>";
    NBuffer bytes = item.GetAttribute().GetString().GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}
