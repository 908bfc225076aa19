#pragma once

// The voice path of a module kind checked against its block path's law: a
// module of the registry made inside a rack in per-voice mode, as the rack's
// voice machinery runs it, and voices whose settings a per-voice source moves
// apart. Each voice must give what the block path gives at that voice's
// settings: one voice, several voices at once, and voices whose parameter is
// generated per sample so that each block is cut into chunks of the module's
// modulation interval (any chunk size: the phases must advance by the chunk's
// length), and no voice block allocates. The block path itself is checked
// against independent laws by each kind's own tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "modules/registry/NModules.h"
#include "params/modulation/NModulationManager.h"
#include "params/modulation/NModulationProcessor.h"
#include "params/modulation/NModulationProcessorData.h"
#include "params/parameters/NParameterDouble.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/modular/NAudioPluginModular.h"
#include "plugin/modular/NRackPlugin.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NStringTestUtil.h"

namespace zntest
{
// A source whose value is a table entry chosen by the voice's note: one
// setting per voice, a signed offset that the processor's row adds to the
// parameter's ratio as it is (amount and depth 1). Either constant within a
// block or, without the constant flag, read as a per-sample stream, which
// makes the modules cut their blocks into chunks. With a step, each voice's
// value becomes its entry of `after` from sample `stepAt` of the render on
// (`blockStart`: the block's first sample, kept by the render).
class VoiceTableSource : public NModulationSource
{
public:
    VoiceTableSource(std::vector<double> values_, bool perSample_)
        : NModulationSource(NStringT<60>("VoiceTable")), values(std::move(values_)), perSample(perSample_)
    {
        flags = perSample ? 0u : kConstant;
    }
    bool IsConstantInBlock(NVoiceInfo&, void*, int) override { return !perSample; }
    double GetSourceValue(NVoiceInfo& voice, void*, NParameter*, int position, bool) override
    {
        return At(voice, position);
    }
    void FillStream(NVoiceInfo& voice, void*, NParameter*, float* out, int n) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = float(At(voice, i));
    }
    double At(NVoiceInfo const& voice, int position) const
    {
        std::vector<double> const& table = stepAt >= 0 && blockStart + position >= stepAt ? after : values;
        return voice.note >= 0 && size_t(voice.note) < table.size() ? table[size_t(voice.note)] : 0.0;
    }

    std::vector<double> values;
    std::vector<double> after;
    long long stepAt = -1;
    long long blockStart = 0;
    bool perSample;
};

using VoiceSettings = std::vector<std::pair<std::string, std::string>>;

// A kind "Rack:A,B" is a rack whose first line runs modules A then B.
inline constexpr char const* kRackPrefix = "Rack:";

// One module kind set up directly: alone (the block path) or inside a rack in
// per-voice mode (the voice path). Settings are "identifier", "typed text"
// pairs, as an editor sets them, written without a ramp before the set-up (so
// no line glides from its default towards them); `ratio` then sets one
// parameter's host ratio.
struct VoiceModule
{
    VoiceModule(std::string const& kind, bool voiceMode, int channels, double rate, int inputBuses,
                VoiceSettings const& settings, std::string const& parameter = {}, double ratio = -1.0,
                bool modulationMode = false, NAudioPlugin& (*factory)(NPluginCreateParams&) = nullptr,
                int maxBlock = 1024)
    {
        NRegisterModules();
        NPluginCreateParams params;
        rack.reset(&NRackPluginBasicInterface(params));
        rack->perVoiceMode = voiceMode;
        // Kinds whose voiced parameters follow the owner's modulation switch rather than its voice mode.
        rack->modulationEnabled = voiceMode && modulationMode;
        auto* registry = dynamic_cast<NAudioPluginModularBase*>(rack.get());
        EXPECT_NE(registry, nullptr);
        if (registry == nullptr)
            return;
        if (kind.rfind(kRackPrefix, 0) == 0)
        {
            // A rack whose first line runs the listed kinds one after another, driven as a module.
            auto* grid = dynamic_cast<NAudioPluginModular*>(rack.get());
            EXPECT_NE(grid, nullptr);
            if (grid == nullptr)
                return;
            rack->InitializePlugin();
            std::string const list = kind.substr(std::strlen(kRackPrefix));
            for (size_t at = 0; at <= list.size();)
            {
                size_t const end = std::min(list.find(',', at), list.size());
                std::string const cell = list.substr(at, end - at);
                NPluginDescriptor* d = registry->GetPluginDescriptorByID(NStringT<60>(cell.c_str()));
                EXPECT_NE(d, nullptr) << cell;
                if (d == nullptr)
                    return;
                NAudioPluginModular::NModularSubPlugin* placed =
                    grid->PutPlugin(NVector2DT<int>(0, int(cells.size())), *d, 0);
                EXPECT_NE(placed, nullptr) << cell;
                if (placed == nullptr)
                    return;
                cells.push_back(placed->Plugin);
                at = end + 1;
            }
            module = std::move(rack);
        }
        else
        {
            NPluginDescriptor* d =
                factory != nullptr ? nullptr : registry->GetPluginDescriptorByID(NStringT<60>(kind.c_str()));
            EXPECT_TRUE(factory != nullptr || d != nullptr) << kind;
            if (factory == nullptr && d == nullptr)
                return;
            module.reset(factory != nullptr ? &factory(params) : &d->Factory(params));
            if (voiceMode)
                rack->PrepareSubPlugin(*module, 0);
            else
                module->InitializePlugin();
        }
        module->inputBusCount = inputBuses;
        module->inputBusCountInUse = inputBuses;
        PrepareDirect(*module, channels, rate, maxBlock);
        for (auto const& s : settings)
            SetText(s.first, s.second);
        if (!parameter.empty() && ratio >= 0.0)
            SetProcessingRatio(parameter, ratio);
        module->Setup();
        buses = inputBuses;
    }
    ~VoiceModule()
    {
        module.reset();
        rack.reset();
    }

    // "identifier", or "row.identifier" for a rack's cell.
    NParameter* Find(std::string const& id) const
    {
        NAudioPlugin* owner = module.get();
        std::string key = id;
        if (size_t const dot = id.find('.'); !cells.empty() && dot != std::string::npos)
        {
            size_t const row = size_t(std::stoi(id.substr(0, dot)));
            owner = row < cells.size() ? cells[row] : nullptr;
            key = id.substr(dot + 1);
        }
        for (int i = 0; owner != nullptr && i < owner->GetRegisteredCount(); ++i)
            if (Utf8(owner->GetParameterID(i)) == key)
                return owner->GetParameter(i);
        ADD_FAILURE() << "no parameter " << id;
        return nullptr;
    }
    // A host ratio as the processing value, with no ramp towards it.
    void SetRatio(std::string const& id, double ratio)
    {
        if (NParameter* p = Find(id))
        {
            p->SetParameterEdited(ratio);
            p->InitializeByEdited();
            module->SetParametersChanged();
            for (NAudioPlugin* cell : cells)
                cell->SetParametersChanged();
        }
    }
    // The edited value whose processing value sits at `ratio` of the processing
    // range, where a voice's modulation moves it (for some value types the
    // edited curve differs from it); found by bisection, the curve rising or falling.
    void SetProcessingRatio(std::string const& id, double ratio)
    {
        NParameter* p = Find(id);
        if (p == nullptr)
            return;
        auto at = [&](double x) {
            p->SetParameterEdited(x);
            p->InitializeByEdited();
            return p->GetParameterProcessing();
        };
        bool const rising = at(1.0) >= at(0.0);
        double lo = 0.0, hi = 1.0;
        for (int i = 0; i < 60; ++i)
        {
            double const mid = 0.5 * (lo + hi);
            ((at(mid) < ratio) == rising ? lo : hi) = mid;
        }
        SetRatio(id, 0.5 * (lo + hi));
    }
    void SetText(std::string const& id, std::string const& text)
    {
        if (NParameter* p = Find(id))
            SetRatio(id, p->ParseParameterValueText(NStringT<60>(const_cast<char*>(text.c_str()))));
    }
    double Ratio(std::string const& id) const
    {
        NParameter* p = Find(id);
        return p != nullptr ? p->GetParameterProcessing() : 0.0;
    }
    // The block path over planar input (every bus's channels in turn).
    Planar RenderBlock(Planar const& input, std::vector<int> const& blocks)
    {
        return RenderBuses(input, blocks,
                           [this](float** in, float** out, int n) { module->Full_Process(in, out, n, midi); });
    }

    // Input pointers bus by bus at the module's channel stride; outputs its channels.
    template <class Process>
    Planar RenderBuses(Planar const& input, std::vector<int> const& blocks, Process&& process)
    {
        int const channels = module->channelCount;
        int const stride = module->channelStride;
        size_t const n = input[0].size();
        Planar in = input;
        Planar out(size_t(channels), std::vector<float>(n, 0.0f));
        std::vector<float*> ip(size_t(std::max(buses, 2) * stride) + 2, nullptr), op(size_t(stride) + 2, nullptr);
        size_t k = 0;
        for (size_t done = 0; done < n;)
        {
            int const len = int(std::min(size_t(blocks[k++ % blocks.size()]), n - done));
            for (int b = 0; b < buses; ++b)
                for (int c = 0; c < channels; ++c)
                    ip[size_t(b * stride + c)] = in[size_t(b * channels + c)].data() + done;
            for (int c = 0; c < channels; ++c)
                op[size_t(c)] = out[size_t(c)].data() + done;
            process(ip.data(), op.data(), len);
            done += size_t(len);
        }
        return out;
    }

    std::unique_ptr<NAudioPlugin> rack;
    std::unique_ptr<NAudioPlugin> module;
    std::vector<NAudioPlugin*> cells; // a rack's modules, row by row (owned by it)
    NMIDIState midi;
    int buses = 1;
};

// Voices of a per-voice module: each its own storage, modulation records and
// note (the index into the source's table).
struct VoiceSet
{
    struct Voice
    {
        std::vector<unsigned char> storage;
        NVoiceData* data = nullptr;
        NModulationManagerVoice records;
        NVoiceInfo info;
    };

    // `sources`: the count of the manager the module's processors read.
    VoiceSet(NAudioPlugin& module_, int count, int maxBlock, int sources_ = 1) : module(module_), voices(size_t(count))
    {
        int const size = module.AllocateVoice(nullptr);
        int const sources = std::max(sources_, 1);
        for (int v = 0; v < count; ++v)
        {
            Voice& e = voices[size_t(v)];
            if (size > 0)
            {
                e.storage.resize(size_t(size) + 64);
                auto const at = reinterpret_cast<uintptr_t>(e.storage.data());
                e.data = reinterpret_cast<NVoiceData*>(e.storage.data() + (64 - at % 64) % 64);
                module.AllocateVoice(e.data);
            }
            e.records.Prepare(sources, maxBlock);
            for (int s = 0; s < sources; ++s)
                e.records.SetSourceActive(s, true);
            e.info.note = v;
            e.info.modulationVoice = &e.records;
            EXPECT_EQ(module.CreateVoice(e.info, e.data), 1);
        }
    }
    ~VoiceSet()
    {
        for (Voice& e : voices)
            if (e.data != nullptr)
                e.data->~NVoiceData();
    }
    VoiceSet(VoiceSet const&) = delete;
    VoiceSet& operator=(VoiceSet const&) = delete;

    NAudioPlugin& module;
    std::vector<Voice> voices;
};

// One kind's voice law: the settings both paths share, the parameter a
// per-voice source moves and the source's value for each voice (the
// parameter's host ratio moves by it from the base setting).
struct VoiceLaw
{
    VoiceLaw(std::string kind_, VoiceSettings settings_, std::string parameter_ = {},
             std::vector<double> offsets_ = {0.0})
        : kind(std::move(kind_)), settings(std::move(settings_)), parameter(std::move(parameter_)),
          offsets(std::move(offsets_))
    {
    }
    std::string kind;
    VoiceSettings settings;
    std::string parameter;              // empty: voices differ by their input only
    std::vector<double> offsets;        // one voice per entry
    int channels = 2;
    int inputBuses = 1;
    double tolerance = 1e-5;            // absolute, input noise of peak 0.5
    bool modulationMode = false;        // the owner's modulation switch on as well as its voice mode
    VoiceSettings blockSettings;        // the block path's alone (a stage only it has)
    // The offsets the voices step to at sample kVoiceStepAt, inside a block, for a
    // parameter that holds no state (a mix or a gain): empty, no step.
    std::vector<double> stepTo;
    // Where the voice path's law differs from the block path's: the output the
    // law gives for the input, computed in the test from the values of a module
    // in per-voice mode set to the voice's setting (its own parameter objects).
    std::function<Planar(Planar const& input, VoiceModule& voiced)> voiceLaw;
    // A module made outside the registry (its kind then only names it).
    NAudioPlugin& (*factory)(NPluginCreateParams&) = nullptr;
    // The block path without the core's stages around it (its ProcessBasicPlugin).
    bool basicReference = false;
    // Silence the block path runs first, for a module whose block ramps start from values it
    // keeps itself (not the parameters'), cut from its output.
    int blockWarmUp = 0;
    int frames = 6000;
};

// Inside the host block of 1000 samples that starts at 589.
inline constexpr long long kVoiceStepAt = 1000;

// Renders the voices of a per-voice module through the given blocks; every
// voice reads its own input (each bus's channels in turn).
// `allocations`, when given, counts what the blocks' processing allocated.
inline std::vector<Planar> RenderVoices(VoiceModule& m, VoiceSet& set, std::vector<Planar> const& inputs,
                                        std::vector<int> const& blocks, VoiceTableSource* source = nullptr,
                                        int64_t* allocations = nullptr)
{
    std::vector<Planar> outs;
    std::vector<Planar> ins = inputs;
    int const channels = m.module->channelCount;
    int const stride = m.module->channelStride;
    size_t const n = inputs[0][0].size();
    for (size_t v = 0; v < set.voices.size(); ++v)
        outs.emplace_back(size_t(channels), std::vector<float>(n, 0.0f));
    std::vector<float*> ip(size_t(std::max(m.buses, 2) * stride) + 2, nullptr), op(size_t(stride) + 2, nullptr);
    size_t k = 0;
    for (size_t done = 0; done < n;)
    {
        int const len = int(std::min(size_t(blocks[k++ % blocks.size()]), n - done));
        if (source != nullptr)
            source->blockStart = (long long)done;
        {
            AllocationScope scope;
            m.module->ProcessVoicesBefore(len);
            for (size_t v = 0; v < set.voices.size(); ++v)
            {
                VoiceSet::Voice& e = set.voices[v];
                e.records.BeginBlock(len);
                for (int b = 0; b < m.buses; ++b)
                    for (int c = 0; c < channels; ++c)
                        ip[size_t(b * stride + c)] = ins[v][size_t(b * channels + c)].data() + done;
                for (int c = 0; c < channels; ++c)
                    op[size_t(c)] = outs[v][size_t(c)].data() + done;
                m.module->ProcessVoice(e.info, e.data, ip.data(), op.data(), len, 0);
            }
            if (allocations != nullptr)
                *allocations += scope.Count();
        }
        done += size_t(len);
    }
    return outs;
}

inline double WorstDifference(Planar const& a, Planar const& b)
{
    double worst = 0.0;
    for (size_t c = 0; c < a.size() && c < b.size(); ++c)
        for (size_t i = 0; i < a[c].size() && i < b[c].size(); ++i)
        {
            double const d = std::fabs(double(a[c][i]) - double(b[c][i]));
            worst = std::max(worst, std::isfinite(d) ? d : 1e30);
        }
    return worst;
}

// Samples where `got` is neither `before` (ahead of `at`) nor `after` (from
// `at` + `slack` on); between them it may be either.
inline long long StepMisses(Planar const& got, Planar const& before, Planar const& after, long long at, int slack,
                            double tolerance)
{
    long long misses = 0;
    for (size_t c = 0; c < got.size(); ++c)
        for (size_t i = 0; i < got[c].size(); ++i)
        {
            bool const nearBefore = std::fabs(double(got[c][i]) - double(before[c][i])) < tolerance;
            bool const nearAfter = std::fabs(double(got[c][i]) - double(after[c][i])) < tolerance;
            bool const ok = (long long)i < at ? nearBefore
                            : (long long)i >= at + slack ? nearAfter
                                                         : nearBefore || nearAfter;
            misses += ok ? 0 : 1;
        }
    return misses;
}

// The voice path of a kind against its block path: one voice with its
// parameter unmodulated; the voices of the law at once, their parameter moved
// by a block-constant source; the same voices with the source read per
// sample, the blocks cut into chunks of 16, 5 and 1 samples; each voice equal
// to the block path at its own setting, over blocks that do not line up with
// the chunks. With a step, the per-sample values change inside a block: each
// voice follows the block path at its first setting up to the step and at its
// second from the end of the chunk that holds the step (a per-sample value
// that a chunk, or a whole block, keeps from its first sample shows).
inline void ExpectVoicePathFollowsBlockLaw(VoiceLaw const& law)
{
    SCOPED_TRACE(law.kind + (law.parameter.empty() ? "" : " moving " + law.parameter));
    double const rate = 48000.0;
    std::vector<int> const blocks{512, 77, 1000, 3};
    int const voices = int(law.offsets.size());
    std::vector<Planar> inputs;
    for (int v = 0; v < voices; ++v)
        inputs.push_back(PlanarNoise(law.channels * law.inputBuses, law.frames, 40 + uint64_t(10 * v), 0.5f));

    // The block path at a voice's host ratio (the base ratio moved by the voice's offset).
    auto blockAt = [&](Planar const& input, double ratio, bool moved) {
        if (law.voiceLaw)
        {
            VoiceModule v(law.kind, true, law.channels, rate, law.inputBuses, law.settings,
                          moved ? law.parameter : std::string(), ratio, law.modulationMode, law.factory);
            return law.voiceLaw(input, v);
        }
        VoiceSettings settings = law.settings;
        settings.insert(settings.end(), law.blockSettings.begin(), law.blockSettings.end());
        VoiceModule b(law.kind, false, law.channels, rate, law.inputBuses, settings,
                      moved ? law.parameter : std::string(), ratio, false, law.factory);
        Planar padded = input;
        for (auto& c : padded)
            c.insert(c.begin(), size_t(law.blockWarmUp), 0.0f);
        Planar out = law.basicReference
                         ? b.RenderBuses(padded, blocks,
                                         [&b](float** in, float** o, int n) { b.module->ProcessBasicPlugin(in, o, n); })
                         : b.RenderBlock(padded, blocks);
        for (auto& c : out)
            c.erase(c.begin(), c.begin() + law.blockWarmUp);
        return out;
    };

    struct Run
    {
        char const* name;
        bool routed;
        bool perSample;
        int interval;
        bool step = false;
    };
    std::vector<Run> runs{{"unmodulated", false, false, 16}};
    if (!law.parameter.empty())
        for (Run r : {Run{"block-constant", true, false, 16}, Run{"chunks of 16", true, true, 16},
                      Run{"chunks of 5", true, true, 5}, Run{"chunks of 1", true, true, 1}})
            runs.push_back(r);
    if (!law.stepTo.empty())
        for (Run r : {Run{"step in chunks of 16", true, true, 16, true}, Run{"step in chunks of 5", true, true, 5, true}})
            runs.push_back(r);
    for (Run const& run : runs)
    {
        SCOPED_TRACE(run.name);
        VoiceModule m(law.kind, true, law.channels, rate, law.inputBuses, law.settings, {}, -1.0,
                      law.modulationMode, law.factory);
        ASSERT_NE(m.module, nullptr);
        ASSERT_TRUE(m.module->perVoiceMode);
        m.module->modulationInterval = run.interval;
        VoiceTableSource source(law.offsets, run.perSample);
        if (run.step)
        {
            source.after = law.stepTo;
            source.stepAt = kVoiceStepAt;
        }
        double base = 0.0;
        NModulationManager* manager = nullptr;
        if (run.routed)
        {
            NParameter* p = m.Find(law.parameter);
            ASSERT_NE(p, nullptr);
            NModulationProcessor* proc = p->GetModulationProcessor();
            ASSERT_NE(proc, nullptr) << law.parameter << " takes no per-voice modulation";
            // The manager of the plug-in that holds the module, as its processors read.
            manager = proc->manager;
            ASSERT_NE(manager, nullptr);
            int const index = manager->AddSource(source);
            int const counts[4] = {1, 0, 0, 0};
            proc->SetCounts(1, counts);
            proc->data->rows[0][0].source = index;
            *proc->data->rows[0][0].amount.processing = 1.0;
            *proc->data->rows[0][0].amount.value.value = 1.0;
            *proc->data->Depth.processing = 1.0;
            *proc->data->Depth.value.value = 1.0;
            base = m.Ratio(law.parameter);
        }
        // Unrouted, the voices differ by their input only (all of them when nothing is moved).
        int const count = run.routed || law.parameter.empty() ? voices : 1;
        VoiceSet set(*m.module, count, 1024, manager != nullptr ? manager->GetSourceCount() : 1);
        int64_t allocations = 0;
        std::vector<Planar> const got = RenderVoices(
            m, set, std::vector<Planar>(inputs.begin(), inputs.begin() + count), blocks, &source, &allocations);
        EXPECT_EQ(allocations, 0) << "the voices' blocks allocate";
        if (manager != nullptr)
            manager->ClearSources();
        for (int v = 0; v < count; ++v)
        {
            SCOPED_TRACE("voice " + std::to_string(v));
            double const ratio = std::clamp(base + law.offsets[size_t(v)], 0.0, 1.0);
            Planar const want = blockAt(inputs[size_t(v)], ratio, run.routed);
            if (run.step)
            {
                double const next = std::clamp(base + law.stepTo[size_t(v)], 0.0, 1.0);
                Planar const wantAfter = blockAt(inputs[size_t(v)], next, true);
                EXPECT_EQ(StepMisses(got[size_t(v)], want, wantAfter, kVoiceStepAt, run.interval, law.tolerance), 0)
                    << "the voice does not step from ratio " << ratio << " to " << next << " at "
                    << kVoiceStepAt;
                continue;
            }
            EXPECT_LT(WorstDifference(got[size_t(v)], want), law.tolerance)
                << "the voice departs from the block path at ratio " << ratio;
        }
    }
}
} // namespace zntest
