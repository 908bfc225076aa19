#pragma once

#include <cstdint>
#include <memory>

class NSynchronizer;
class NXmlStore;

// The spectrum analyser a multiband module feeds for its editor. The analysis views (above the
// plug-in layer) implement the work behind Backend and register a factory; until one is
// registered the analyser keeps its settings fields, processes nothing and stores nothing.
template <typename T, int N>
class NSpectralAnalyzerAdvancedT
{
public:
    // What the analysis views implement. Initialize and Store on the main thread; the Process
    // calls on the audio thread (no allocation, no waiting).
    class Backend
    {
    public:
        virtual ~Backend() = default;
        virtual void Initialize(NSpectralAnalyzerAdvancedT& owner, double sampleRate, char flag) = 0;
        virtual void ProcessInput(T** in, T** sideChain, int n, int channels) = 0;
        virtual void ProcessOutput(T** out, int n, int channels) = 0;
        virtual void Store(NXmlStore& store) = 0;
    };
    // Main thread, once at start-up: the views' factory.
    static inline Backend* (*CreateBackend)() = nullptr;

    // Main thread, with the owner's lock given in `lock`. Allocates the backend once.
    void Initialize(double rate, char flag)
    {
        sampleRate = rate;
        if (backend == nullptr && CreateBackend != nullptr)
            backend.reset(CreateBackend());
        if (backend != nullptr)
            backend->Initialize(*this, rate, flag);
    }
    // Audio thread; nothing without a backend.
    void ProcessInput(T** in, T** sideChain, int n, int channels)
    {
        if (backend != nullptr)
            backend->ProcessInput(in, sideChain, n, channels);
    }
    void ProcessOutput(T** out, int n, int channels)
    {
        if (backend != nullptr)
            backend->ProcessOutput(out, n, channels);
    }
    // Main thread: the analyser's own settings in the store's item; nothing without a backend.
    void Store(NXmlStore& store)
    {
        if (backend != nullptr)
            backend->Store(store);
    }

    // 2 main input, 3 main input with side-chain.
    int32_t source = 2;
    uint8_t options = 0;
    float alpha = 0.5f;
    float alphaDefault = 0.5f;
    // The owner feeds the analyser even while no editor is shown.
    bool alwaysRun = false;
    double sampleRate = 44100.0;
    NSynchronizer* lock = nullptr;
    // Whether the owner's editor shows the analyser's panel folded away.
    bool collapsedPanel = true;

private:
    std::unique_ptr<Backend> backend;
};
