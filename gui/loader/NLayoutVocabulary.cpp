// The layouts and controls of the layout language. Each creator builds its class in the
// state the element's attributes then modify; where a class has no constructor of that
// form, Make below builds it and sets the state itself. Main thread.

#include "gui/loader/NVocabulary.h"

#include "base/core/NColor.h"
#include "base/core/NSet.h"
#include "base/core/NTypeStorage.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/basics/NListBoxContent.h"
#include "gui/basics/NScrollBar.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"
#include "gui/graphs/envelopes/NEnvelopeEditorControlEnabled.h"
#include "gui/graphs/oscillators/NOscillatorEditor.h"
#include "gui/lists/NDirectoryTreeControl.h"
#include "gui/lists/NFileListBox.h"
#include "gui/lists/NFileSelector.h"
#include "gui/lists/NTabSet.h"
#include "gui/lists/NTreeControl.h"
#include "gui/loader/NControlXmlLoader.h"
#include "gui/menus/NMenuBar.h"
#include "gui/widgets/NCheckBox.h"
#include "gui/widgets/NColorButton.h"
#include "gui/widgets/NColorEditor.h"
#include "gui/widgets/NComboEdit.h"
#include "gui/widgets/NContainers.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NKnob.h"
#include "gui/widgets/NProgressBar.h"
#include "gui/widgets/NRepeaterButton.h"
#include "gui/widgets/NScroller.h"
#include "gui/widgets/NSelector.h"
#include "gui/widgets/NSplitter.h"
#include "gui/widgets/NSwitcher.h"
#include "gui/widgets/NTracker.h"
#include "gui/widgets/NValueButton.h"
#include "gui/widgets/NVector2DEditor.h"
#include "gui/widgets/NVTracker.h"
#include "gui/widgets/NZoomer.h"

namespace
{
using Loader = NControlXmlLoader;

// The usual text of a control: vertically centred, one line.
NContent EmptyContent(char flags = 24)
{
    // The flags are a bit set: 24 is 8 for the vertical centring plus 16 for the single line, so
    // passing 8 alone leaves the text free to take several lines.
    return NContent(NStringT<60>(), NSet<char>(flags));
}

// Each call builds a new storage, so the colour editor and the colour button do not start out
// sharing one through this helper.
NTypeStorage<NColor, NColor const&> OwnWhiteCell()
{
    return NTypeStorage<NColor, NColor const&>(NColor(255, 255, 255, 255));
}
} // namespace

// ---- layouts that take more than the owner ----

// One column, one row; "columns" replaces the count.
template <>
NLayoutGrid* Loader::Layout<NLayoutGrid>::Make(NControl& parent)
{
    return new NLayoutGrid(parent, 1, 1);
}

// The generic Make calls T(parent) only; this constructor gets four more numbers, which stand at 0
// when Create goes on to read the element.
template <>
NLayoutOccupyBorder* Loader::Layout<NLayoutOccupyBorder>::Make(NControl& parent)
{
    return new NLayoutOccupyBorder(parent, 0, 0, 0, 0);
}

// ---- controls built with more than parent and ID ----

template <>
NPanel* Loader::Control<NPanel>::Make(NControl& parent)
{
    return new NPanel(parent, NStringT<60>(), 1);
}

template <>
NStatic* Loader::Control<NStatic>::Make(NControl& parent)
{
    // The constructor has already appended the control to parent, which owns it, so c is only
    // borrowed here and must not be deleted.
    auto* const c = new NStatic(parent, NStringT<60>(), EmptyContent(), 0);
    // Cleared between the constructor and LoadDefinition: the text starts out in the case it is
    // written in, and the definition, read later, is not overruled by this line.
    c->SetA(NControl::kUpperCaseText, false);
    return c;
}

template <>
NLabel* Loader::Control<NLabel>::Make(NControl& parent)
{
    auto* const c = new NLabel(parent, NStringT<60>(), EmptyContent());
    c->SetA(NControl::kUpperCaseText, false);
    return c;
}

// Several lines: not single-line, so only the vertical centring flag.
template <>
NStaticMultiLine* Loader::Control<NStaticMultiLine>::Make(NControl& parent)
{
    // The upper-case mark is not touched here, unlike in the static and the label, so it stays as
    // the class sets it.
    return new NStaticMultiLine(parent, NStringT<60>(), EmptyContent(8));
}

// A fresh content with its defaults, so the element's content keys have data to fill.
template <>
NButton* Loader::Control<NButton>::Make(NControl& parent)
{
    NContent content;
    content.Modify();
    // The click handler is default-built: the creator holds only a name and has no action to bind.
    return new NButton(parent, NStringT<60>(), content, NButton::ClickHandler());
}

template <>
NRepeaterButton* Loader::Control<NRepeaterButton>::Make(NControl& parent)
{
    auto* const c = new NRepeaterButton(parent, NStringT<60>(), EmptyContent(), NButton::ClickHandler());
    // The timing is set through fields because the constructor call carries none. It has to be in
    // place before LoadDefinition runs, or it would overwrite any timing read from the element.
    c->initialDelay = 500;
    c->minimumInterval = 40;
    return c;
}

template <>
NCheckBox* Loader::Control<NCheckBox>::Make(NControl& parent)
{
    // The default-built storage is tied to no variable of the program, since a creator knows only
    // its element name.
    return new NCheckBox(parent, NStringT<60>(), EmptyContent(), NTypeStorage<char, char>());
}

template <>
NComboEdit* Loader::Control<NComboEdit>::Make(NControl& parent)
{
    // The first empty string is the ID, the second the extra argument that the generic Make does
    // not pass.
    return new NComboEdit(parent, NStringT<60>(), NStringT<60>());
}

// With its on-screen keyboard button.
template <>
NEdit* Loader::Control<NEdit>::Make(NControl& parent)
{
    return new NEdit(parent, NStringT<60>(), NStringT<60>(), 1);
}

// Multi-line, 5 visible lines and layout ratio y 100 come with the class.
template <>
NEditMultiLine* Loader::Control<NEditMultiLine>::Make(NControl& parent)
{
    return new NEditMultiLine(parent, NStringT<60>(), NStringT<60>(), 1);
}

// Every tab button fits.
template <>
NTabSet* Loader::Control<NTabSet>::Make(NControl& parent)
{
    return new NTabSet(parent, NStringT<60>(), 1);
}

// The bar highlights the item under the pointer.
template <>
NMenuBar* Loader::Control<NMenuBar>::Make(NControl& parent)
{
    // These are the arguments the generic Make would pass; the class is specialised only for the
    // hover mark set below.
    auto* const c = new NMenuBar(parent, NStringT<60>());
    c->SetA(NControl::kShowsHover, true);
    return c;
}

template <>
NScrollBar* Loader::Control<NScrollBar>::Make(NControl& parent)
{
    return new NScrollBar(parent, NStringT<60>(), NOrientation::Vertical, 0, 100, 0, 10);
}

template <>
NTracker* Loader::Control<NTracker>::Make(NControl& parent)
{
    // Null is passed for both pointers because a creator has only a name and no object to attach.
    // The rotator, the knob and the value button below do the same with their single pointer.
    return new NTracker(parent, NStringT<60>(), nullptr, 0, nullptr, 0);
}

template <>
NRotator* Loader::Control<NRotator>::Make(NControl& parent)
{
    return new NRotator(parent, NStringT<60>(), nullptr, 0);
}

template <>
NKnob* Loader::Control<NKnob>::Make(NControl& parent)
{
    return new NKnob(parent, NStringT<60>(), nullptr, 0);
}

template <>
NValueButton* Loader::Control<NValueButton>::Make(NControl& parent)
{
    return new NValueButton(parent, NStringT<60>(), nullptr, 0);
}

template <>
NSplitter* Loader::Control<NSplitter>::Make(NControl& parent)
{
    return new NSplitter(parent, NStringT<60>(), 0);
}

// With its "Left" and "Right" arrow buttons.
template <>
NSwitcher* Loader::Control<NSwitcher>::Make(NControl& parent)
{
    return new NSwitcher(parent, NStringT<60>(), nullptr, 0, 1);
}

template <>
NSelector* Loader::Control<NSelector>::Make(NControl& parent)
{
    return new NSelector(parent, NStringT<60>(), nullptr, 0, 1);
}

// Folders only, with icons.
template <>
NDirectoryTreeControl* Loader::Control<NDirectoryTreeControl>::Make(NControl& parent)
{
    // 0 leaves files out and 1 turns the icons on. The file list box further down passes the same
    // 0, 1 pair, but there the 0 leaves folders out, so the two calls do not ask for the same
    // thing.
    return new NDirectoryTreeControl(parent, NStringT<60>(), NStringT<60>("/"), 0, 1);
}

template <>
NColorEditor* Loader::Control<NColorEditor>::Make(NControl& parent)
{
    return new NColorEditor(parent, NStringT<60>(), OwnWhiteCell());
}

template <>
NColorSelectButton* Loader::Control<NColorSelectButton>::Make(NControl& parent)
{
    return new NColorSelectButton(parent, NStringT<60>(), OwnWhiteCell());
}

// Files only, with icons.
template <>
NFileListBox* Loader::Control<NFileListBox>::Make(NControl& parent)
{
    return new NFileListBox(parent, NStringT<60>(), 0, 1);
}

// The root "/", no filter and options 1 to 5.
template <>
NFileSelector* Loader::Control<NFileSelector>::Make(NControl& parent)
{
    // Null stands for no filter. The option set comes from a constant of the class, so a change
    // there also changes the selectors built from layouts.
    return new NFileSelector(parent, NStringT<60>(), NStringT<60>("/"), nullptr,
                             NSet<short>(NFileSelector::kDefinitionOptions));
}

template <>
NEnvelopeEditorControlEnabled* Loader::Control<NEnvelopeEditorControlEnabled>::Make(NControl& parent)
{
    return new NEnvelopeEditorControlEnabled(parent, NStringT<60>(), 0, 0);
}

template <>
NVector2DEditor* Loader::Control<NVector2DEditor>::Make(NControl& parent)
{
    return new NVector2DEditor(parent, NStringT<60>(), NVector2DEditor::Storage());
}

// In the order the language lists them; of two equal names the registry keeps the first.
void NRegisterLayoutVocabulary(NControlXmlLoader& loader)
{
    // Layouts and controls go into one table, so a control cannot reuse a layout's name: a control
    // called "top" would be refused. The bool results are not read here, so a new name must differ
    // from the others by more than case or diacritics, or its class cannot be reached.
    loader.RegisterLayout<NLayoutGrid>(NStringT<60>("grid"));
    loader.RegisterLayout<NLayoutTop>(NStringT<60>("top"));
    loader.RegisterLayout<NLayoutLeft>(NStringT<60>("left"));
    loader.RegisterLayout<NLayoutRight>(NStringT<60>("right"));
    loader.RegisterLayout<NLayoutBottom>(NStringT<60>("bottom"));
    loader.RegisterLayout<NLayoutCorner>(NStringT<60>("corner"));
    loader.RegisterLayout<NLayoutVertical>(NStringT<60>("vertical"));
    loader.RegisterLayout<NLayoutHorizontal>(NStringT<60>("horizontal"));
    // The element name and the class name need not agree: "overlay" builds NLayoutSwitch.
    // Documents depend on the string, so it must stay even if the class is renamed.
    loader.RegisterLayout<NLayoutSwitch>(NStringT<60>("overlay"));
    loader.RegisterLayout<NLayoutOccupyBorder>(NStringT<60>("occupyborder"));

    // The choice of call matters when elements nest. A layout creator builds its child elements
    // under its own parent with insideLayout 1, and a control creator then adds its control to the
    // last layout of that parent. A layout creator does no such adding for the layout it makes.
    loader.RegisterControl<NControlContainer>(NStringT<60>("control"));
    loader.RegisterControl<NPanel>(NStringT<60>("panel"));
    // This class and the next two have no Make above; the generic one builds them from parent and
    // an empty ID.
    loader.RegisterControl<NDisplayContainer>(NStringT<60>("display"));
    loader.RegisterControl<NEditorContainer>(NStringT<60>("editor"));
    loader.RegisterControl<NContainer>(NStringT<60>("container"));
    loader.RegisterControl<NStatic>(NStringT<60>("static"));
    loader.RegisterControl<NLabel>(NStringT<60>("label"));
    loader.RegisterControl<NStaticMultiLine>(NStringT<60>("multilinestatic"));
    loader.RegisterControl<NButton>(NStringT<60>("button"));
    loader.RegisterControl<NRepeaterButton>(NStringT<60>("repeaterbutton"));
    loader.RegisterControl<NCheckBox>(NStringT<60>("checkbox"));
    loader.RegisterControl<NComboEdit>(NStringT<60>("comboedit"));
    loader.RegisterControl<NEdit>(NStringT<60>("edit"));
    loader.RegisterControl<NEditMultiLine>(NStringT<60>("multilineedit"));
    loader.RegisterControl<NTabSet>(NStringT<60>("tabset"));
    loader.RegisterControl<NListBoxContent>(NStringT<60>("listbox"));
    loader.RegisterControl<NTreeControl>(NStringT<60>("treecontrol"));
    loader.RegisterControl<NMenuBar>(NStringT<60>("menubar"));
    loader.RegisterControl<NProgressBar>(NStringT<60>("progressbar"));
    loader.RegisterControl<NScrollBar>(NStringT<60>("scrollbar"));
    loader.RegisterControl<NTracker>(NStringT<60>("tracker"));
    loader.RegisterControl<NVTracker>(NStringT<60>("vtracker"));
    loader.RegisterControl<NRotator>(NStringT<60>("rotator"));
    loader.RegisterControl<NKnob>(NStringT<60>("knob"));
    loader.RegisterControl<NValueButton>(NStringT<60>("valuebutton"));
    loader.RegisterControl<NZoomer>(NStringT<60>("zoomer"));
    loader.RegisterControl<NSplitter>(NStringT<60>("splitter"));
    loader.RegisterControl<NSwitcher>(NStringT<60>("switcher"));
    loader.RegisterControl<NSelector>(NStringT<60>("selector"));
    loader.RegisterControl<NDirectoryTreeControl>(NStringT<60>("directorytree"));
    loader.RegisterControl<NColorEditor>(NStringT<60>("coloreditor"));
    loader.RegisterControl<NColorSelectButton>(NStringT<60>("colorselectbutton"));
    loader.RegisterControl<NFileListBox>(NStringT<60>("filelistbox"));
    loader.RegisterControl<NFileSelector>(NStringT<60>("fileselector"));
    loader.RegisterControl<NEnvelopeEditorControlEnabled>(NStringT<60>("grapheditor"));
    loader.RegisterControl<NOscillatorEditor>(NStringT<60>("signalgeneratoreditor"));
    // The last of 47 names: in a fresh loader "grid" has registration 0 and this one 46.
    loader.RegisterControl<NVector2DEditor>(NStringT<60>("vector2deditor"));
}
