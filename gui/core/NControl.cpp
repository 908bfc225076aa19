/*
 * Implements the control tree: building, copying and destroying controls, moving them between
 * parents, and their visibility, style, focus and windows. Controls reach their window through
 * topLevel, which holds what they share: the focused control, the modal buttons, the renderer and
 * the kFirstInitialized bit. A change usually drops links and style data first, then alters the
 * tree or a flag, and lays out again only if that bit is set. Calls to the platform go through the
 * window system, which may be null.
 */
#include "gui/core/NControl.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "base/core/NException.h"
#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NFont.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NControlBuilder.h"
#include "gui/core/NLayout.h"
#include "gui/core/NRenderer.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "params/values/NContent.h"

namespace
{
NWindowSystem* System() noexcept
{
    return NWindowManager::System();
}

// The OpenGL drawer dims a window while it owns a modal one at any depth: every owner
// repaints when one starts and ends, not only the one its activation reaches.
void RepaintOwners(NControl& modal)
{
    // The second test ends the walk if the chain of owners leads back to the modal window.
    for (NControl* o = modal.ownerWindow; o != nullptr && o != &modal; o = o->ownerWindow)
        o->Invalidate();
}

// Destructors do not throw: a failure while a control is taken apart ends the program.
template <class F>
void OrTerminate(F&& step) noexcept
{
    try
    {
        step();
    }
    catch (...)
    {
        std::terminate();
    }
}

int IndexOf(NControlPointerList const& list, NControl const* c) noexcept
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i] == c)
            return i;
    return -1;
}

// Removes a pointer; one missing from the list raises "Index out of range.".
void Remove(NControlPointerList& list, NControl const* c, bool shrink)
{
    list.Delete(IndexOf(list, c), 0, shrink ? 1 : 0);
}

// For paths where the control may already have left the list; Remove treats that case as an error
// instead.
void RemoveIfPresent(NControlPointerList& list, NControl const* c) noexcept
{
    int const i = IndexOf(list, c);
    if (i >= 0)
        list.Delete(i);
}

// A control counts as inside itself, and null is inside nothing, so links can be passed without a
// test.
bool IsInside(NControl const* c, NControl const& root) noexcept
{
    for (; c != nullptr; c = c->parent)
        if (c == &root)
            return true;
    return false;
}
} // namespace

namespace
{
// The root of the sub-tree being destroyed; its children need not look outside again.
NControl* destroyingRoot = nullptr;

// Visits the window's controls but skips the sub-tree at root, whose own links go away with it.
void ForgetLinksFromOutside(NControl& c, NControl const& root)
{
    if (&c == &root)
        return;
    if (IsInside(c.label, root))
        c.label = nullptr;
    if (IsInside(c.collapseGroup, root))
        c.collapseGroup = nullptr;
    for (NControl* child : c.subControls)
        ForgetLinksFromOutside(*child, root);
}
} // namespace

void NControl::ForgetOutsideLinks()
{
    if (windowsModule != nullptr)
    {
        if (windowsModule->currentPopup == this)
            windowsModule->currentPopup = nullptr;
        if (windowsModule->windowToStayActive == this)
            windowsModule->windowToStayActive = nullptr;
    }
    if (collapseGroup != nullptr)
    {
        // The group is a ring linked in one direction, so the predecessor is found by walking
        // round. In A, B, C, removing B starts at C, stops at A and links A to C. In a ring of two
        // the partner would be left pointing at itself, so it gets null and the group ends.
        NControl* before = collapseGroup;
        while (before->collapseGroup != nullptr && before->collapseGroup != this)
            before = before->collapseGroup;
        if (before->collapseGroup == this)
            before->collapseGroup = collapseGroup != before ? collapseGroup : nullptr;
        collapseGroup = nullptr;
    }
    if (destroyingRoot != nullptr)
        return;
    // Stays set until this control's destructor clears it. Children destroyed meanwhile return
    // above, so one walk through the window serves the whole sub-tree.
    destroyingRoot = this;
    // A top-level control takes its whole tree with it, so no control is left in it to hold a
    // link.
    if (topLevel != nullptr && topLevel != this)
        ForgetLinksFromOutside(*topLevel, *this);
}

// Cuts the links that the old parent and the old window hold into this sub-tree. Modal buttons
// found in it are handed to moved when the caller passes a list.
void NControl::ForgetLinksInto(NControl& oldParent, NControl& oldTop, NControlPointerList* moved)
{
    if (oldParent.focusPath == this)
        oldParent.focusPath = nullptr;
    if (oldParent.mouseOverChild == this)
        oldParent.mouseOverChild = nullptr;
    if (oldParent.captureChild == this)
        oldParent.captureChild = nullptr;
    if (IsInside(oldTop.focusedControl, *this))
        oldTop.focusedControl = nullptr;
    // Runs backwards so that a deletion does not shift entries still to be read. Inserting at the
    // front keeps the order: if entries 0 and 2 move, 2 goes in first and 0 lands before it.
    for (int i = oldTop.modalButtons.GetCount() - 1; i >= 0; --i)
        if (IsInside(oldTop.modalButtons[i], *this))
        {
            if (moved != nullptr)
                moved->Insert(0, oldTop.modalButtons[i]);
            oldTop.modalButtons.Delete(i);
        }
}

void NWindowManager::NotifyDestroyControl(NControl& control)
{
    RemoveIfPresent(windows, &control);
    if (dragSource == &control)
        dragSource = nullptr;
}

bool NWindowManager::IsValidWindow(NControl const& control) const
{
    return IndexOf(windows, &control) >= 0;
}

bool NWindowManager::IsThereVisibleWindow() const
{
    for (NControl* w : windows)
        if (w->IsWindowVisible())
            return true;
    return false;
}

// ---- construction ----

void NControl::SetupStateDefaults()
{
    id = NStringT<60>("IDNotDefined");
    flagsA = kDefaultFlagsA;
    flagsB = kDefaultFlagsB;
    // Must follow the assignment of flagsB, which would overwrite this bit with the default.
    SetB(kCloseModalOnDeactivation, CloseModalWindowsOnDeactivation);
}

NControl::NControl()
{
    SetupStateDefaults();
    topLevel = this;
}

NControl::NControl(NControl& parent_, NStringT<60> const& id_)
{
    SetupStateDefaults();
    id = id_;
    windowsModule = parent_.windowsModule;
    colorize = parent_.colorize;
    // A control made on the desktop is a top-level one: it takes over module and colour but gets
    // no parent and does not enter the desktop's list.
    if (parent_.IsDesktop())
    {
        topLevel = this;
        return;
    }
    parent = &parent_;
    topLevel = parent_.topLevel;
    // The parent deletes the children still in its list, so a child has to come from new or be
    // destroyed before its parent.
    parent_.subControls.Add(this);
}

NControl::NControl(NControl const& other)
    : NPresetBase(other),
      NParameterControl(),
      flagsA(other.flagsA),
      flagsB(other.flagsB),
      sortIndex(other.sortIndex),
      id(other.id),
      windowsModule(other.windowsModule),
      style(other.style),
      position(other.position),
      size(other.size),
      minimalSize(other.minimalSize),
      maximalSize(other.maximalSize),
      minimalClientSize(other.minimalClientSize),
      collapsedSize(other.collapsedSize),
      offset(other.offset),
      originInWindow(other.originInWindow),
      clickRect(other.clickRect),
      clientRect(other.clientRect),
      clientRectBeforeLayouts(other.clientRectBeforeLayouts),
      hitRect(other.hitRect),
      plasticFactor(other.plasticFactor),
      collapsed(other.collapsed),
      layoutItemData(other.layoutItemData),
      layoutRatio(other.layoutRatio),
      layoutBorder(other.layoutBorder),
      effectiveLayoutBorder(other.effectiveLayoutBorder),
      layoutPlacement(other.layoutPlacement),
      captionText(other.captionText),
      captionType(other.captionType),
      controlType(other.controlType),
      font(other.font),
      standardCaptionButtons(other.standardCaptionButtons),
      colorize(other.colorize),
      helpMessage(other.helpMessage),
      resizingBorder(other.resizingBorder),
      resizingSides(other.resizingSides)
{
    // The copy is a control of its own: it starts as its own top-level control, outside
    // the source's tree, with no renderer, children, owned windows or modal buttons
    // (sharing them would make both destroy the same objects), and with only the tags
    // that hold plain values.
    topLevel = this;
    // The flag words were copied whole. With these bits left on, the copy would act on a system
    // window that belongs to the source.
    SetA(kHasSystemWindow, false);
    SetA(kKnownToWindowManager, false);
    for (int i = 0; i < 4; ++i)
        resizeRect[i] = other.resizeRect[i];
    for (int i = 0; i < 16; ++i)
    {
        auto const& from = other.tags.slots[i];
        if (from.tag != -1 && from.kind != 2 && from.tag != kWindowDescriptorTag)
        {
            tags.slots[i].tag = from.tag;
            tags.slots[i].kind = from.kind;
            tags.slots[i].value = from.value;
        }
    }
    // Layouts and caption buttons are copied object by object, so that each control's lists hold
    // objects of their own.
    for (NLayout* layout : other.layouts)
        layouts.Add(new NLayout(*layout));
    for (NCaptionButton* button : other.captionButtons)
        captionButtons.Add(new NCaptionButton(*button));
}

// Takes the control apart in a fixed order: listeners and the manager hear of it while the tree is
// intact, then links, layouts and style data go, then the children, then the place in the parent,
// and last the system window. The desktop skips all of this and only drops its renderer.
NControl::~NControl()
{
    if (!IsDesktop())
    {
        NControl* const top = topLevel;
        bool const wasFirstInitialized = top != nullptr && top->HasA(kFirstInitialized);
        // With the bit off, calls made during the teardown, such as Initialize, return instead of
        // laying out a half-destroyed tree. A window that outlives this control gets the old value
        // back below.
        if (top != nullptr)
            top->SetA(kFirstInitialized, false);
        OrTerminate([&] {
            NOnNotifyParams record(this, 0);
            OnDestroy.ExecuteImmediately(record);
            // The drag source is compared as well, because a control can be one without being
            // marked as known to the manager.
            if (NWindowManager* const m = NWindowManager::Get())
                if (HasA(kKnownToWindowManager) || (threadSafeMarks.load() & kMarkKnown) != 0 || m->dragSource == this)
                    m->NotifyDestroyControl(*this);
            ForgetOutsideLinks();
            // All children are told before the first is deleted, so each still finds its siblings.
            for (NControl* child : subControls)
                child->BeforeDestruction();
            if (top != nullptr && top != this && top->focusedControl != nullptr)
                top->focusedControl = nullptr;
            focusedControl = nullptr;
            chainNext = chainPrevious = nullptr;
            offset = NVector2DT<int>();
            focusPath = mouseOverChild = captureChild = nullptr;
            modalButtons.Clear();
            delete captionContent;
            captionContent = nullptr;
            if (IsTopLevel() && HasA(kHasSystemWindow))
                if (NWindowSystem* const system = System(); system != nullptr && system->IsVisible(*this))
                    CloseWindow();
            LeavePlacingLayout();
            layouts.Clear();
            // Keeps a DeInitializeStyle that arrives during the rest of the teardown from
            // releasing the style data again.
            SetA(kStyleInitialized, false);
            if (top != nullptr && top->renderer != nullptr)
                top->renderer->DestroyControl(*this);
            if (NStyle* const s = GetWindowStyle())
                s->DestroyControl(*this);
            captionButtons.Clear();
            // Each child removes itself from this list.
            while (subControls.GetCount() > 0)
                delete subControls[0];
            if (parent != nullptr)
            {
                // A parent's destructor deletes its first child until the list is empty; without
                // this removal it would meet the deleted child again.
                RemoveIfPresent(parent->subControls, this);
                if (parent->focusPath == this)
                    parent->focusPath = nullptr;
                if (parent->mouseOverChild == this)
                    parent->mouseOverChild = nullptr;
                if (parent->captureChild == this)
                    parent->captureChild = nullptr;
                if (parent->clientLayoutChild == this)
                    parent->clientLayoutChild = nullptr;
                // A destroyed default button must not stay where the window looks for
                // buttons that end its modal loop.
                if (top != nullptr)
                    RemoveIfPresent(top->modalButtons, this);
                if (top != nullptr && top->focusedControl == this)
                    top->focusedControl = nullptr;
            }
            if (IsTopLevel())
                DestroySystemWindow();
        });
        if (IsTopLevel())
        {
            SetB(kAutoSaveState, false);
            while (ownedWindows.GetCount() > 0)
            {
                // Taken from the list and unlinked before it closes, so the loop ends and
                // CloseWindow does not activate an owner that is going away.
                NControl* const owned = ownedWindows[ownedWindows.GetCount() - 1];
                ownedWindows.Delete(ownedWindows.GetCount() - 1);
                owned->ownerWindow = nullptr;
                OrTerminate([&] { owned->Close(); });
            }
        }
        if (ownerWindow != nullptr)
            RemoveIfPresent(ownerWindow->ownedWindows, this);
        if (top != nullptr && top != this)
            top->SetA(kFirstInitialized, wasFirstInitialized);
    }
    if (destroyingRoot == this)
        destroyingRoot = nullptr;
    // Deleted last, because the children destroyed above still reach it through topLevel.
    delete renderer;
    renderer = nullptr;
}

// ---- virtual defaults ----

void NControl::DeInitializeStyle()
{
    // A control without the bit ends the descent, so its children are not visited either.
    if (!HasA(kStyleInitialized))
        return;
    SetA(kStyleInitialized, false);
    if (topLevel != nullptr && topLevel->renderer != nullptr)
        topLevel->renderer->DestroyControl(*this);
    if (NStyle* const s = GetWindowStyle())
        s->DestroyControl(*this);
    for (NControl* child : subControls)
        child->DeInitializeStyle();
}

void NControl::InitializeState()
{
    NVector2DT<int> border;
    if (NStyle* const s = GetWindowStyle())
        border = s->GetDefaultLayoutBorder(*this);
    // Each axis takes the larger value: an own border of 4 by 0 and a style border of 2 by 3 give
    // 4 by 3.
    effectiveLayoutBorder.x = layoutBorder.x > border.x ? layoutBorder.x : border.x;
    effectiveLayoutBorder.y = layoutBorder.y > border.y ? layoutBorder.y : border.y;
}

// Adds up bits: 1 enabled, 2 focused, 4 hovered, 8 pressed. Hover and press count only for
// controls whose flags ask to show them. An enabled, focused control that shows hover gives 7 with
// the mouse inside.
NControlState::Set NControl::GetControlState()
{
    NControlState::Set state = 0;
    bool const enabled = IsEnabled();
    if (enabled)
        state |= 1;
    if (topLevel != nullptr && topLevel->focusedControl == this)
        state |= 2;
    if (HasB(kMouseInside) && HasA(kShowsHover))
        state |= 4;
    if (HasA(kShowsPressed) && HasA(kLeftPressed))
        state |= 8;
    return state;
}

char NControl::PaintBackground(NDrawer& drawer)
{
    NStyle* const s = GetWindowStyle();
    return s != nullptr && s->PaintBackground(*this, drawer) ? 1 : 0;
}

void NControl::Paint(NDrawer&)
{
}

void NControl::Actualise()
{
    Invalidate();
}

void NControl::OnPerformActualise(NOnNotifyParams&)
{
    Actualise();
}

void NControl::PrepareGenerateDoc()
{
    SetCollapsed(NTypeStorage<char, char>(char(0)));
    SetEnabled(1);
    SetB(kSubControlsEnabled, true);
    SetB(kCloseModalOnDeactivation, false);
    SetB(kAutoSaveState, false);
    for (NControl* child : subControls)
        child->PrepareGenerateDoc();
}

int NControl::CanDrop(NControl& source, NStringT<60> const& text, NVector2DT<int> p)
{
    // The question travels outwards until an override answers it, and each step moves the point
    // into the parent's coordinates: 5, 5 in a control placed at 10, 20 becomes 15, 25. Without a
    // parent the answer is 0.
    return parent != nullptr ? parent->CanDrop(source, text, p + position) : 0;
}

int NControl::ProcessDrop(NControl& source, NStringT<60> const& text, NVector2DT<int> p)
{
    return parent != nullptr ? parent->ProcessDrop(source, text, p + position) : 0;
}

void NControl::Hide()
{
    if (!HasA(kHasSystemWindow))
        return;
    // No longer modal before the system hides it: the deactivation that hiding brings
    // must not end the window again with "cancel".
    SetA(kModal, false);
    // Happens while the window is still shown. With kSaveStateOnlyWhenAccepted, a modalResult of
    // kCancel or above skips the saving, so a cancelled dialog does not keep its state.
    if (HasB(kAutoSaveState) && !(HasB(kSaveStateOnlyWhenAccepted) && modalResult >= NModalValue::kCancel))
        SaveState();
    // Owned windows that are already hidden are not hidden again.
    for (int i = ownedWindows.GetCount() - 1; i >= 0; --i)
        if (i < ownedWindows.GetCount() && ownedWindows[i]->IsWindowVisible())
            ownedWindows[i]->Hide();
    if (parent != nullptr)
        parent->ClearCapturePath();
    ClearCapturePath();
    if (NWindowSystem* const system = System())
        system->Hide(*this);
    SetA(kVisible, false);
    NotifyHide();
}

void NControl::ExecuteOnClose()
{
    OnClose.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
}

void NControl::GetHelpInfo(NXmlItem& item)
{
    if (helpMessage.GetLength() > 0)
        item.SetAttribute(HelpInfoInstanceAttribute, NVariant(helpMessage));
}

// Shows the window, stays in the window system's modal loop until that ends, and returns
// modalResult. A control without a system window returns kCancel at once.
NModalValue::Enum NControl::DoModal()
{
    if (!HasA(kHasSystemWindow))
        return NModalValue::kCancel;
    // The current popup is set aside for the duration of the loop and put back on both ways out.
    NControl* const savedPopup = windowsModule != nullptr ? windowsModule->currentPopup : nullptr;
    if (windowsModule != nullptr)
        windowsModule->currentPopup = nullptr;
    SetA(kModal, true);
    SetB(kShownModally, false);
    bool const closeOnDeactivation = HasB(kCloseModalOnDeactivation);
    // Off while Show runs, so a deactivation that comes with showing cannot end the window before
    // its loop has begun.
    SetB(kCloseModalOnDeactivation, false);
    // Cleared before the loop, so that a result from an earlier run is not taken for an answer.
    modalResult = NModalValue::kNone;
    try
    {
        Show();
        SetB(kCloseModalOnDeactivation, closeOnDeactivation);
        RepaintOwners(*this);
        if (NWindowSystem* const system = System())
            system->DoModal(*this);
    }
    catch (...)
    {
        // A failure on the way out still leaves no modal window behind.
        SetB(kCloseModalOnDeactivation, closeOnDeactivation);
        SetA(kModal, false);
        Hide();
        if (windowsModule != nullptr)
            windowsModule->currentPopup = savedPopup;
        throw;
    }
    SetA(kModal, false);
    Hide();
    RepaintOwners(*this);
    if (ownerWindow != nullptr)
    {
        ownerWindow->modalResult = NModalValue::kNone;
        ownerWindow->Activate();
    }
    if (windowsModule != nullptr)
        windowsModule->currentPopup = savedPopup;
    return modalResult;
}

// Returns as soon as the window is shown and runs no loop. kShownModally records this, so that
// Close closes the window itself instead of ending a loop that never started.
void NControl::ShowModal()
{
    SetA(kModal, true);
    SetB(kShownModally, true);
    bool const closeOnDeactivation = HasB(kCloseModalOnDeactivation);
    SetB(kCloseModalOnDeactivation, false);
    Show();
    SetB(kCloseModalOnDeactivation, closeOnDeactivation);
    modalResult = NModalValue::kNone;
}

void NControl::SetDefaultState()
{
    for (NControl* child : subControls)
        if (child->HasB(kEnableSaveState) && child->id.GetLength() > 0)
            child->SetDefaultState();
}

int NControl::AcceptFiles(NStringList& files)
{
    return parent != nullptr ? parent->AcceptFiles(files) : 0;
}

// ---- tree ----

void NControl::LeavePlacingLayout()
{
    // A control is placed either by a layout or as its parent's client child. Whichever link
    // exists is cut, so that a later layout does not place a control that has left.
    if (placingLayout != nullptr)
    {
        placingLayout->Delete(*this);
        placingLayout = nullptr;
    }
    else if (parent != nullptr && parent->clientLayoutChild == this)
    {
        parent->clientLayoutChild = nullptr;
        SetA(kClientLayoutChild, false);
    }
}

void NControl::ClearTransientState()
{
    focusedControl = nullptr;
    focusPath = nullptr;
    chainNext = chainPrevious = nullptr;
    offset = NVector2DT<int>();
    mouseOverChild = nullptr;
    captureChild = nullptr;
    modalButtons.Clear();
}

// Moves the control under newParent, or makes it top-level for null. The order matters: layout,
// style data and links are given up while topLevel still names the old window, and only then is
// topLevel changed and passed down.
void NControl::SetParent(NControl* newParent)
{
    // As at construction, the desktop makes a top-level control, not a desktop child.
    if (newParent != nullptr && newParent->IsDesktop())
        newParent = nullptr;
    if (newParent == parent)
        return;
    LeavePlacingLayout();
    DeInitializeStyle();
    if (parent != nullptr)
        Remove(parent->subControls, this, true);
    // The old window must not keep links into the moved sub-tree; its default buttons
    // go with it.
    NControlPointerList movedButtons;
    if (parent != nullptr)
        ForgetLinksInto(*parent, *topLevel, &movedButtons);
    else
        modalButtons.MoveTo(movedButtons);
    parent = newParent;
    if (parent != nullptr)
    {
        topLevel = parent->topLevel;
        parent->subControls.Add(this);
    }
    else
        topLevel = this;
    // Each control keeps its own copy of topLevel, so the whole sub-tree has to be told.
    PropagateWindowToSubControls();
    // The new window's own default buttons stay: a panel put into a dialog must not take
    // Enter away from its Ok button.
    NControlPointerList kept;
    // ClearTransientState empties the list of modal buttons, so they are set aside and put back
    // around it.
    topLevel->modalButtons.MoveTo(kept);
    topLevel->ClearTransientState();
    kept.MoveTo(topLevel->modalButtons);
    // Buttons that came along go behind those already there, without duplicates and without the
    // top-level control itself.
    for (NControl* button : movedButtons)
        if (button != topLevel && IndexOf(topLevel->modalButtons, button) < 0)
            topLevel->modalButtons.Add(button);
    topLevel->DetectAcceptFiles();
}

namespace
{
// Links depth first and returns the last control reached, to which the next sibling is attached. A
// with children B and D, where B has a child C, gives A, B, C, D.
NControl* Link(NControl* control, NControl* previous)
{
    control->chainPrevious = previous;
    previous->chainNext = control;
    NControl* last = control;
    for (NControl* child : control->subControls)
        last = Link(child, last);
    return last;
}
} // namespace

void NControl::ActualiseControlChain()
{
    // The control starts as its own predecessor, and the last one is then joined to it to close
    // the ring. A control without children ends up linked to itself both ways.
    NControl* const last = Link(this, this);
    last->chainNext = this;
    chainPrevious = last;
}

void NControl::PropagateWindowToSubControls()
{
    for (NControl* child : subControls)
    {
        child->topLevel = topLevel;
        child->PropagateWindowToSubControls();
    }
}

int NControl::GetSubControlTotalCount() const
{
    int total = 0;
    for (NControl* child : subControls)
        total += 1 + child->GetSubControlTotalCount();
    return total;
}

void NControl::SortBySortIndex()
{
    subControls.MergeSort(NControlPointerList::ComparatorUserFunction{
        [](NControl* const& a, NControl* const& b) { return int(a->sortIndex) - int(b->sortIndex); }});
}

// Joins the ids from the outermost ancestor down to this control. With a partLength of 3, Window,
// Panel and Ok give Win_Pan_Ok. Empty ids add no separator, and beyond 256 levels the outermost
// ones are left out.
NStringT<60> NControl::GetCompoundID(int partLength) const
{
    NControl const* path[256];
    int depth = 0;
    for (NControl const* c = this; c != nullptr && depth < 256; c = c->parent)
        path[depth++] = c;
    NStringT<60> out;
    for (int i = depth - 1; i >= 0; --i)
    {
        NStringT<60> const& part = path[i]->id;
        if (part.IsEmpty())
            continue;
        if (!out.IsEmpty())
            out.AppendString("_", 1);
        out << part.GetSubString(0, part.GetLength() < partLength ? part.GetLength() : partLength);
    }
    return out;
}

// Clears the links from this control up to its outermost ancestor, and then releases the system's
// mouse capture once, there.
void NControl::ClearCapturePath()
{
    NControl* outer = this;
    for (NControl* c = this; c != nullptr; c = c->parent)
    {
        c->captureChild = nullptr;
        outer = c;
    }
    if (outer->HasA(kHasSystemWindow))
        if (NWindowSystem* const system = System())
            system->SetMouseCapture(*outer, 0);
}

// Deletes the children from index start on and returns whether the focused control was among them,
// so the caller knows that the focus is gone. A start other than 0 spares children marked
// kKeptByDestroyControls and keeps this control's own style data.
bool NControl::DestroyControls(int start)
{
    if (captureChild != nullptr && !IsTopLevel())
        ClearCapturePath();
    if (clientLayoutChild != nullptr)
    {
        clientLayoutChild->SetA(kClientLayoutChild, false);
        clientLayoutChild = nullptr;
    }
    layouts.Clear();
    if (start == 0)
    {
        SetA(kStyleInitialized, false);
        if (topLevel->renderer != nullptr)
            topLevel->renderer->DestroyControl(*this);
        if (NStyle* const s = GetWindowStyle())
            s->DestroyControl(*this);
    }
    // Emptying a child clears the window's focus, so the focused control is noted first.
    NControl* const focused = topLevel->focusedControl;
    bool focusedDeleted = false;
    int i = start;
    while (i < subControls.GetCount())
    {
        // A deleted child leaves the list and the next one moves into its place, so i advances
        // only past children that are kept.
        NControl* const child = subControls[i];
        if (start != 0 && child->HasA(kKeptByDestroyControls))
        {
            ++i;
            continue;
        }
        if (captureChild == child)
            ClearCapturePath();
        // Climbs from the focused control before the child is deleted. Once the answer is yes the
        // loop no longer runs, so a deleted control's parent link is not followed on later rounds.
        for (NControl* f = focused; f != nullptr && !focusedDeleted; f = f->parent)
            focusedDeleted = f == child;
        child->DestroyControls(0);
        delete child;
    }
    topLevel->focusedControl = nullptr;
    ClearTransientState();
    return focusedDeleted;
}

// Before the window's first layout only the minimal size is detected. After it, a top-level
// control is laid out anew, while a child is repainted and initialised again if it is visible.
void NControl::ReInitializeAfterChange()
{
    // The old size is dropped so that it does not hold the control to what it measured before the
    // change.
    if (HasA(kSizeFollowsDetected))
        size = NVector2DT<int>();
    if (!topLevel->HasA(kFirstInitialized))
    {
        DetectMinimalSize();
        return;
    }
    SetA(kMinimalSizeDetected, false);
    if (IsTopLevel())
        FirstInitialize();
    else if (IsVisible())
    {
        Invalidate();
        InitializeAllControls();
    }
}

void NControl::ReInitialize()
{
    ReInitializeAfterChange();
}

// Stops at the first control that takes files and marks the window; finding none leaves the
// window's bit as it is.
bool NControl::DetectAcceptFiles()
{
    bool found = false;
    for (NControl* child : subControls)
        if (child->HasB(kAcceptsFiles) || child->DetectAcceptFiles())
        {
            found = true;
            break;
        }
    if (found)
        topLevel->SetB(kAcceptsFiles, true);
    return found;
}

// ---- visibility ----

NVector2DT<int> NControl::GetEffectiveSize() const
{
    if (!IsCollapsed())
        return size;
    // Collapsing fixes the height, but the width does not shrink below the expanded one: 200 by
    // 100 with a collapsed size of 50 by 20 gives 200 by 20.
    return NVector2DT<int>(size.x > collapsedSize.x ? size.x : collapsedSize.x, collapsedSize.y);
}

bool NControl::IsVisibleButMayBeEmpty() const
{
    for (NControl const* c = this; c != nullptr; c = c->parent)
        if (!c->HasA(kVisible))
            return false;
    return true;
}

// A control with no area counts as invisible. Of the ancestors only the visible bit is asked, not
// their size.
bool NControl::IsVisible() const
{
    NVector2DT<int> const s = GetEffectiveSize();
    return s.x >= 1 && s.y >= 1 && IsVisibleButMayBeEmpty();
}

void NControl::MoveFocusOutOf()
{
    NControl* const focused = topLevel->focusedControl;
    if (focused == nullptr)
        return;
    bool inside = false;
    for (NControl* f = focused; f != nullptr; f = f->parent)
        if (f == this)
        {
            inside = true;
            break;
        }
    // Without a chainNext the chain has not been built yet, so there is no other control to look
    // for.
    if (!inside || chainNext == nullptr)
        return;
    // Goes once round the ring. Controls inside this sub-tree are passed over, since they are
    // being hidden or disabled with it; if no other can take the focus, it stays where it is.
    for (NControl* c = chainNext; c != nullptr && c != this; c = c->chainNext)
    {
        bool inSubtree = false;
        for (NControl* f = c; f != nullptr; f = f->parent)
            if (f == this)
            {
                inSubtree = true;
                break;
            }
        if (!inSubtree && c->IsFocusable())
        {
            c->SetFocus();
            return;
        }
    }
}

// Returns whether the bit changed. Showing is refused while kMayBeShown is off.
bool NControl::SetVisible(char visible)
{
    bool const show = visible != 0;
    if (HasA(kVisible) == show || (show && !HasA(kMayBeShown)))
        return false;
    // Has to be read before the bit changes, because afterwards a control being hidden would look
    // as if it had not been visible, and NotifyHide would be skipped.
    bool const wasVisible = IsVisible();
    SetA(kVisible, show);
    if (label != nullptr)
        label->SetA(kVisible, show);
    if (!show && wasVisible)
        NotifyHide();
    if (!topLevel->HasA(kFirstInitialized))
        return true;
    if (!show)
        MoveFocusOutOf();
    // The parent is initialised rather than this control, because its other children may gain or
    // lose room.
    if (parent == nullptr)
        Invalidate();
    else if (parent->IsVisible())
        parent->Initialize();
    return true;
}

void NControl::NotifyHide()
{
    if (topLevel->renderer != nullptr)
        topLevel->renderer->HideControl(*this);
    NSystemEventParams e;
    e.control = this;
    e.type = NSystemEventParams::kHidden;
    EventDispatcher(e);
    // The hidden ancestor makes every child invisible on screen: its own bit decides.
    for (NControl* child : subControls)
        if (child->HasA(kVisible))
            child->NotifyHide();
}

void NControl::Show()
{
    if (!HasA(kHasSystemWindow))
        return;
    NWindowSystem* const system = System();
    SetB(kToBeShown, true);
    SetA(kVisible, true);
    if (system != nullptr)
    {
        bool const first = topLevel->HasA(kFirstInitialized);
        // Off while the position is read, so an Initialize that arrives meanwhile does nothing.
        // The old value comes back on both ways out.
        topLevel->SetA(kFirstInitialized, false);
        try
        {
            NRectT<int> const r = system->GetPositionAndSize(*this);
            position = NVector2DT<int>(r.left, r.top);
        }
        catch (...)
        {
            topLevel->SetA(kFirstInitialized, first);
            throw;
        }
        topLevel->SetA(kFirstInitialized, first);
    }
    if (!topLevel->HasA(kFirstInitialized) || IsTopLevel())
        FirstInitialize();
    else if (IsVisible())
    {
        Invalidate();
        InitializeAllControls();
    }
    // Looks along the chain, from this control on, for the first that can take the focus. If there
    // is none, the one before this control in the ring gets it, which for a top-level control is
    // the last.
    if (topLevel->focusedControl == nullptr && chainPrevious != nullptr)
    {
        NControl* target = chainPrevious;
        for (NControl* c = this;; c = c->chainNext)
        {
            if (c->IsFocusable())
            {
                target = c;
                break;
            }
            if (c->chainNext == this || c->chainNext == nullptr)
                break;
        }
        target->SetFocus();
    }
    // Comes after layout and focus, so the window appears with both settled.
    if (system != nullptr)
        system->Show(*this);
    // Hide leaves kToBeShown on and CloseWindow clears it, so owned windows hidden with this one
    // come back, while closed ones stay away.
    for (NControl* owned : ownedWindows)
        if (owned->HasB(kToBeShown))
            owned->Show();
    Activate();
}

// The storage may bind a variable kept elsewhere, carry a plain value, or do neither, which
// returns the control to its own value. A call that changes nothing returns before any
// notification.
void NControl::SetCollapsed(NTypeStorage<char, char> storage)
{
    if (storage.IsBound())
    {
        if (collapsed.pointer == storage.pointer)
            return;
        collapsed.pointer = storage.pointer;
    }
    else if (storage.isSet)
    {
        if (!collapsed.IsBound() && collapsed.value == storage.value)
            return;
        // Pointing at the own value ends an earlier binding, so the variable bound before is not
        // written.
        collapsed.pointer = &collapsed.value;
        collapsed.value = storage.value;
    }
    else
        collapsed.pointer = &collapsed.value;
    OnCollapsedChanged();
    for (NControl* g = collapseGroup; g != nullptr && g != this; g = g->collapseGroup)
    {
        // A bound variable is shared by the group. A plain value is copied to each member instead,
        // because a pointer into this control would dangle once it is destroyed.
        g->collapsed.pointer = collapsed.IsBound() ? collapsed.pointer : &g->collapsed.value;
        if (!collapsed.IsBound())
            g->collapsed.value = collapsed.value;
        g->OnCollapsedChanged();
    }
    if (!topLevel->HasA(kFirstInitialized))
        return;
    if (IsTopLevel())
    {
        SetA(kMinimalSizeDetected, false);
        FirstInitialize();
        if (HasA(kHasSystemWindow))
            UpdateSystemWindowPositionAndSize();
        return;
    }
    NControl* const window = topLevel;
    NVector2DT<int> const before = window->GetEffectiveSize();
    bool const now = IsCollapsed();
    if (now && HasA(kMinimalSizeAfterCollapse))
    {
        if (NStyle* const s = GetWindowStyle())
            s->SetMinimalSizeAfterCollapse(*window);
        window->SetB(kSaveWindowSize, false);
    }
    if (now)
    {
        // Takes back only what expanding added, on the axes where it made the window grow. A
        // control 120 high that collapses to 20 makes the window 100 lower; a negative difference
        // counts as 0.
        if (HasA(kGrewHorizontally))
            window->size.x -= size.x - collapsedSize.x > 0 ? size.x - collapsedSize.x : 0;
        if (HasA(kGrewVertically))
            window->size.y -= size.y - collapsedSize.y > 0 ? size.y - collapsedSize.y : 0;
    }
    window->SetA(kMinimalSizeDetected, false);
    window->FirstInitialize();
    if (!now)
    {
        // Remembers for each axis whether expanding enlarged the window. If the window had room to
        // spare, the next collapse leaves its size alone.
        NVector2DT<int> const after = window->GetEffectiveSize();
        SetA(kGrewHorizontally, after.x > before.x);
        SetA(kGrewVertically, after.y > before.y);
    }
}

// ---- enabling ----

bool NControl::IsEnabled() const
{
    if (!HasA(kEnabled))
        return false;
    // Each step up has to let the control through: the parent enables its sub-controls, or the
    // control is part of the frame or stays enabled by its own flag. Neither flag helps under an
    // ancestor that is disabled itself.
    for (NControl const* c = this; c->parent != nullptr; c = c->parent)
    {
        NControl const* const a = c->parent;
        if (!(c->HasA(kFrameControl) || a->HasB(kSubControlsEnabled) || c->HasB(kStaysEnabled)))
            return false;
        if (!a->HasA(kEnabled))
            return false;
    }
    return true;
}

void NControl::SetEnabled(char enabled)
{
    bool const on = enabled != 0;
    if (HasA(kEnabled) == on)
        return;
    SetA(kEnabled, on);
    Invalidate();
    // The label follows the control, so the pair is shown alike.
    if (label != nullptr)
        label->SetEnabled(enabled);
    if (!on)
        MoveFocusOutOf();
}

void NControlList::SetEnabled(char enabled)
{
    for (NControl* c : *this)
        c->SetEnabled(enabled);
}

// ---- style ----

NStyle* NControl::GetMainStyle() const
{
    // The style is read from the top-level control, so a window's controls share one; the module's
    // default steps in when none is set. The result can be null, which callers have to test.
    NControl const* const top = topLevel != nullptr ? topLevel : this;
    if (top->style != nullptr)
        return top->style;
    return windowsModule != nullptr ? windowsModule->GetDefaultStyle() : nullptr;
}

NStyle* NControl::GetWindowStyle() const
{
    NStyle* const main = GetMainStyle();
    return main != nullptr ? main->GetStyleForWindow(*topLevel) : nullptr;
}

void NControl::SetStyle(NStyle* newStyle)
{
    if (GetWindowStyle() == newStyle)
        return;
    // Must come before the new style is set: the old one is found through GetWindowStyle and has
    // to release its own data.
    DeInitializeStyle();
    style = newStyle;
    GetWindowStyle();
    ReInitializeAfterChange();
}

void NControl::SetStyle(NControl* source)
{
    if (source == nullptr || source->topLevel->style == style)
        return;
    SetStyle(source->topLevel->style);
}

void NControl::PrepareStructuralChange()
{
    LetMouseLeave();
    if (mouseOverChild != nullptr)
        mouseOverChild->LetMouseLeave();
    focusedControl = nullptr;
    focusPath = nullptr;
}

void NControl::PrepareChangeStyle()
{
    PrepareStructuralChange();
    if (HasA(kHasSystemWindow))
        if (NWindowSystem* const system = System())
            system->PrepareChangeStyle(*this);
    DeInitializeStyle();
    SetDefaultSize();
    SetA(kMinimalSizeDetected, false);
}

void NControl::DPIChanged(double oldFactor, double newFactor)
{
    LetMouseLeave();
    if (mouseOverChild != nullptr)
        mouseOverChild->LetMouseLeave();
    focusedControl = nullptr;
    focusPath = nullptr;
    DeInitializeStyle();
    NVector2DT<int> const before = GetEffectiveSize();
    // An old factor of 0 leaves the sizes alone and avoids the division. From 1.0 to 1.5, a width
    // of 101 becomes 151, as the fraction is cut off.
    if (oldFactor != 0.0)
    {
        // Both sizes scale, so the shown size does and the expanded one is kept.
        size.x = int(size.x * newFactor / oldFactor);
        size.y = int(size.y * newFactor / oldFactor);
        if (IsCollapsed())
        {
            collapsedSize.x = int(collapsedSize.x * newFactor / oldFactor);
            collapsedSize.y = int(collapsedSize.y * newFactor / oldFactor);
        }
    }
    if (HasA(kHasSystemWindow))
        if (NWindowSystem* const system = System())
        {
            NRectT<int> const r = system->GetPositionAndSize(*this);
            position = NVector2DT<int>(r.left, r.top);
        }
    SetA(kMinimalSizeDetected, false);
    if (IsTopLevel())
        FirstInitialize();
    else if (IsVisible())
    {
        Invalidate();
        InitializeAllControls();
    }
    AfterChangeSize(before, GetEffectiveSize());
}

NFont& NControl::GetFontObject()
{
    if (NStyle* const s = GetWindowStyle())
        return s->GetFont(font, this, GetControlState());
    // Without a style, callers share this one empty font, so the reference stays valid after the
    // return.
    static NFont none;
    return none;
}

NColor NControl::GetColor(NStdColor::Enum color)
{
    if (NStyle* const s = GetWindowStyle())
        return s->GetColor(color, this, GetControlState());
    return NColor();
}

NColor NControl::GetColorizeValue() const
{
    NColor c = colorize;
    // Types after kEditor in the enumeration follow the switch for controls, the others the one
    // for panels. Switched off, the colour keeps its channels and only its alpha becomes 0.
    bool const on =
        controlType > NControlType::kEditor ? NWindowSwitches::ColorizeControls : NWindowSwitches::ColorizePanels;
    if (!on)
        c.a = 0;
    return c;
}

// Returns the type of the nearest ancestor that is a window-like container or a menu. The
// control's own type is not considered, and kWindow is the answer when no ancestor fits.
NControlType::Enum NControl::GetContainerType() const
{
    for (NControl const* a = parent; a != nullptr; a = a->parent)
    {
        NControlType::Enum const t = a->controlType;
        if ((t >= NControlType::kWindow && t <= NControlType::kEditor) || t == NControlType::kMenu)
            return t;
    }
    return NControlType::kWindow;
}

// ---- windows ----

void NControl::Close()
{
    // Closing keeps a window in its owner's list; a window destroyed meanwhile leaves it.
    for (int i = ownedWindows.GetCount() - 1; i >= 0; --i)
        if (i < ownedWindows.GetCount())
            ownedWindows[i]->Close();
    NWindowSystem* const system = System();
    // A window in DoModal only has its loop ended here, and DoModal hides it once the loop
    // returns. One shown with ShowModal has no loop and is closed directly.
    if (HasA(kModal) && HasA(kHasSystemWindow))
    {
        modalResult = NModalValue::Enum(2);
        if (HasB(kShownModally) || system == nullptr)
            CloseWindow();
        else
            system->EndModal(*this, NModalValue::Enum(2));
        return;
    }
    CloseWindow();
}

void NControl::CloseWindow()
{
    // Closing a window can run code that removes others from the list, so the index is tested
    // again on each round.
    for (int i = ownedWindows.GetCount() - 1; i >= 0; --i)
        if (i < ownedWindows.GetCount())
            ownedWindows[i]->CloseWindow();
    // A window is visible when the window system shows it, so a window closed once is
    // not hidden and reported again.
    if (HasA(kHasSystemWindow) ? !IsWindowVisible() : !IsVisible())
        return;
    Hide();
    SetB(kToBeShown, false);
    if (ownerWindow != nullptr)
        ownerWindow->Activate();
    NWindowManager* const m = NWindowManager::Get();
    // Asked after Hide, so this window no longer counts as visible; when no other is left either,
    // the window loops end.
    if (m != nullptr && m->endLoopWithLastWindow && !m->IsThereVisibleWindow())
        if (NWindowSystem* const system = m->GetWindowSystem())
            system->EndNWindows();
    ExecuteOnClose();
}

void NControl::DestroySystemWindow()
{
    if (!HasA(kHasSystemWindow))
        return;
    // Cleared first, so a call that comes back while the system takes the window apart returns at
    // once.
    SetA(kHasSystemWindow, false);
    if (NWindowManager* const m = NWindowManager::Get())
        RemoveIfPresent(m->windows, this);
    // Out of the owner's list, so the owner would no longer clear the link when it goes.
    if (ownerWindow != nullptr)
        RemoveIfPresent(ownerWindow->ownedWindows, this);
    ownerWindow = nullptr;
    if (NWindowSystem* const system = System())
        system->DestroyWindowControl(*this);
}

// Answers for the window, not for the control: a hidden control in a window on screen gives true.
bool NControl::IsWindowVisible() const
{
    NControl* const top = topLevel;
    if (top == nullptr || !top->HasA(kHasSystemWindow))
        return false;
    NWindowSystem* const system = System();
    return system != nullptr && system->IsVisible(*top);
}

// ---- focus and the mouse ----

bool NControl::IsFocusable() const
{
    if (!HasA(kTabStop) || !IsEnabled() || !HasB(kAcceptsInput))
        return false;
    if (IsVisible())
        return true;
    // Reached by controls that are not visible. They may still take the focus as long as their
    // window is not on screen, so that Show can set it before the window appears.
    NControl* const top = topLevel;
    if (!top->HasA(kHasSystemWindow))
        return true;
    NWindowSystem* const system = System();
    return system == nullptr || !system->IsVisible(*top);
}

// Tries the other controls of the ring once, in either direction. Null means that none can take
// the focus or that the chain has not been built; this control itself is not tried.
NControl* NControl::FindFocusableAlongChain(bool forward) const
{
    NControl const* const start = this;
    for (NControl* c = forward ? chainNext : chainPrevious; c != nullptr && c != start;
         c = forward ? c->chainNext : c->chainPrevious)
        if (c->IsFocusable())
            return c;
    return nullptr;
}

void NControl::FocusNextControl()
{
    if (chainNext == nullptr)
        return;
    // With no other candidate the focus returns to this control, so moving on does not leave the
    // window without one.
    if (NControl* const c = FindFocusableAlongChain(true))
        c->SetFocus();
    else
        SetFocus();
}

void NControl::FocusLastControl()
{
    if (chainPrevious == nullptr)
        return;
    if (NControl* const c = FindFocusableAlongChain(false))
        c->SetFocus();
    else
        SetFocus();
}

// ---- re-initialisation ----

void NControl::Initialize()
{
    // Before the window's first layout there is nothing to repeat; that layout will take in
    // whatever has changed until then.
    if (!topLevel->HasA(kFirstInitialized))
        return;
    if (IsTopLevel())
        FirstInitialize();
    else if (HasA(kVisible))
    {
        Invalidate();
        InitializeAllControls();
    }
}
