#pragma once

// The framework's own folder window: a folder tree with its folder buttons, a caller's
// panel and optionally Ok/Cancel. It remembers its root and folder in the window state
// "Directory_" + its name. Main thread only.

#include "base/strings/NString.h"
#include "gui/core/NWindowMenu.h"

class NContainer;
class NControl;
class NDirectoryTreeControl;
class NXmlItem;

class NDirectoryDialog : public NWindow
{
public:
    // Main thread; allocates; raises what the window system raises. A window under the
    // GUI's root owned by the caller's window, over a tree of the root path.
    NDirectoryDialog(NControl& parent, NStringT<60> const& name, NStringT<60> const& caption,
                     NStringT<60> const& rootPath, char okCancel);
    ~NDirectoryDialog() override;

    // "Root" and "Path" beside the window's own state.
    bool SaveState(NXmlItem& item) override;
    void LoadState(NXmlItem& item) override;

    // The tree's selected folder, or its root when none is selected; "" without a root.
    NStringT<60> GetChosenPath() const;

    NDirectoryTreeControl* tree = nullptr;
    NContainer* customPanel = nullptr;
};
