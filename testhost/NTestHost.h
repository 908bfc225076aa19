#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plugin/core/NAudioPluginInterface.h"
#include "testhost/NTestHostAudioFile.h"
#include "testhost/NTestHostScript.h"

class NAudioPlugin;

struct NTestHostOptions
{
    // Block sizes, used in turn (one size: every block that size).
    std::vector<int> blocks{512};
    double tailSeconds = 0.0;
    bool offline = false;
    std::string stateIn;
    std::string stateOut;
    // The second input bus (a side-chain, a mixer's second input), with the
    // input's channels, rate and length; not owned. Null: silence.
    NTestHostSource* input2 = nullptr;
    // Output buses written: outputBuses x C channels, bus b channel c at b*C + c.
    int outputBuses = 1;
    // Called between blocks, outside the plug-in's processing, with the frames
    // rendered so far and the render's total (input plus tail). Main thread;
    // empty: not called.
    std::function<void(long long done, long long total)> progress;
};

// Whether a render's buses fit the plug-in's (input buses, output buses):
// the second input needs a second bus and the input's channels, rate and
// length; no more output buses than it has. False with the reason.
bool NTestHostCheckBuses(NTestHostSource const& in, NTestHostOptions const& options, int inputBuses, int outputBuses,
                         std::string& error);

// Output buses a render may ask of a module whose count varies (a crossover's bands).
constexpr int kTestHostMaxOutputBuses = 6;

// Makes a plug-in of a module kind; the module registry fills the table.
using NTestHostModuleFactory = NAudioPlugin* (*)();
void NTestHostRegisterModule(std::string const& kind, NTestHostModuleFactory factory);
// Empty kind: what NAudioPlugin::CreatePlugin makes. Null for an unknown kind.
NAudioPlugin* NTestHostCreatePlugin(std::string const& kind);
// Connects buses as a grid cell would, for a kind whose counts follow its
// connections: a mixer takes `inputs` input buses, a crossover gives `outputs`
// bands. Kinds of fixed counts (and the product) keep theirs; a render checks
// what it asks against them. Before the render's set-up; main thread.
void NTestHostConnectBuses(NAudioPlugin& plugin, std::string const& kind, int inputs, int outputs);

// A host face for rendering files offline: it owns the plug-in, drives it
// through the interface as a host would (set-up, automation at block
// offsets, MIDI, transport, state chunks) and logs what the plug-in sends
// back with sample positions. The main-loop clock follows the rendered
// samples, so gestures end after a second of rendered time. Main thread.
class NTestHost : public NAudioPluginInterface
{
public:
    explicit NTestHost(NAudioPlugin* plugin);
    ~NTestHost() override;

    // Renders the input (plus the tail) through the script's events. The
    // output has the plug-in's channel count and the input's rate.
    bool Render(NTestHostAudio const& in, std::vector<NTestHostEvent> const& events, NTestHostOptions const& options,
                NTestHostAudio& out, std::string& error);
    // The same, block by block from a source into a sink (files stream).
    bool Render(NTestHostSource& in, std::vector<NTestHostEvent> const& events, NTestHostOptions const& options,
                NTestHostSink& out, std::string& error);
    // Host index of "#N" or of an identifier; -1 when none.
    int ResolveParameter(std::string const& target) const;
    // Tab-separated: latency, tail, one "bus" line per audio bus (direction,
    // index, name, channels), then index, identifier, name, value text and
    // host-visible flag of every registered parameter.
    std::string ParameterTable();
    // The same table handed on in pieces of whole lines, in order.
    void WriteParameterTable(std::function<void(std::string const&)> const& write);
    bool SaveState(std::string const& path, std::string& error);
    bool LoadState(std::string const& path, std::string& error);

    // "SAMPLE what ..." lines.
    std::vector<std::string> log;
    bool initialized = false;

    void StartAutomation(int index) override;
    void PerformAutomation(int index, double ratio) override;
    void FinishAutomation(int index) override;
    void ReportLatency(int samples) override;
    void GenerateMIDIEvent(int offset, uint8_t const* bytes) override;
    void SendBypassAutomation(char on) override;
    // The interface hands on the first output bus; a render of several
    // passes every bus it writes.
    void RunPlugin(float** inputs, float** outputs, int frames) override;

    // Every output bus of the coming blocks, channelStride pointers per bus;
    // null: the first bus only. Renders set it for their blocks.
    float** busOutputs = nullptr;

private:
    // The face Render drives: the plug-in object as this host's interface
    // calls it, with the main loop pumped between blocks.
    class OwnFace;

    void Log(int64_t sample, std::string const& text);
    std::string IdentifierOf(int index) const;

    int64_t blockStart = 0;
    double beat = 0.0;
};
