#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/keywords/NModuleKeywords.h"
#include "params/access/NMultiParameter.h"
#include "params/parameters/NParameter.h"
#include "plugin/core/NAudioPlugin.h"
#include "testhost/NTestHostFace.h"
#include "testhost/NTestHostScript.h"

// What a host must be told of one plug-in parameter, worked out from the
// plug-in's own parameter object and its value type, never from a face.
struct NFaceParameterExpectation
{
    enum class Kind
    {
        Continuous,
        Stepped, // a macro control with three or more levels, or an integer
        List,    // a list parameter, or a macro control's list of banks
        OnOff,   // a switch, a trigger or an on/off parameter
    };
    // How the plug-in reads a host ratio back: as sent; the nearest of the
    // values (halves to even); the list entry whose equal share of 0..1
    // holds it; on from 0.5; a macro switch's: as sent while it stays on the
    // same side of 0.5, else the end it switched to.
    enum class Law
    {
        AsSent,
        NearestValue,
        ListShare,
        OnFromHalf,
        Switch,
    };
    int index = 0;
    Kind kind = Kind::Continuous;
    Law law = Law::AsSent;
    // Discrete values the host may offer: 0 when continuous.
    int values = 0;
    // An on/off or group parameter by its value type (a macro control's is a number's).
    bool onOffType = false;
    double defaultRatio = 0.0;
    std::string title;
    std::string units;
    std::string text;

    // Steps between the first and the last value: 0 continuous, values - 1 otherwise.
    int StepCount() const { return values >= 2 ? values - 1 : 0; }
    // The ratio the plug-in reports after the host set `ratio` (in 0..1).
    double ReadBack(double ratio, double previous = 0.0) const
    {
        double const last = double(values - 1);
        switch (law)
        {
        case Law::NearestValue: return std::nearbyint(ratio * last) / last;
        case Law::ListShare: return std::clamp(std::nearbyint(double(values) * ratio - 0.5), 0.0, last) / last;
        case Law::OnFromHalf: return ratio >= 0.5 ? 1.0 : 0.0;
        case Law::Switch: return (ratio >= 0.5) == (previous >= 0.5) ? ratio : (ratio >= 0.5 ? 1.0 : 0.0);
        case Law::AsSent: break;
        }
        return ratio;
    }
};

inline std::string NFaceNarrow(NStringT<60> const& text)
{
    std::string s;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        uint32_t const c = uint32_t(text.GetCharacter(i).value);
        s += c < 128 ? char(c) : '?';
    }
    return s;
}

// The kind and value count of a parameter by its value type.
inline void NFaceClassify(NParameter& p, NFaceParameterExpectation& e)
{
    if (NMultiParameter* m = p.GetMultiParameter())
    {
        // A macro control: switch and trigger modes are on/off (a host value
        // that crosses the half starts the switch's transition, which lands
        // on its end; one on the same side is kept as sent),
        // a bank list shown as a list offers its banks, a step count of three
        // or more offers its levels, anything else is continuous. Discrete
        // ones report the nearest value. Its value type stays a number's.
        int const steps = m->StepCount.GetInt();
        if (m->Mode == NMultiParameterMode::kSwitch || m->Mode == NMultiParameterMode::kTrigger)
            e.kind = NFaceParameterExpectation::Kind::OnOff, e.values = 2,
            e.law = NFaceParameterExpectation::Law::Switch;
        else if (m->Mode == NMultiParameterMode::kBanks && NMultiParameterEditorMode::IsListEditor(m->GUIEditorMode))
            e.kind = NFaceParameterExpectation::Kind::List, e.values = p.GetParameterValueCount();
        else if (steps >= 3)
            e.kind = NFaceParameterExpectation::Kind::Stepped, e.values = steps;
        if (e.values >= 3)
            e.law = NFaceParameterExpectation::Law::NearestValue;
        return;
    }
    switch (p.GetParameterType())
    {
    case NParameterKind::OnOff:
    case NParameterKind::Group:
        e.kind = NFaceParameterExpectation::Kind::OnOff, e.values = 2;
        e.onOffType = true;
        e.law = NFaceParameterExpectation::Law::OnFromHalf;
        break;
    case NParameterKind::List:
        e.kind = NFaceParameterExpectation::Kind::List, e.values = p.GetParameterValueCount();
        e.law = NFaceParameterExpectation::Law::ListShare;
        break;
    case NParameterKind::Integer:
        e.kind = NFaceParameterExpectation::Kind::Stepped, e.values = p.GetParameterValueCount();
        e.law = NFaceParameterExpectation::Law::NearestValue;
        break;
    default: break;
    }
}

// Every host parameter of the plug-in, in host order.
inline std::vector<NFaceParameterExpectation> NFaceExpectedParameters(NAudioPlugin& plugin)
{
    std::vector<NFaceParameterExpectation> all;
    for (int i = 0; i < plugin.GetParameterCount(); ++i)
    {
        NParameter* p = plugin.GetParameter(i);
        EXPECT_NE(p, nullptr) << i;
        if (p == nullptr)
            continue;
        NFaceParameterExpectation e;
        e.index = i;
        NFaceClassify(*p, e);
        e.defaultRatio = p->GetParameterDefaultValue();
        e.title = NFaceNarrow(plugin.GetParameterIDForHost(i, false));
        e.units = NFaceNarrow(p->GetParameterUnitsName());
        e.text = NFaceNarrow(p->GetParameterValueText());
        all.push_back(e);
    }
    return all;
}

// Ratios a host sends to a parameter: its ends, each of its values and points
// between them (a third of the way, and just below a half step, where a
// wrong rounding shows), or for a continuous one points spread over 0..1.
inline std::vector<double> NFaceRatiosFor(NFaceParameterExpectation const& e)
{
    if (e.values < 2)
        return {0.0, 0.137, 0.5, 0.8125, 0.999, 1.0};
    std::vector<double> ratios;
    double const step = 1.0 / double(e.values - 1);
    for (int k = 0; k < e.values && k < 12; ++k)
    {
        ratios.push_back(k * step);
        if (k + 1 < e.values)
        {
            ratios.push_back((k + 0.33) * step);
            ratios.push_back((k + 0.49) * step);
            ratios.push_back((k + 0.62) * step);
        }
    }
    ratios.push_back(1.0);
    return ratios;
}

// One block of 64 silent stereo samples, which takes the values the host set since the last one.
inline void NFaceSilentBlock(NTestHostFace& face)
{
    std::vector<float> silence(64, 0.0f), o0(64), o1(64);
    float* in[2] = {silence.data(), silence.data()};
    float* out[2] = {o0.data(), o1.data()};
    face.Process(in, out, 64, NTestHostTransport{});
}

// A face whose values the host has just moved away from `defaults` (a fresh
// product's state): two state requests give the same bytes, and set into
// `other` the state comes back byte for byte.
inline void NFaceExpectStableStateRoundTrip(NTestHostFace& face, NTestHostFace& other,
                                            std::vector<uint8_t> const& defaults)
{
    std::string error;
    std::vector<uint8_t> first, second;
    ASSERT_TRUE(face.SaveState(first, error)) << error;
    ASSERT_TRUE(face.SaveState(second, error)) << error;
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(second, first);
    EXPECT_NE(first, defaults);
    ASSERT_TRUE(other.LoadState(first, error)) << error;
    std::vector<uint8_t> back;
    ASSERT_TRUE(other.SaveState(back, error)) << error;
    EXPECT_EQ(back, first);
}

// Every host parameter set through a face driver's "set" verb, up to
// `perBlock` parameters a block, each a different ratio of its table turn by
// turn (the last turn puts the defaults back): after each 64-sample block the
// face's answer (`read`) is what the plug-in made of the ratio by its value
// type's law. With `floatValues` the face carries 32-bit ratios. `pending`,
// when given, is asked between the settings and the block. A face that
// answers from the host's own values (`hostsValues`) keeps what the host sent
// to a macro switch when the switch lands on an end.
inline void NFaceExpectReadBack(NTestHostFace& face, std::vector<NFaceParameterExpectation> const& expected,
                                std::function<double(int index)> const& read, double tolerance, bool floatValues,
                                size_t perBlock = 32, std::function<void(int index, double sent)> const& pending = {},
                                bool hostsValues = false)
{
    std::vector<std::vector<double>> ratios;
    size_t turns = 0;
    for (NFaceParameterExpectation const& e : expected)
    {
        ratios.push_back(NFaceRatiosFor(e));
        turns = std::max(turns, ratios.back().size());
    }
    std::vector<float> silence(64, 0.0f);
    std::vector<float> out0(64), out1(64);
    float* in[2] = {silence.data(), silence.data()};
    float* out[2] = {out0.data(), out1.data()};
    NTestHostTransport transport;
    transport.rate = 48000.0;
    std::string error;
    // What each reads back now: a switch's next answer depends on its side.
    std::vector<double> previous;
    for (NFaceParameterExpectation const& e : expected)
        previous.push_back(e.defaultRatio);
    for (size_t turn = 0; turn <= turns; ++turn)
        for (size_t first = 0; first < expected.size(); first += perBlock)
        {
            size_t const end = std::min(expected.size(), first + perBlock);
            std::vector<double> sent(expected.size());
            for (size_t k = first; k < end; ++k)
            {
                std::vector<double> const& table = ratios[k];
                sent[k] = turn == turns ? expected[k].defaultRatio : table[(turn + k) % table.size()];
                if (floatValues)
                    sent[k] = double(float(sent[k]));
                NTestHostEvent set;
                set.verb = NTestHostEvent::Verb::Set;
                set.target = "#" + std::to_string(expected[k].index);
                set.number = sent[k];
                ASSERT_TRUE(face.Apply(set, 0, error)) << error;
            }
            if (pending)
                for (size_t k = first; k < end; ++k)
                    pending(expected[k].index, sent[k]);
            face.Process(in, out, 64, transport);
            transport.sample += 64;
            for (size_t k = first; k < end; ++k)
            {
                bool const kept = hostsValues && expected[k].law == NFaceParameterExpectation::Law::Switch;
                double const wanted = kept ? sent[k] : expected[k].ReadBack(sent[k], previous[k]);
                EXPECT_NEAR(read(expected[k].index), wanted, tolerance)
                    << expected[k].index << " " << expected[k].title << " sent " << sent[k];
                previous[k] = wanted;
            }
        }
}
