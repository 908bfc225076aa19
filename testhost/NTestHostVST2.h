#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testhost/NTestHostFace.h"

namespace Vst2
{
struct AEffect;
}

// A VST2 host for the face renderer: calls VSTPluginMain (from a library
// loaded with dlopen, or given in-process) with an audioMaster callback that
// answers automate, version, want-MIDI, get-time, process-events, IO changed,
// size window, process level, product string, update display, begin and end
// edit; then opens the effect, sets rate and block size, switches it on and
// drives it with setParameter between blocks, MIDI events, time information
// and chunks. Every call the effect makes back is written to `calls`. Main thread.
class NTestHostVST2 : public NTestHostFace
{
public:
    using Main = Vst2::AEffect* (*)(void* master);

    NTestHostVST2();
    ~NTestHostVST2() override;

    // dlopen, VSTPluginMain (or main), then the effect's opening calls.
    bool Load(std::string const& path, std::string& error);
    // In-process: the entry itself, or any maker of an effect that is
    // handed the host's audioMaster callback.
    bool Attach(Main entry, std::string& error);
    bool AttachEffect(std::function<Vst2::AEffect*(void* master)> const& make, std::string& error);

    bool Start(double rate, int channels, int maxBlock, bool offline, std::string& error) override;
    int OutputChannels() const override;
    bool AutomationBetweenBlocks() const override { return true; }
    void Process(float** inputs, float** outputs, int frames, NTestHostTransport const& transport) override;
    void Stop() override;
    bool SaveState(std::vector<uint8_t>& bytes, std::string& error) override;
    bool LoadState(std::vector<uint8_t> const& bytes, std::string& error) override;
    std::string Announcement() override;
    // The parameter index of "#N" or of a parameter's name; -1 when none.
    int ResolveParameter(std::string const& target);
    Vst2::AEffect* Effect() const;
    void Close();
    // The audioMaster callback's answers.
    intptr_t Callback(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    struct Session;

protected:
    Call SetParameter(NTestHostEvent const& e, int offset) override;
    Call SetParameterText(NTestHostEvent const& e) override;
    void SendMIDI(NTestHostEvent const& e, int offset) override;
    void SetBypass(bool on) override;
    char const* HostCallName() const override { return "VST2"; }

private:
    bool Open(std::function<Vst2::AEffect*(void* master)> const& make, std::string& error);
    std::unique_ptr<Session> session;
};
