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

    // Never loads a font: it draws with what UpdateFonts loaded, else the style's fonts.
    void Paint(NDrawer& drawer) override;
    // Repaints only while the shown tuner is switched on.
    void Actualise() override;
    int Event(NSystemEventParams const& event) override;
    void InitializeControl() override;
    void AfterChangeSize(NVector2DT<int> oldSize, NVector2DT<int> newSize) override;
    // The settings; may allocate.
    void Store(NXmlStore& store);
    // The settings window, made on first use, and shown.
    void ShowSettings();

    // With kOwnFonts: the "Roboto" faces sized to the client area and the number of notes.
    // Run when the size or the notes change; a face that cannot be loaded leaves its font
    // empty and the view draws with the style's fonts instead. Never raises.
    void UpdateFonts() noexcept;
    // Whether the shown tuner is switched on: TunerEnabled with a single-note tuner,
    // PolyTunerEnabled without.
    bool IsShownTunerEnabled() const noexcept;
    // Whether the cells are drawn rather than the single note.
    bool ShowsPolyphonicDisplay() const noexcept;
    // Notes set (>= 0), and of those the ones sounding.
    int CountNotes() const noexcept;
    int CountSoundingNotes() const noexcept;

    NTuner* tuner;
    NPolyTuner* polyTuner;
    NFont largeFont, smallFont, polyFont;
    std::unique_ptr<NTunerSettingsEditor> settingsEditor;
    NTunerSettings settings;
    uint8_t options = kRowLayout | kPolyWhenChord;

private:
    void PaintDisabled(NDrawer& drawer, NRectT<int> const& r);
    void PaintPolyphonic(NDrawer& drawer, NRectT<int> const& r);
    void PaintSingleNote(NDrawer& drawer, NRectT<int> const& r);
    int ConvertX(NDrawer& drawer, int value);
    // Loads one font when its wanted style differs from the loaded one; clears it when the
    // face is missing.
    static void LoadOwnFont(NFont& font, double height, double width) noexcept;
};
