#pragma once

#include <cstdint>
#include <memory>

#include "dsp/spectral/NTunerSettings.h"
#include "graphics/NFont.h"
#include "gui/core/NControl.h"

class NPolyTuner;
class NTuner;
class NTunerSettingsEditor;
class NXmlStore;

// The tuner display over a polyphonic and a single-note tuner (not owned): a note with a
// deviation meter, or one cell per target note. A left click switches the shown tuner on or
// off, a right click opens the settings window. Main thread.
class NPolyTunerView : public NControl
{
public:
    // Option bits.
    static constexpr uint8_t kRowLayout = 1;
    static constexpr uint8_t kOwnFonts = 2;
    static constexpr uint8_t kTextSizeMask = kRowLayout | kOwnFonts;
    static constexpr uint8_t kSmallFonts = 4;
    // Polyphonic display only while at least five of the set notes sound.
    static constexpr uint8_t kPolyWhenChord = 8;
    // Never the polyphonic display.
    static constexpr uint8_t kSingleNoteOnly = 16;

    NPolyTunerView(NControl& parentControl, NStringT<60> const& controlId, NPolyTuner* polyTunerEngine,
                   NTuner* tunerEngine);
    ~NPolyTunerView() override;

    void Paint(NDrawer& drawer) override;
    void Actualise() override;
    int Event(NSystemEventParams const& event) override;
    // The settings; may allocate.
    void Store(NXmlStore& store);
    // The settings window, made on first use.
    void ShowSettings();

    NTuner* tuner;
    NPolyTuner* polyTuner;
    NFont largeFont, smallFont, polyFont;
    std::unique_ptr<NTunerSettingsEditor> settingsEditor;
    NTunerSettings settings;
    uint8_t options = kRowLayout | kPolyWhenChord;
};
