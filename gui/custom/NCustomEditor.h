#pragma once

// The product's editor: the window content the host shows, built from the GUI item of the
// product definition (a background picture and a list of controls), scaled uniformly with
// the window's width. Main thread.

#include <cstdint>
#include <vector>

#include "base/core/NColor.h"
#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/keywords/NControlKeywords.h"
#include "graphics/NBitmapRepository.h"
#include "gui/core/NControl.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindow.h"

class NMenu;
class NMultiParameter;
class NXmlItem;
class NCustomPlugin;

// One placed control, in pixels of the largest background picture (right and bottom
// inclusive), and the drawing scale the layout writes (null for pictures).
struct NControlPlacement
{
    NControl* control = nullptr;
    NVector2DT<double>* scale = nullptr;
    NRectT<int> rect;
};

class NAudioPlugin::NCustomEditor : public NControl, public NAudioPlugin::NPluginWindow
{
public:
    // The last argument selects a mode this product never enables.
    NCustomEditor(NControl& parent, NStringT<60> const& name, NAudioPlugin& plugin, char);
    ~NCustomEditor() override;

    // Builds or rebuilds the content from root (the custom data's definition when null).
    // Returns at once while another load of the plug-in runs. Raises NException.
    void Load(NXmlItem* root);

    void DeInitializeStyle() override;
    int DetectResizability() override;
    void InitializeControl() override;
    void Paint(NDrawer& drawer) override;
    NVector2DT<int> ModifyResize(NVector2DT<int> newSize) override;
    int GetCurrentResizingBorderSize() override;
    void AfterChangeSize(NVector2DT<int>, NVector2DT<int> newSize) override
    {
        NPluginWindow::AfterChangeSize(newSize.x, newSize.y);
    }

    // The GUI switch: the handler queues the switch event, which cycles to the next GUI.
    void OnSwitchGUIHandler(NOnNotifyParams& params);
    void OnSwitchGUIPerform(NOnNotifyParams& params);
    void OnRightClick(NOnClickParams& params);
    // Empties the editor before it goes: placements, the macro controls' links to its
    // controls, then the controls themselves.
    void DestroyContents();
    // Refreshes every macro control's controls (title-enable buttons).
    void OnUpdateGUIAllMultiParameters(NOnNotifyParams& params);

    // One pass over the GUI item's "control" children: makes, binds and places each
    // control. Returns how many analysers and tuners it made. Raises the wrapped
    // "Error loading control ..." NException; the controls made before stay.
    int LoadControls(NXmlItem& guiItem);
    // The editor's sections for the manual: the command buttons, then the macro controls'
    // controls by group, each with its picture, name and help. The tree walk leaves the
    // editor's controls to it. Raises NException when no picture can be taken.
    void ForwardGenerateDoc(NDocumentationContext& context) override;

    // The "analyzer" and "tuner" items: the analyser or tuner view in the custom data's
    // slot of its "source", and the control that shows it. Raise NException.
    NControl* MakeAnalyzer(NXmlItem& item);
    NControl* MakeTuner(NXmlItem& item);

    // ---- settings transfer, help and web links ----

    // The "copyab" button's click: Command saves the settings to a file, Option loads them
    // from one, else A is copied to B.
    void CopyAB();
    void CopySettings();
    void PasteSettings();
    // The definition's "www", documentation and support e-mail addresses, opened outside.
    void WWW();
    void WWWHelp();
    void Email();

    // ---- command buttons ----

    // The control of an item whose target is a word: the preset-name button for "presets",
    // else a switch wired to the word's handler (an unknown word only draws). control is
    // set as soon as it exists, so a failing item can be forgotten. Raises NException.
    void MakeCommandControl(NXmlItem& item, NStringT<60> const& target, NControl*& control, NVector2DT<double>*& scale,
                            NVector2DT<int>& madeSize);
    void OnAB(NOnNotifyParams& params);
    void OnCopyAB(NOnNotifyParams& params);
    void OnUndo(NOnNotifyParams& params);
    void OnRedo(NOnNotifyParams& params);
    void OnWWW(NOnNotifyParams& params);
    void OnWWWHelp(NOnNotifyParams& params);
    void OnEmail(NOnNotifyParams& params);
    // Command held: slight moves around the current values.
    void OnRandom(NOnNotifyParams& params);
    // The sender's tag 0 holds the index of its preset ID.
    void OnPresetPrev(NOnNotifyParams& params);
    void OnPresetNext(NOnNotifyParams& params);
    void OnPanic(NOnNotifyParams& params);
    // The oversampling value's exponent becomes the factor; the latency is reported at once.
    void OnOversamplingChange(NOnNotifyParams& params);
    // The plug-in as the product; null for any other plug-in.
    NCustomPlugin* CustomProduct();

    // ---- the context menu, the settings through the clipboard, the graph file ----

    // One row of the context menu; a separator has no text, icon or ID.
    struct NContextMenuEntry
    {
        NStringT<60> text;
        NStdIcon::Enum icon = NStdIcon::Enum(-1);
        int64_t id = 0;
        bool separator = false;
    };
    // The menu's rows from the current state: the definition's "menu" entries, sizes,
    // settings, screenshot, links, version and the global switches. The macro controls of
    // the switch entries go to switches in entry order. Raises NException.
    std::vector<NContextMenuEntry> GetContextMenuEntries(std::vector<NMultiParameter*>& switches);
    // The rows into the menu, in order.
    static void FillContextMenu(NMenu& menu, std::vector<NContextMenuEntry> const& entries);
    // Performs a chosen entry of the menu the rows made (switches as they were left); a
    // negative or unknown ID does nothing. Raises NException.
    void PerformContextMenuEntry(int64_t chosen, std::vector<NMultiParameter*> const& switches);
    // The settings document as the clipboard's "$" text, and back from any document form;
    // an empty clipboard raises "System clipboard is empty.".
    void CopySettingsToClipboard();
    void PasteSettingsFromClipboard();
    // Settings text in any document form (the clipboard's or a file's bytes), loaded whole
    // and then applied to plugin's main preset ID; bytes that do not load change nothing.
    // Raises NException.
    static void PasteSettingsText(NAudioPlugin& plugin, NBuffer const& bytes);
    // The whole module graph as text XML in a file chosen in a save dialog ("XML files").
    // Raises NException when the file cannot be written.
    void SavePluginSettings();
    // The same document of plugin into the file at path (no dialog). Raises NException.
    static void SavePluginSettingsTo(NAudioPlugin& plugin, NStringT<60> const& path);

    // The main style's resize factor for the editor's window (1 without a style).
    double ResizeFactor();
    // The definition's "resizable"; true without custom data.
    bool IsPluginResizable() const;
    // (bw, bh) of the background set's last (largest) picture; (0, 0) for an empty set.
    NVector2DT<int> LargestBackgroundSize();

    NAudioPlugin& customPlugin;
    NBitmapSet background;
    int32_t bottomStretch = 0;
    NColor bottomColor;
    NVector2DT<double> initialScale;
    NVector2DT<double> controlScale;
    NRectT<int> backgroundRect;
    std::vector<NControlPlacement> placements;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> switchEvent;
};
