/*
 * Loads a style package, turns its XML document into painters and descriptors, and keeps an extra
 * copy of the style for each further DPI factor that windows ask for. LoadConfiguration or
 * SetResourceLibrary puts a package into resourceLibrary, Initialize reads its document into the
 * painters, and FillControlKinds condenses those into the per-type table kinds. libraryHandedIn,
 * builtInLibrary and packageFromFolder together record where the package in use came from, which
 * decides who owns it and how a copy obtains it. Copies may share a handed-in library, so
 * DeleteDerivedStyles has to run before that library is replaced.
 */
#include "gui/styles/NTexturedStyle.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "base/paths/NPathFormat.h"
#include "base/streams/NFileStream.h"
#include "base/streams/NMemoryStream.h"
#include "base/strings/NStringFormatter.h"
#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"
#include "system/files/NFile.h"
#include "system/resource_libraries/NResourceLibrary.h"
#include "graphics/NAlphaMask.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/styles/NWindows.h"

namespace
{
// An absent and an empty "Style" both give "Varnel", so the result is never empty.
NStringT<60> StyleKeyOf(NXmlItem& config)
{
    NStringT<60> name = config.GetAttribute(NStringT<60>("Style"), NStringT<60>());
    return name.IsEmpty() ? NStringT<60>("Varnel") : name;
}

NStringT<60> PackageFileName(NStringT<60> const& name)
{
    return NPathFormat<0>::AppendExtension(name, NStringT<60>(NResourceLibrary::StyleFileExt));
}

} // namespace

// The header initialises these pointers to null; aiming them at the plain descriptors gives each
// context a valid target even before Initialize chooses between plain and variant.
NTexturedStyle::NTexturedStyle()
{
    contextRotators[kRotatorInControl] = &rotatorDescriptor;
    contextRotators[kRotatorInDisplay] = &rotatorDescriptor;
    contextRotators[kRotatorInEditor] = &rotatorDescriptor;
    contextRotators[kKnobInControl] = &knobDescriptor;
    contextRotators[kKnobInDisplay] = &knobDescriptor;
    contextRotators[kKnobInEditor] = &knobDescriptor;
}

NTexturedStyle::~NTexturedStyle()
{
    // Must happen in the body, while resourceLibrary and derivedStyles still exist: copies sharing
    // a handed-in library have to let go of it before the owning list deletes them.
    DeleteDerivedStyles();
}

NStyleInfo NTexturedStyle::GetInfo() const
{
    NStyleInfo info;
    info.numbers[0] = 0;
    info.numbers[1] = 1;
    info.identifier = NStringT<60>(ID);
    info.description = NStringT<60>("Universal textured style using XML definition");
    info.author = NStringT<60>("Tessaryn");
    return info;
}

NStyle* NTexturedStyle::Duplicate()
{
    return new NTexturedStyle();
}

// The result is never false: a failure to open or load leaves as an exception, so callers need a
// catch rather than a test.
bool NTexturedStyle::LoadPackageFile(NStringT<60> const& path)
{
    NFileStream file(path, NSet<unsigned char>(NFileStream::ModeRead));
    Load(file);
    return true;
}

void NTexturedStyle::SetResourceLibrary(NResourceLibrary& library)
{
    // The copies share the package being replaced; one kept aside is replaced too.
    DeleteDerivedStyles();
    // When the library handed in is the very one kept aside, the pointer is only released, because
    // reset would destroy the object the base class is about to take over. A different one kept
    // aside is deleted here.
    if (builtInLibrary.get() != &library)
        builtInLibrary.reset();
    else
        static_cast<void>(builtInLibrary.release());
    NBaseStyle::SetResourceLibrary(library);
    packageFromFolder = 0;
    builtInName = library.GetAttribute(NStringT<60>("StyleName"), NStringT<60>());
    // A package without "StyleName" leaves styleName as it was, and the empty builtInName makes
    // HasBuiltInPackage false, so LoadConfiguration then treats it as an unnamed handed-in
    // package.
    if (!builtInName.IsEmpty())
        styleName = builtInName;
}

bool NTexturedStyle::HasBuiltInPackage() const noexcept
{
    // The named package is either in use (libraryHandedIn set) or parked in builtInLibrary while a
    // folder package replaces it; both count.
    return !builtInName.IsEmpty() && (libraryHandedIn != 0 || builtInLibrary != nullptr);
}

bool NTexturedStyle::LoadFolderPackageBesideBuiltIn(NXmlItem& config, NStringT<60> const& name)
{
    NStringT<60> const path = NPathFormat<0>::AppendPath(GetResourcePath(), PackageFileName(name));
    // Loaded into a local library first, so that a missing or damaged file returns false before
    // any member has changed.
    auto library = std::make_unique<NResourceLibrary>();
    try
    {
        if (!NFile::Exists(path))
            return false;
        NFileStream file(path, NSet<unsigned char>(NFileStream::ModeRead));
        library->Load(file);
    }
    catch (NException const&)
    {
        // A damaged package leaves the one in use alone.
        return false;
    }
    // The copies share the built-in package, or hold the folder package being replaced.
    DeleteDerivedStyles();
    // Only the first switch away parks the built-in package. With built-in A and folder packages B
    // and then C, loading B moves A aside and clears the flag; loading C skips this block, so A
    // stays aside and B is deleted by the assignment below.
    if (libraryHandedIn != 0)
    {
        builtInLibrary = std::move(resourceLibrary);
        libraryHandedIn = 0;
    }
    resourceLibrary = std::move(library);
    // Kept because GetStyleForWindow builds copies of a folder package by running
    // LoadConfiguration on these settings again.
    configuration = config;
    packageFromFolder = 1;
    styleName = name;
    NBaseStyle::LoadConfiguration(config);
    return true;
}

// Does nothing when the built-in package is already in use or none is kept aside. Otherwise the
// move deletes the folder package, and setting libraryHandedIn again makes later copies share the
// built-in library instead of reading a file.
void NTexturedStyle::ReturnToBuiltInPackage()
{
    if (libraryHandedIn != 0 || builtInLibrary == nullptr)
        return;
    DeleteDerivedStyles();
    resourceLibrary = std::move(builtInLibrary);
    libraryHandedIn = 1;
    packageFromFolder = 0;
}

// Tries three cases in order: a named built-in package, an unnamed handed-in one, and the style
// folder. Only the folder case discards the current package up front; the other two keep a usable
// package whatever the settings name.
void NTexturedStyle::LoadConfiguration(NXmlItem& config)
{
    // A named built-in package is the style's own: another package comes from the style
    // folder only when the settings name one it holds; otherwise the built-in one stays (or
    // comes back) and the settings go into its root, with its own name for the schemes.
    if (HasBuiltInPackage())
    {
        NStringT<60> const name = config.GetAttribute(NStringT<60>("Style"), NStringT<60>());
        bool const namesBuiltIn = NStringT<60>::CompareStrings(name, 0, builtInName, 0, 0x7fffffff) == 0;
        if (!name.IsEmpty() && !namesBuiltIn && LoadFolderPackageBesideBuiltIn(config, name))
            return;
        ReturnToBuiltInPackage();
        styleName = builtInName;
        if (namesBuiltIn)
            NBaseStyle::LoadConfiguration(config);
        else
        {
            // The built-in name is written into a copy, so the caller's settings keep the "Style"
            // they came with, even if it names a package that could not be loaded.
            NXmlItem named(config);
            named.SetAttribute(NStringT<60>("Style"), NVariant(builtInName));
            NBaseStyle::LoadConfiguration(named);
        }
        return;
    }
    // A package handed in without a name stays; the settings still go into its root, or a
    // fit to the screen could never change its size.
    if (libraryHandedIn != 0)
    {
        NBaseStyle::LoadConfiguration(config);
        styleName = StyleKeyOf(config);
        return;
    }
    // Nothing of the old package survives a failed choice.
    resourceLibrary.reset();
    packageFromFolder = 0;
    configuration = config;
    NStringT<60> const folder = GetResourcePath();
    NStringT<60> const name = config.GetAttribute(NStringT<60>("Style"), NStringT<60>());
    // The package named by the settings, else "Varnel", else the first in the style folder.
    if (!name.IsEmpty())
    {
        NStringT<60> const path = NPathFormat<0>::AppendPath(folder, PackageFileName(name));
        // An NException from the file or from the base settings falls through to "Varnel" below;
        // any other exception goes to NFATALEXCEPTION instead of being treated as a bad package.
        try
        {
            if (NFile::Exists(path) && LoadPackageFile(path))
            {
                NBaseStyle::LoadConfiguration(config);
                packageFromFolder = 1;
                styleName = name;
                return;
            }
        }
        catch (NException const&)
        {
        }
        catch (...)
        {
            NFATALEXCEPTION(
                NStringT<60>(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>("Load style"))));
        }
    }
    styleName = NStringT<60>("Varnel");
    // There is no existence test here: an NException from opening or loading is swallowed and
    // leads to the folder scan.
    try
    {
        LoadPackageFile(NPathFormat<0>::AppendPath(folder, PackageFileName(styleName)));
        NBaseStyle::LoadConfiguration(config);
        packageFromFolder = 1;
        return;
    }
    catch (NException const&)
    {
    }
    NStringList list;
    NFileFilter const styles(NResourceLibrary::StyleFileExt);
    NFile::GetFileList(0, 1, folder, folder, 0, list, &styles, nullptr);
    // Files with the general library extension are considered only when the folder has no file
    // with the style extension.
    if (list.GetCount() == 0)
    {
        NFileFilter const libraries(NResourceLibrary::FileExt);
        NFile::GetFileList(0, 1, folder, folder, 0, list, &libraries, nullptr);
    }
    // Sorted, so the first is the same on every file system.
    list.MergeSort();
    if (list.GetCount() == 0)
        throw NException(NStringT<60>("NTexturedStyle::LoadConfiguration"),
                         NStringT<60>("No styles are available. Please reinstall the software."), 0);
    styleName = NPathFormat<0>::ExtractFileNameNoExt(list[0]);
    // The file name is taken from the list with its extension, since PackageFileName would add the
    // style extension even to a file found by the second scan. This last attempt has no catch, so
    // its failure reaches the caller.
    LoadPackageFile(NPathFormat<0>::AppendPath(folder, NPathFormat<0>::ExtractFileName(list[0])));
    NBaseStyle::LoadConfiguration(config);
    packageFromFolder = 1;
}

void NTexturedStyle::SaveConfiguration(NXmlItem& config)
{
    NBaseStyle::SaveConfiguration(config);
    // Saves the package really in use, not the one asked for: if the settings named a missing
    // package and "Varnel" was loaded instead, "Varnel" is written.
    config.SetAttribute(NStringT<60>("Style"), NVariant(styleName));
}

bool NTexturedStyle::IsSameConfiguration(NXmlItem& config)
{
    // The package first (ignoring case and diacritics, absent counts as empty), then the base keys.
    NStringT<60> const name = config.GetAttribute(NStringT<60>("Style"), NStringT<60>());
    // Settings without "Style" therefore differ from a style known as "Varnel", while settings
    // written by SaveConfiguration carry the name and match on this part.
    if (NStringT<60>::CompareStrings(name, 0, styleName, 0, 0x7fffffff) != 0)
        return false;
    return NBaseStyle::IsSameConfiguration(config);
}

namespace
{
// Restores a configuration's "Resize" whatever happens while a derived style is built.
class ResizeRestorer
{
public:
    // Holds the item by reference, so the item must outlive this object. The value comes from the
    // caller, which passes 1.0 when "Resize" was absent; the item then ends up with an explicit
    // 1.0.
    ResizeRestorer(NXmlItem& item_, double value_) : item(item_), value(value_) {}
    ~ResizeRestorer() { item.SetAttribute(NStringT<60>("Resize"), NVariant(value)); }
    ResizeRestorer(ResizeRestorer const&) = delete;
    ResizeRestorer& operator=(ResizeRestorer const&) = delete;

private:
    NXmlItem& item;
    double value;
};

// GetAttribute without a name reads the attribute that HasAttribute has just found, so no other
// lookup on the item may come between the two calls. The fallback covers absence only.
int32_t IntegerAttribute(NXmlItem& item, char const* name, int32_t fallback)
{
    if (!item.HasAttribute(NStringT<60>(name)))
        return fallback;
    return item.GetAttribute().GetInt32();
}

// An element with neither attributes nor children defines nothing; Initialize uses this to see
// whether "vtracker" has a look of its own.
bool IsBare(NXmlItem const& item)
{
    return item.attributes.first == nullptr && item.children.first == nullptr;
}
} // namespace

// Releases the copy's pointer without deleting, and only if it is the very library this style was
// handed. Copies that read their package from a file or a stream own it and keep it, to be deleted
// along with them.
void NTexturedStyle::ForgetSharedLibrary(NTexturedStyle& derived)
{
    if (libraryHandedIn != 0 && derived.resourceLibrary.get() == resourceLibrary.get())
        static_cast<void>(derived.resourceLibrary.release());
}

// Call this before resourceLibrary or libraryHandedIn changes: ForgetSharedLibrary recognises a
// shared library by comparing against both, and after a change it would no longer find the match.
void NTexturedStyle::DeleteDerivedStyles()
{
    // A handed-in library is shared with the derived styles: they must not delete it.
    for (NTexturedStyle* derived : derivedStyles)
        if (derived != nullptr)
            ForgetSharedLibrary(*derived);
    derivedStyles.Clear();
}

NStyle* NTexturedStyle::GetStyleForWindow(NControl& window)
{
    NWindowSystem* const system = NWindowManager::System();
    double const f = system != nullptr ? system->GetDPIFactor(window) : 1.0;
    // A factor the system cannot tell, or one no style could be built for, keeps this style.
    if (!(f > 0.0) || std::fabs(f - dpiFactor) < 1e-10 || windowsModule == nullptr)
        return this;
    for (NTexturedStyle* derived : derivedStyles)
        if (derived != nullptr && std::fabs(derived->dpiFactor - f) < 1e-10)
            return derived;

    // A package not read from the style folder (handed in, or the built-in one loaded by
    // default) is the copy's too; its own root carries the size factor.
    bool const fromFolder = libraryHandedIn == 0 && packageFromFolder;
    // The size factor has to be changed where the copy will read it: in the stored settings for a
    // folder package, in the package's own root otherwise.
    NXmlItem& config = fromFolder ? configuration : static_cast<NXmlItem&>(GetResources());
    double const r = config.HasAttribute(NStringT<60>("Resize")) ? config.GetAttribute().GetDouble() : 1.0;
    double const mainFactor = NWindows::GetMainDPIFactor();
    auto made = std::make_unique<NTexturedStyle>();
    try
    {
        ResizeRestorer const restore(config, r);
        // Scales by the ratio of the window's factor to the main one. With r = 1.2, f = 3 and a
        // main factor of 1.5 the copy is built with 1.2 * 3 / 1.5 = 2.4. A main factor that is not
        // positive counts as 1.
        config.SetAttribute(NStringT<60>("Resize"), NVariant(r * f / (mainFactor > 0.0 ? mainFactor : 1.0)));
        made->windowsModule = windowsModule;
        made->libraryHandedIn = libraryHandedIn;
        // The copy reads its package from the same folder as this style.
        made->resourcePath = resourcePath;
        try
        {
            // A new copy has no built-in package of its own, so for a folder package this takes
            // the folder path of LoadConfiguration even if this style keeps a built-in one aside.
            if (fromFolder)
                made->LoadConfiguration(config);
            else if (libraryHandedIn != 0)
                made->SetResourceLibrary(*resourceLibrary);
            else
            {
                NMemoryStream copy;
                Save(copy);
                // Saving leaves the stream at its end; loading has to start at the beginning. The
                // saved root already contains the changed "Resize".
                copy.Seek(0, NStream::FromBeginning);
                made->Load(copy);
            }
            // Has to finish while the changed "Resize" is still in place, because leaving the
            // outer block puts the old value back and a shared root then shows this style's size
            // again.
            made->Initialize(*windowsModule);
        }
        catch (...)
        {
            // Unwinding destroys the half-built copy, which must not take the shared library with
            // it. The rethrow lets the outer handler deal with NException, while other exceptions
            // go on to the caller.
            ForgetSharedLibrary(*made);
            throw;
        }
    }
    catch (NException const&)
    {
        // No copy can be had (the package went from the folder): the window keeps this
        // style's size rather than failing where it asks.
        return this;
    }
    // Set after Initialize, which stores the main factor here; without this line the search above
    // would not find the copy for f and another would be built on each call.
    made->dpiFactor = f;
    NTexturedStyle* const result = made.get();
    derivedStyles.Add(made.release());
    return result;
}

// Can be run again after a new package or new settings: copies built from the old state are
// deleted first, and painters and descriptors are cleared before they are loaded, so nothing
// carries over.
void NTexturedStyle::Initialize(NWindowsModule& module)
{
    DeleteDerivedStyles();
    dpiFactor = NWindows::GetMainDPIFactor();
    NBaseStyle::Initialize(module);

    NXmlItem& doc = GetResources();
    // Two ways to look up an element: element yields a reference and is used for parts loaded
    // unconditionally, existing yields null for an absent one so that a fallback can be chosen.
    auto element = [&doc](char const* name) -> NXmlItem& { return *doc.GetSubItem(NStringT<60>(name)); };
    auto existing = [&doc](char const* name) -> NXmlItem* { return doc.GetExistingSubItem(NStringT<60>(name)); };

    windowPainter.Clear();
    windowPainter.Load(element("window"), *this);
    panelPainter.Clear();
    panelPainter.Load(element("panel"), *this);
    controlPainter.Clear();
    controlPainter.Load(element("control"), *this);

    displayPainter.Clear();
    // Reset to the fallback before the test, so that reloading with a package that lacks "display"
    // does not leave the pointer on the emptied displayPainter. The editor, value and selector
    // references below follow the same pattern.
    displayReference = &controlPainter;
    if (NXmlItem* const item = existing("display"))
    {
        displayPainter.Load(*item, *this);
        displayReference = &displayPainter;
    }
    editorPainter.Clear();
    editorReference = &controlPainter;
    if (NXmlItem* const item = existing("editor"))
    {
        editorPainter.Load(*item, *this);
        editorReference = &editorPainter;
    }

    editPainter.Clear();
    editPainter.Load(element("edit"), *this);
    valuePainter.Clear();
    valueReference = &editPainter.body;
    if (NXmlItem* const item = existing("value"))
    {
        valuePainter.Load(*item, *this, 0);
        valueReference = &valuePainter;
    }
    selectorPainter.Clear();
    selectorReference = &editPainter.body;
    if (NXmlItem* const item = existing("selector"))
    {
        selectorPainter.Load(*item, *this, 0);
        selectorReference = &selectorPainter;
    }

    menuPainter.Clear();
    menuPainter.Load(element("menu"), *this);
    buttonDescriptor.Clear();
    buttonDescriptor.Load(element("button"), *this);
    captionButtonDescriptor.Clear();
    captionButtonDescriptor.Load(element("captionbutton"), *this);
    radioButtonDescriptor.Clear();
    // Radio buttons load under the check-box type, but the table entry for that type is filled
    // from checkBoxDescriptor alone.
    radioButtonDescriptor.Load(element("radiobutton"), *this, NControlType::kCheckbox);
    checkBoxDescriptor.Clear();
    checkBoxDescriptor.Load(element("checkbox"), *this, NControlType::kCheckbox);

    trackerDescriptor.Clear();
    trackerDescriptor.Load(element("tracker"), *this);
    vtrackerDescriptor.Clear();
    vtrackerDescriptor.vertical = 1;
    NXmlItem& vtracker = element("vtracker");
    if (IsBare(vtracker))
    {
        // The horizontal tracker turned a quarter; the value button keeps its look.
        vtrackerDescriptor.Load(element("tracker"), *this);
        vtrackerDescriptor.image.Rotate();
        vtrackerDescriptor.selector.Rotate();
        vtrackerDescriptor.pointer.Rotate();
    }
    else
        vtrackerDescriptor.Load(vtracker, *this);
    progressBarDescriptor.Clear();
    progressBarDescriptor.Load(element("progressbar"), *this);

    // Indexed by ContextRotator, so the order of the names must match the enum.
    static char const* const ContextNames[ContextRotatorCount] = {
        "rotatorincontrol", "rotatorindisplay", "rotatorineditor", "knobincontrol", "knobindisplay", "knobineditor",
    };
    // Handles the three consecutive slots of one family: first = kKnobInControl (3) covers 3 to 5.
    // A slot switches from the plain descriptor to its variant only if its element exists with a
    // non-zero "enabled"; a missing "enabled" counts as off.
    auto loadContexts = [&](int first, RotatorDescriptor& plain, char isRotator) {
        for (int i = first; i < first + 3; ++i)
        {
            contextRotatorVariants[i].Clear();
            contextRotators[i] = &plain;
            NXmlItem* const item = existing(ContextNames[i]);
            if (item != nullptr && IntegerAttribute(*item, "enabled", 0) != 0)
            {
                contextRotatorVariants[i].Load(*item, *this, isRotator);
                contextRotators[i] = &contextRotatorVariants[i];
            }
        }
    };
    knobDescriptor.Clear();
    knobDescriptor.Load(element("knob"), *this, 0);
    loadContexts(kKnobInControl, knobDescriptor, 0);
    rotatorDescriptor.Clear();
    rotatorDescriptor.Load(element("rotator"), *this, 1);
    loadContexts(kRotatorInControl, rotatorDescriptor, 1);

    hscrollBarDescriptor.Clear();
    hscrollBarDescriptor.Load(element("hscrollbar"), *this);
    vscrollBarDescriptor.Clear();
    vscrollBarDescriptor.Load(element("vscrollbar"), *this);
    tabSetDescriptor.Clear();
    tabSetDescriptor.Load(element("tabset"), *this);
    menuBarDescriptor.Clear();
    menuBarDescriptor.Load(element("menubar"), *this);

    NXmlItem& checks = element("controlcheckbox");
    // The three icon attributes are required, and a missing one raises; only "alpha" has a
    // default.
    LoadStyleAlphaMask(controlCheckBox.on, checks.GetExistingAttribute(NStringT<60>("iconon")).GetString(), 1);
    LoadStyleAlphaMask(controlCheckBox.off, checks.GetExistingAttribute(NStringT<60>("iconoff")).GetString(), 1);
    LoadStyleAlphaMask(controlCheckBox.grayed, checks.GetExistingAttribute(NStringT<60>("icongrayed")).GetString(), 1);
    // Clamped before narrowing to eight bits: 300 becomes 255, where a bare cast would wrap it to
    // 44.
    controlCheckBox.alpha = uint8_t(std::clamp(IntegerAttribute(checks, "alpha", 255), 0, 255));
    // Items draw the marks at their check-box size through the masks' colour caches; made
    // here, a repaint only colours them again and allocates nothing.
    for (NAlphaMask* mark : {&controlCheckBox.on, &controlCheckBox.off, &controlCheckBox.grayed})
        if (!mark->IsEmpty())
            mark->GetBitmap(NColor(0, 0, 0, 0));

    NXmlItem& list = element("listcontrol");
    listSelector.Clear();
    listSelector.Load(*list.GetSubItem(NStringT<60>("selector")), *this, 0);
    listSelectedItem.Clear();
    listSelectedItem.Load(*list.GetSubItem(NStringT<60>("selecteditem")), *this, 0);
    NXmlItem& menu = element("menu");
    menuSelector.Clear();
    menuSelector.Load(*menu.GetSubItem(NStringT<60>("selector")), *this, 0);
    menuSelectedItem.Clear();
    menuSelectedItem.Load(*menu.GetSubItem(NStringT<60>("selecteditem")), *this, 0);

    NXmlItem& tree = element("treecontrol");
    invertLineColor = IntegerAttribute(tree, "invertlinecolor", 0) != 0 ? 1 : 0;
    parentCrossOffset = IntegerAttribute(tree, "parentcrossoffset", 3);

    NXmlItem& splitter = element("splitter");
    splitterVImage.Clear();
    splitterVImage.Load(*splitter.GetSubItem(NStringT<60>("vimage")), *this, 0);
    splitterHImage.Clear();
    splitterHImage.Load(*splitter.GetSubItem(NStringT<60>("himage")), *this, 0);

    // Has to come last, since it reads the painters loaded above and the references chosen among
    // them.
    FillControlKinds();
}

void NTexturedStyle::FillControlKinds()
{
    // Entries not filled below keep a null painter and zero borders. The table holds its own
    // border values, so the adjustments further down leave the painters unchanged and do not add
    // up when this runs again.
    for (ControlKindInfo& k : kinds)
        k = ControlKindInfo();
    // Geometry comes from p, while painter is what paints the background, and the two may differ.
    // With layoutBorder false, the entry in defaultLayoutBorders is left alone.
    auto set = [this](NControlType::Enum type, ControlPainter& p, ControlPainter* painter, bool layoutBorder) {
        ControlKindInfo& k = kinds[type];
        k.borderX = p.borderX;
        k.borderY = p.borderY;
        k.contentOffsetX = p.contentOffsetX;
        k.contentOffsetY = p.contentOffsetY;
        k.invertClicked = p.invertClicked;
        k.painter = painter;
        if (layoutBorder)
            defaultLayoutBorders[type] = NVector2DT<int>(p.defaultLayoutBorderX, p.defaultLayoutBorderY);
    };
    auto plain = [&set](NControlType::Enum type, ControlPainter& p, bool layoutBorder) {
        set(type, p, &p, layoutBorder);
    };
    plain(NControlType::kWindow, windowPainter.body, false);
    plain(NControlType::kPanel, panelPainter.body, true);
    plain(NControlType::kControl, controlPainter.body, true);
    plain(NControlType::kMenu, menuPainter.body, false);
    // Goes through the reference, so a package without a "display" element gives displays the
    // borders and painter of plain controls.
    plain(NControlType::kDisplay, displayReference->body, true);
    plain(NControlType::kEditor, editorReference->body, true);
    plain(NControlType::kButton, buttonDescriptor.image, true);
    plain(NControlType::kCaptionbutton, captionButtonDescriptor.image, true);
    plain(NControlType::kCheckbox, checkBoxDescriptor.image, true);
    // Borders and offsets come from the main image even when a value button is enabled and takes
    // over the background; the rotator helper below does the same.
    auto tracker = [&set](NControlType::Enum type, TrackerDescriptor& d) {
        set(type, d.image, d.enableValueButton != 0 ? &d.valueButton : &d.image, true);
    };
    tracker(NControlType::kTracker, trackerDescriptor);
    tracker(NControlType::kVtracker, vtrackerDescriptor);
    tracker(NControlType::kProgressbar, progressBarDescriptor);
    auto rotator = [&set](NControlType::Enum type, RotatorDescriptor& d) {
        set(type, d.image, d.enableValueButton != 0 ? &d.valueButton : &d.image, true);
    };
    rotator(NControlType::kRotator, rotatorDescriptor);
    rotator(NControlType::kKnob, knobDescriptor);
    plain(NControlType::kHscrollbar, hscrollBarDescriptor.image, true);
    plain(NControlType::kVscrollbar, vscrollBarDescriptor.image, true);
    plain(NControlType::kEdit, editPainter.body, true);
    plain(NControlType::kSwitcher, *valueReference, true);
    plain(NControlType::kValue, *valueReference, true);
    plain(NControlType::kSelector, *selectorReference, true);
    set(NControlType::kTabset, tabSetDescriptor.image, &tabSetDescriptor.selectedItem, true);
    set(NControlType::kMenubar, menuBarDescriptor.image, &menuBarDescriptor.selectedItem, true);

    // Frames painted from one-to-one images grow with the style; oversampled painters had
    // their borders converted when they were loaded.
    int const x8 = ConvertStandardX(8);
    int const y8 = ConvertStandardY(8);
    // Borders grow by the amount that 8 standard units gain, not in proportion to their own size:
    // if 8 converts to 12, a border of 3 becomes 3 + 12 - 8 = 7. One axis growing is enough to
    // enter, so the other may shrink; the limit of 0 below guards that case.
    if (x8 > 8 || y8 > 8)
    {
        NControlType::Enum const framed[] = {NControlType::kWindow,  NControlType::kPanel,  NControlType::kControl,
                                             NControlType::kDisplay, NControlType::kEditor, NControlType::kMenu};
        for (NControlType::Enum type : framed)
        {
            NTexturedPainter const& normal = kinds[type].painter->painters[ControlPainter::kNormal];
            // The first image of the normal state decides for the whole kind; a missing image
            // counts as not oversampled.
            if (normal.images.GetCount() == 0 || normal.images[0] == nullptr || normal.images[0]->oversampling < 2)
            {
                kinds[type].borderX = std::max(0, kinds[type].borderX + x8 - 8);
                kinds[type].borderY = std::max(0, kinds[type].borderY + y8 - 8);
            }
        }
    }
    // Client areas of check boxes begin right of the check mark.
    int const h =
        (checkBoxDescriptor.on.painters[ControlPainter::kNormal].width + checkBoxDescriptor.contentSpace + 1) / 2;
    // h is half of the mark's width plus its space, rounded up, and is added to both border and
    // offset so that together they cover the full amount: width 13 and space 4 give h = (13 + 4 +
    // 1) / 2 = 9, and 9 + 9 covers the 17 needed. This relies on the check-box entry having been
    // filled above.
    kinds[NControlType::kCheckbox].borderX += h;
    kinds[NControlType::kCheckbox].contentOffsetX += h;
}
