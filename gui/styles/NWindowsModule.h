#pragma once

// The GUI side of a loaded plug-in module: it keeps the process-wide window manager alive,
// brings the GUI up when the first editor opens (window system, the hidden root control of
// the module's windows, the module's style), owns the style settings file and shrinks the
// style when a new editor does not fit on the screen. One per loaded library, shared by all
// its plug-in instances; main thread throughout.

#include "base/core/NVector2DT.h"
#include "base/strings/NString.h"
#include "gui/core/NWindowManager.h"
#include "gui/styles/NPlainStyle.h"

class NControl;
class NStyle;
class NWindowSystem;
class NXmlItem;

struct NWindowsModule : NWindowsModuleCore
{
    // The settings file's name, in the module's or the publisher's per-user data folder.
    static constexpr char const* StyleSettingsFileName = "StyleSettingsV13.cfg";

    // Takes a reference on NWindows::Instance under the window-manager lock, making the
    // manager when there is none. Allocates.
    NWindowsModule();
    // Closes the GUI of the module and drops the reference; the last module deletes the
    // manager it made.
    ~NWindowsModule() override;
    NWindowsModule(NWindowsModule const&) = delete;
    NWindowsModule& operator=(NWindowsModule const&) = delete;

    // The module's style; before the GUI started (or after a failed start) the plain
    // fallback style, so that windows made without a started GUI still paint.
    NStyle* GetDefaultStyle() override;
    // Shows the help document for the control in an information window captioned
    // "Help"; nothing when no help is found. Runs modally; allocates.
    void DoHelp(NControl& control, int reason) override;

    // Brings the GUI up; every call after the first successful one only checks that the
    // window system runs. configuration: optional settings merged into the style (the
    // product's main colours); style: an optional ready-made style, registered here;
    // system: an optional window system. On an NException the fatal error "Could not
    // initialize the GUI subsystem.\n\nError: " + message is shown, root control and
    // style are released (the next editor retries) and the exception is raised again.
    void InitNWindows(NXmlItem* configuration, NStyle* style, NWindowSystem* system);
    // Releases root control and style; never raises.
    void CloseNWindows();

    // The settings file: true in this module's own data folder, false in the publisher's
    // folder shared by all modules. Creates the folder when missing; raises NException
    // for a module name that could leave the data folder.
    NStringT<60> GetStyleSettingsPath(char perModule) const;
    // Replaces settings by the settings file; true only when the per-module flag is set,
    // the module's own file is missing and the shared file was read instead. A missing,
    // unreadable or damaged file raises NException and leaves settings unchanged.
    bool LoadStyleConfiguration(NXmlItem& settings);
    // Names the item "StyleConfiguration" and lets the module's style write into it.
    void SaveStyleSettings(NXmlItem& settings);
    // Writes the style's configuration as text XML (atomically) to the per-module file
    // (1), the shared one (0) or the one the per-module flag chooses (negative).
    void SaveStyleSettings(int perModule);
    // Gives the module (which has no style) a style: the built-in package with the
    // configuration merged in and the settings file applied over it, else the settings file
    // (or the configuration alone) through the window manager's registry. Raises NException
    // when no style can be made.
    void LoadAndInitializeStyleConfiguration(NXmlItem* configuration);
    // Shrinks the style's "Resize" in steps of 0.2 until the window's minimal size plus
    // margin fits the screen, then tries the default style (the built-in package when the
    // style has one, else "Varnel") with its default colours. True when the window fits (or
    // was made to fit); saves the settings after a change when save is set. Never raises.
    bool EnsureWindowFitsTheScreen(NControl& window, char save, NVector2DT<int> margin);

    // The module's root control: parentless, without a system window, the parent of the
    // module's windows that belong to no editor (desktop points at it). Owned.
    NControl* rootControl = nullptr;
    // The module's style: a counted reference into the window manager's registry, never
    // deleted directly. Null until the GUI starts.
    NStyle* style = nullptr;
    // True: style settings are read from and written to the module's own folder first;
    // false: the file shared by all modules of the publisher.
    bool perModuleStyleSettings = true;
    // Set: the next InitNWindows writes the style settings file (then clears it). The AAX
    // editor clears it before it builds its window.
    bool styleSavePending = false;

    // What windows paint with while the module has no style of its own.
    NPlainStyle plainStyle;

private:
    void MakeRootControl();
    // The settings file into settings, with the configuration over it when the shared file
    // stood in for the module's own; false (settings empty) when no file is usable.
    bool ReadSavedStyleSettings(NXmlItem& settings, NXmlItem* configuration);
    // The built-in package as the module's style, the configuration merged into its root and
    // the saved settings (optional) loaded into the style. False, with no style left, when
    // there is no package or it cannot be started so.
    bool StartFromBuiltInPackage(NXmlItem* configuration, NXmlItem* saved);
    // The window's minimal size plus the margin fits the screen rectangle.
    bool Fits(NControl& window, NVector2DT<int> margin);
    // Applies the configuration to the module's style and lays the window out again.
    void ApplyConfiguration(NXmlItem& configuration, NControl& window);
    bool FitWindow(NControl& window, char save, NVector2DT<int> margin);
    // The manager this module holds was made by the modules (and is deleted by the last).
    static inline bool managerMadeByModules = false;
};
