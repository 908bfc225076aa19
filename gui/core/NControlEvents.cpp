// Event dispatch through the control tree: the window style's first look, hover and
// capture, the focus path, each control's own processing, shortcuts, post-event
// receivers and help keys; cursors, moving and resizing windows by mouse, and drag and
// drop. Main thread.

#include <algorithm>

#include "base/core/NException.h"
#include "base/strings/NStringList.h"
#include "gui/core/NControl.h"
#include "gui/core/NControlHooks.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"

namespace
{
using E = NSystemEventParams;

NWindowSystem* System() noexcept
{
    return NWindowManager::System();
}

// The window system, when the control's window has a system window.
NWindowSystem* SystemOf(NControl const& c) noexcept
{
    // Callers take null as "no system window" and skip pointer, cursor and capture work, so every
    // use of the result needs a check.
    return c.GetTopLevel() != nullptr && c.GetTopLevel()->HasA(NControl::kHasSystemWindow) ? System() : nullptr;
}

NVector2DT<int> Minus(NVector2DT<int> a, NVector2DT<int> b) noexcept
{
    return NVector2DT<int>(a.x - b.x, a.y - b.y);
}

bool Contains(NRectT<int> const& r, NVector2DT<int> p) noexcept
{
    // All four edges count as inside: with left 0 and right 10, both x = 0 and x = 10 are hits.
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Climbs the parent links and ignores topLevel and ownerWindow. A control without a parent is its
// own answer; c must not be null.
NControl* Outermost(NControl* c) noexcept
{
    while (c->GetParent() != nullptr)
        c = c->GetParent();
    return c;
}

// The rule ControlAtPos applies to each sub-control; p in window coordinates.
bool IsHit(NControl const& c, NVector2DT<int> p, char enabledOnly)
{
    if (!c.HasA(NControl::kVisible) || c.HasA(NControl::kIgnoredByHitTest))
        return false;
    // hitRect is relative to the control, so the window point is first moved by the control's
    // origin.
    if (!Contains(c.hitRect, Minus(p, c.originInWindow)))
        return false;
    return enabledOnly == 0 || (c.IsEnabled() && c.HasB(NControl::kAcceptsInput));
}

// A point of the caption of a window the user moves by dragging (PostEvent's rule), p in
// window coordinates; never for the window's own dispatch.
bool InMovingCaption(NControl& c, NVector2DT<int> p)
{
    NControl* const top = c.GetTopLevel();
    if (top == nullptr || top == &c || !top->HasB(NControl::kMovableByDragging) ||
        top->HasB(NControl::kHostedInSystemParent))
        return false;
    NStyle* const s = top->GetWindowStyle();
    return s != nullptr && s->IsInsideControlCaption(*top, Minus(p, top->originInWindow));
}

// Anything that is not a left or right button event falls to the middle button, so callers must
// pass button events only.
int PressedBitOf(int type) noexcept
{
    switch (type)
    {
    case E::kLeftDown:
    case E::kLeftUp:
    case E::kLeftDoubleClick: return NControl::kLeftPressed;
    case E::kRightDown:
    case E::kRightUp:
    case E::kRightDoubleClick: return NControl::kRightPressed;
    default: return NControl::kMiddlePressed;
    }
}

bool IsKeyEvent(int type) noexcept
{
    return type == E::kKeyDown || type == E::kKeyUp || type == E::kCharacter;
}

bool ShowsStateChange(NControl const& c) noexcept
{
    // Controls flagged kPartOfParent do not repaint themselves for hover and press changes.
    return c.HasA(NControl::kShowsHover) && !c.HasA(NControl::kPartOfParent);
}
} // namespace

// ---- dispatch ----

bool NControl::ConsumedBySystemEventHandlers(NSystemEventParams const& event)
{
    if (OnSystemEvent.GetHandlerCount() == 0)
        return false;
    // Handlers get a copy, so they can't change the event for the rest of the dispatch. They claim
    // it by setting the copy's type to kConsumed, which is read back as soon as they have run.
    NSystemEventParams copy = event;
    NOnSystemEventParams record(this, &copy);
    OnSystemEvent.ExecuteImmediately(record);
    return copy.type == E::kConsumed;
}

// Sends an event down the tree and lets unclaimed ones climb back. Types from kKeyDown on follow
// focusPath or stay here; lower ones go to the capture child or the control under the pointer.
// Each level recurses into one child, and a nonzero result means taken: the callers above then
// skip their own processing, shortcuts and PostEvent. Positions are in window coordinates
// throughout, so they pass unchanged from parent to child.
int NControl::EventDispatcher(NSystemEventParams const& event)
{
    NStyle* const windowStyle = GetWindowStyle();
    NVector2DT<int> const p = event.GetPosition();
    int result = 0;
    // This split, like the range tests for kWheel and for the releases below, depends on the order
    // of the event type values.
    if (event.type >= E::kKeyDown)
    {
        if (windowStyle != nullptr && windowStyle->Event(*this, event))
            return 1;
        bool wentDown = false;
        if (IsKeyEvent(event.type))
        {
            // Runs before the child sees the key, so shortcuts registered for phase 1 win over the
            // focused control, and an outer control's win over an inner one's.
            if (int const r = PreEvent(focusPath, event))
                return r;
            if (topLevel->focusedControl != nullptr && focusPath != nullptr)
            {
                result = focusPath->EventDispatcher(event);
                wentDown = true;
            }
        }
        // Reached at the end of the focus path, when the window has no focused control, and for
        // events in this range that are not keys.
        if (!wentDown)
        {
            BasicEventProcessing(event);
            result = Event(event);
            BasicEventPostProcessing(event, result);
        }
    }
    else
    {
        NControl* const hit = ControlAtPos(p, 1);
        // Hover is brought up to date before the event is delivered, so enter and leave come ahead
        // of it. An event sent again, with a positive redispatchCount, leaves hover alone.
        if (event.type <= E::kWheel && event.redispatchCount <= 0)
            ActualiseCapture(p, hit);
        if (windowStyle != nullptr && windowStyle->Event(*this, event))
            return 1;
        // Handlers see most mouse events before the controls do, but a left release only after
        // normal processing, further below. Clicks have then been handled and a consuming handler
        // can't suppress them.
        if (event.type != E::kLeftUp && ConsumedBySystemEventHandlers(event))
            return 1;
        result = PreEvent(hit, event);
        if (result == 0)
        {
            bool subControlInvolved = false;
            bool ownProcessing = true;
            if (captureChild != nullptr)
            {
                // While a child holds the capture it gets the event wherever the pointer is, and
                // this control does no processing of its own even if the child returns 0.
                result = captureChild->EventDispatcher(event);
                ownProcessing = false;
            }
            else if (hit != nullptr && hit->HasA(kVisible) && hit->HasB(kAcceptsInput) &&
                     !(parent != nullptr && parent->captureChild == this))
            {
                // Not reached when this control itself holds the capture, that is, when the
                // parent's captureChild is this control: the event then stays here although a
                // child may lie under the pointer.
                subControlInvolved = true;
                result = hit->EventDispatcher(event);
                // A child that returns 0 hands the event back, and this control processes it as
                // its own.
                ownProcessing = result == 0;
            }
            if (ownProcessing)
            {
                NWindowManager* const manager = NWindowManager::Get();
                bool const dragging = manager != nullptr && manager->dragSource != nullptr;
                bool const release = event.type >= E::kLeftUp && event.type <= E::kMiddleUp;
                if (event.type == E::kLeftUp && dragging)
                {
                    // A left release during a drag becomes a drop on this control instead of a
                    // click. The result of 1 keeps the parents from handling the same release.
                    FinishDragDrop(event);
                    result = 1;
                }
                else if (!release || HasA(PressedBitOf(event.type)))
                {
                    // The answer is not used here; UpdateCursor asks again to choose the drag
                    // cursor. A release without the matching pressed bit never gets into this
                    // branch, so pressing elsewhere and releasing here gives no click.
                    if (event.type == E::kMouseMove && dragging)
                        CanDrop(*manager->dragSource, manager->dragText, Minus(p, originInWindow));
                    if (!HasA(kIgnoredByHitTest))
                    {
                        NSystemEventParams withButtons = event;
                        // Buttons pressed on this control are added to the flags as 1 for left, 2
                        // for middle and 4 for right: left and right together add 5.
                        withButtons.flags |= uint8_t((HasA(kLeftPressed) ? 1 : 0) | (HasA(kRightPressed) ? 4 : 0) |
                                                     (HasA(kMiddlePressed) ? 2 : 0));
                        result = PerformEvent(withButtons, 0);
                    }
                }
                // Only the innermost control reached sets the cursor; a parent that gets the event
                // back from a child would otherwise overwrite the child's choice.
                if (!subControlInvolved && !HasA(kIgnoredByHitTest))
                    UpdateCursor(Minus(p, originInWindow));
            }
        }
        if (event.type == E::kLeftUp && ConsumedBySystemEventHandlers(event))
            return 1;
    }

    // On the way back up: shortcuts, the window's post-event receivers, help keys.
    if (result == 0)
    {
        // Phase 0 shortcuts are tried here, innermost control first, because the recursion into
        // the child has already returned. Phase 1 shortcuts were tried in PreEvent, outermost
        // first.
        uint8_t const modifiers = event.flags & NKeyboardShortcut::kModifierMask;
        if (event.type == E::kKeyUp)
            result = NMatchesKeyboardShortcut(OnKeyboardShortcut, event.key, modifiers, 0) ? 1 : 0;
        else if (event.type == E::kKeyDown)
        {
            NOnKeyboardShortcutParams record;
            record.control = this;
            record.key = event.key;
            record.modifiers = modifiers;
            record.position = p;
            record.phase = 0;
            result = OnKeyboardShortcut.Execute(NEventProcessor::Global, record) ? 1 : 0;
        }
    }
    if (result == 0 && IsTopLevel())
    {
        // The modal buttons get the unclaimed event before the window, and the first nonzero
        // result ends the loop. PostEvent can then start a move or resize with a press nobody
        // took.
        for (int i = 0; i < modalButtons.GetCount() && result == 0; ++i)
            result = modalButtons[i]->PostEvent(event);
        if (result == 0)
            result = PostEvent(event);
    }
    if (result == 0 && IsTopLevel() && HasA(kHelpKeys) && event.type == E::kKeyDown &&
        (event.key == 300 || (event.key == 72 && (event.flags & NSystemEvent::kCommand) != 0)))
    {
        // The 0 includes disabled controls, so help also works on them. The control under the
        // pointer is used, not the focused one, and result stays 0.
        NControl* const target = ControlDirectlyAtPos(p, 0);
        if (NWindowsModuleCore* const module = Outermost(this)->windowsModule)
            module->DoHelp(*target, 0);
    }
    if (!HasA(kFrameControl))
    {
        // Right and middle presses stop at the first control on the way up that is not a frame
        // control, whether or not it did something with them.
        if (event.type == E::kRightDown || event.type == E::kMiddleDown)
            return 1;
        // A window that moves by its caption only claims the left presses of its controls,
        // except a press in the caption that none took (on the style's caption panel, which
        // lies over the whole caption): that one goes on to the window's PostEvent, which
        // starts the move, as a press on the bare caption would.
        if (event.type == E::kLeftDown && topLevel->HasB(kMoveInCaptionOnly) && !(result == 0 && InMovingCaption(*this, p)))
            return 1;
    }
    return result;
}

int NControl::ResendEvent(NControl& target, NSystemEventParams event)
{
    // event is a by-value parameter, so the new position does not show in the caller's event.
    // Events that are not of mouse kind go on unchanged.
    if (event.IsMouseKind())
    {
        NControl const* const fromTop = topLevel;
        NControl const* const toTop = target.topLevel;
        event.SetPosition(
            Minus(event.GetPosition() + originInWindow + fromTop->position, target.originInWindow + toTop->position));
    }
    return target.EventDispatcher(event);
}

// Runs one event on this control alone, without looking for a child. With toTopLevel nonzero, an
// event nobody took is dispatched afresh from the window down; a top-level window skips that, as
// it would dispatch to itself.
int NControl::PerformEvent(NSystemEventParams const& event, char toTopLevel)
{
    // The order matters: the pressed bits are set before Event and cleared after it, so Event sees
    // the button as pressed during both the press and the release.
    BasicEventProcessing(event);
    int result = Event(event);
    BasicEventPostProcessing(event, result);
    if (toTopLevel != 0 && result == 0 && !IsTopLevel())
        result = topLevel->EventDispatcher(event);
    return result;
}

// Keeps the state that goes with an event before Event sees it: focus, capture, pressed bits and
// the active flag. Cases that break end in a repaint if the control shows its state; those that
// return have done their own.
void NControl::BasicEventProcessing(NSystemEventParams const& event)
{
    NVector2DT<int> const local = Minus(event.GetPosition(), originInWindow);
    switch (event.type)
    {
    case E::kLeftDown:
        // A press that is sent again neither moves the focus nor takes the capture a second time.
        if (event.redispatchCount == 0)
            SetFocus();
        if (HasA(kLeftPressEvent) && Contains(clickRect, local))
            OnLeftPress.Execute(NEventProcessor::Global, NOnClickParams(this, local));
        if (event.redispatchCount == 0 && !HasB(kLeftPressTakesNoCapture))
            SetCapture();
        // Set after SetFocus, because for a top-level window that goes through Activate and
        // LetMouseLeave, whose leave event clears the pressed bits.
        SetA(kLeftPressed, true);
        break;
    case E::kRightDown:
    case E::kMiddleDown:
        SetFocus();
        // Unlike SetCapture, this leaves the control's own captureChild as it is.
        SetCapturePath();
        SetA(PressedBitOf(event.type), true);
        break;
    case E::kLeftDoubleClick:
        if (event.redispatchCount == 0)
            SetCapturePath();
        SetA(kLeftPressed, true);
        break;
    case E::kRightDoubleClick:
    case E::kMiddleDoubleClick:
        SetCapturePath();
        SetA(PressedBitOf(event.type), true);
        break;
    case E::kMouseEnter: break;
    case E::kFocusReceived:
    case E::kFocusLost:
        if (!HasA(kPartOfParent))
            Invalidate();
        return;
    case E::kActivationChanged:
        // The low byte of extraPointer tells the direction: 0 for losing activation, anything else
        // for gaining it.
        if ((event.extraPointer & 0xFF) == 0)
        {
            // The focused control is told that the focus is lost, but focusedControl stays set, so
            // the window still knows it when it becomes active again.
            if (NControl* const focused = topLevel->focusedControl)
            {
                NSystemEventParams lost;
                lost.control = focused;
                lost.type = E::kFocusLost;
                focused->Event(lost);
            }
            SetA(kActive, false);
            Invalidate();
        }
        else
        {
            // Set before UpdateCursor, which can fall back to the plain arrow while the window's
            // kActive is off.
            SetA(kActive, true);
            UpdateCursor();
            Invalidate();
        }
        return;
    default: return;
    }
    if (ShowsStateChange(*this))
        Invalidate();
}

// Undoes the press state after Event and then runs the click handlers. It does so whatever Event
// returned, as the result parameter is unnamed and unused.
void NControl::BasicEventPostProcessing(NSystemEventParams const& event, int)
{
    NVector2DT<int> const local = Minus(event.GetPosition(), originInWindow);
    NOnClickParams const click(this, local);
    switch (event.type)
    {
    case E::kLeftUp:
    case E::kRightUp:
    case E::kMiddleUp:
        // Press and capture are given up before the handlers run, so a click handler finds the
        // button already released.
        SetA(PressedBitOf(event.type), false);
        ClearCapturePath();
        if (ShowsStateChange(*this))
            Invalidate();
        // The release must lie in clickRect too: dragging off the control before letting go
        // cancels the click.
        if (Contains(clickRect, local))
        {
            auto& clicked = event.type == E::kLeftUp    ? OnLeftClick
                            : event.type == E::kRightUp ? OnRightClick
                                                        : OnMiddleClick;
            clicked.Execute(NEventProcessor::Global, click);
        }
        break;
    case E::kLeftDoubleClick:
    case E::kRightDoubleClick:
    case E::kMiddleDoubleClick:
        // Fires on the second press, not on its release. For the left button, say, the press also
        // set kLeftPressed, so the release that follows gives an ordinary click as well.
        if (Contains(clickRect, local))
        {
            auto& clicked = event.type == E::kLeftDoubleClick    ? OnLeftDoubleClick
                            : event.type == E::kRightDoubleClick ? OnRightDoubleClick
                                                                 : OnMiddleDoubleClick;
            clicked.Execute(NEventProcessor::Global, click);
        }
        break;
    case E::kMouseLeave:
        // Forgets the buttons when the pointer leaves, so a later release over this control is not
        // taken for the end of its press.
        SetA(kLeftPressed, false);
        SetA(kMiddlePressed, false);
        SetA(kRightPressed, false);
        if (ShowsStateChange(*this))
            Invalidate();
        break;
    default: break;
    }
}

// ---- default handlers ----

int NControl::PreEvent(NControl*, NSystemEventParams const& event)
{
    NVector2DT<int> const p = event.GetPosition();
    switch (event.type)
    {
    case E::kLeftDown:
    case E::kRightDown:
    case E::kMiddleDown:
        // A new press of any button ends a pending drag by forgetting its source; AfterDragDrop is
        // not called for it.
        if (NWindowManager* const m = NWindowManager::Get())
            m->dragSource = nullptr;
        return 0;
    case E::kLeftUp:
        // A running move or resize ends before any child sees the release. Event is still called,
        // and the 1 stops the dispatch.
        if (IsTopLevel() && FinishResizeMove(p) != 0)
        {
            Event(event);
            return 1;
        }
        return 0;
    case E::kMouseMove:
        if (IsTopLevel() && ProcessMouseMoveForResizeMove(p) != 0)
        {
            Event(event);
            return 1;
        }
        return 0;
    case E::kKeyDown:
    {
        UpdateCursor();
        NOnKeyboardShortcutParams record;
        record.control = this;
        record.key = event.key;
        record.modifiers = event.flags;
        record.position = p;
        // Phase 1 marks the pass on the way down, ahead of the focused control; EventDispatcher
        // repeats the search with phase 0 on the way back.
        record.phase = 1;
        return OnKeyboardShortcut.Execute(NEventProcessor::Global, record) ? 1 : 0;
    }
    case E::kKeyUp:
        UpdateCursor();
        return NMatchesKeyboardShortcut(OnKeyboardShortcut, event.key, event.flags, 1) ? 1 : 0;
    default: return 0;
    }
}

// Default behaviour for events a control does not handle itself: keyboard navigation, Escape, the
// help menu and passing on activation changes. It returns 1 for what it used, which ends the climb
// to the parents.
int NControl::Event(NSystemEventParams const& event)
{
    constexpr int kTab = 9, kEscape = 27, kLeft = 28, kRight = 29, kUp = 30, kDown = 31;
    switch (event.type)
    {
    case E::kKeyDown:
        switch (event.key)
        {
        case kTab:
            if ((event.flags & NSystemEvent::kShift) != 0)
                FocusLastControl();
            else
                FocusNextControl();
            return 1;
        case kLeft:
        case kUp: FocusLastControl(); return 1;
        case kRight:
        case kDown: FocusNextControl(); return 1;
        case kEscape:
        {
            NWindowManager* const m = NWindowManager::Get();
            // Escape during a drag only cancels the drag. The window stays open, and a second
            // Escape can close it.
            if (m != nullptr && m->dragSource != nullptr)
            {
                m->dragSource = nullptr;
                AfterDragDrop(*this, m->dragText, NVector2DT<int>(), 0);
                return 1;
            }
            if (!topLevel->HasA(kCloseOnEscape))
                return 0;
            // The key counts as used even when CanClose refuses, so Escape does not go on to other
            // handlers.
            if (topLevel->CanClose() != 0)
                topLevel->Close();
            return 1;
        }
        default: return 0;
        }
    case E::kKeyUp:
        // Claims the releases of the keys whose presses are used above, so no parent sees a
        // release without its press.
        switch (event.key)
        {
        case kTab:
        case kLeft:
        case kRight:
        case kUp:
        case kDown: return 1;
        case kEscape: return topLevel->HasA(kCloseOnEscape) ? 1 : 0;
        default: return 0;
        }
    case E::kRightUp:
        // The help menu steps back when the control has a right-click handler, and it needs a help
        // text. Top-level windows don't offer it.
        if (!IsTopLevel() && helpMessage.GetLength() > 0 && OnRightClick.GetHandlerCount() == 0)
        {
            NControlMenuItem item;
            item.text = NStringT<60>("Help");
            item.secondText = NStringT<60>("Displays information about the control.");
            item.icon = NStdIcon::kHelp;
            item.identifier = 2;
            if (NControlHooks::RunPopupMenu(*this, Minus(event.GetPosition(), originInWindow), item))
                if (NWindowsModuleCore* const module = Outermost(this)->windowsModule)
                    module->DoHelp(*this, 0);
            return 1;
        }
        return 0;
    case E::kActivationChanged:
        // Without the GetModalChild test, a modal window would cancel itself as soon as it opened
        // a modal window of its own and lost activation to it.
        if ((event.extraPointer & 0xFF) == 0 && IsTopLevel() && HasB(kCloseModalOnDeactivation) && HasA(kModal) &&
            GetModalChild() == nullptr)
            EndModal(NModalValue::kCancel);
        // Each child's Event passes the change on in turn, so it reaches the subtree unless an
        // override stops it. Children skip BasicEventProcessing, hence their kActive is not
        // touched. The count is read on each pass because a handler may change the list.
        for (int i = 0; i < subControls.GetCount(); ++i)
            subControls[i]->Event(event);
        return 0;
    default: return 0;
    }
}

// Last stop for a left press that nothing in the window claimed. Resizing is tried before moving,
// so a press on the border zone resizes even where it overlaps the caption.
int NControl::PostEvent(NSystemEventParams const& event)
{
    if (!IsTopLevel())
        return 0;
    NVector2DT<int> const p = Minus(event.GetPosition(), originInWindow);
    if (event.type != E::kLeftDown)
        return 0;
    if (!IsCollapsed() && IsResizable(0))
    {
        int const sides = IsResizePoint(p);
        if (sides != 0)
        {
            // The side mask, 1 left, 2 right, 4 top and 8 bottom, is handed over as a character
            // set: 10 means the bottom right corner.
            StartResize(p, NSet<char>(char(sides)));
            return 1;
        }
    }
    if (!HasB(kMovableByDragging) || HasB(kHostedInSystemParent))
        return 0;
    if (HasB(kMoveInCaptionOnly))
    {
        NStyle* const s = GetWindowStyle();
        if (s == nullptr || !s->IsInsideControlCaption(*this, p))
            return 0;
    }
    // Drops the capture taken by the press itself; StartMove takes a new one if the window has to
    // follow the pointer on its own.
    ClearCapturePath();
    StartMove(p);
    return 1;
}

char NControl::CanClose()
{
    // Without this flag the window closes with no question asked.
    if (!HasA(kAskBeforeClose))
        return 1;
    return NControlHooks::AskYesNo(*this, NStringT<60>("Are you sure you want to close the application?")) ? 1 : 0;
}

// ---- hit testing ----

NControl* NControl::ControlAtPos(NVector2DT<int> const& p, char enabledOnly)
{
    for (NControl* child : subControls)
        if (IsHit(*child, p, enabledOnly))
            return child;
    return nullptr;
}

// Descends until no child is hit. The result is never null: where no child lies under p it is this
// control itself, even if p is outside it.
NControl* NControl::ControlDirectlyAtPos(NVector2DT<int> const& p, char enabledOnly)
{
    NControl* c = this;
    while (NControl* const next = c->ControlAtPos(p, enabledOnly))
        c = next;
    return c;
}

NControl* NControl::NextControlAtPos(NVector2DT<int> const& p, char enabledOnly)
{
    if (parent == nullptr)
        return nullptr;
    NControlPointerList const& siblings = parent->subControls;
    bool after = false;
    for (NControl* sibling : siblings)
    {
        // Tested before after is updated, so the control never finds itself: among siblings A, B
        // and C, a call on B tests C alone.
        if (after && IsHit(*sibling, p, enabledOnly))
            return sibling;
        after = after || sibling == this;
    }
    return nullptr;
}

// ---- capture and hover ----

void NControl::SetCapturePath()
{
    for (NControl* c = this; c->parent != nullptr; c = c->parent)
    {
        NControl* const a = c->parent;
        a->captureChild = c;
        if (a->mouseOverChild != c)
        {
            // The former child must leave before the pointer is replaced, because LetMouseLeave
            // reads and resets the parent's mouseOverChild.
            if (NControl* const former = a->mouseOverChild)
                former->LetMouseLeave();
            a->mouseOverChild = c;
        }
    }
    NControl* const outer = Outermost(this);
    if (outer->HasA(kHasSystemWindow))
        if (NWindowSystem* const system = System())
            system->SetMouseCapture(*outer, 1);
}

void NControl::SetCapture()
{
    // With no capture child of its own and the parent pointing here, the dispatcher keeps events
    // at this control instead of passing them to a child.
    captureChild = nullptr;
    SetCapturePath();
}

void NControl::ActualiseCapture(NVector2DT<int> const& p, NControl* hit)
{
    // Hover stays frozen while a child or this control has the capture or the window is being
    // moved or resized; otherwise dragging across other controls would light them up.
    if (captureChild != nullptr || HasB(kResizeOrMoveRunning) || (parent != nullptr && parent->captureChild == this))
        return;
    if (hit == nullptr)
        hit = ControlAtPos(p, 1);
    if (mouseOverChild != hit)
    {
        // Only the leave is sent here. The new child sends its own enter when the dispatch reaches
        // it and its ActualiseCapture finds kMouseInside unset.
        if (NControl* const former = mouseOverChild)
            former->LetMouseLeave();
        mouseOverChild = hit;
    }
    NWindowSystem* const system = SystemOf(*this);
    // A window system that reports enter and leave itself is believed without testing the
    // rectangle.
    bool const tracked = system != nullptr && (system->GetCapabilities() & NWindowSystem::kTracksEnterLeave) != 0;
    if (tracked || Contains(hitRect, Minus(p, originInWindow)))
    {
        if (!HasB(kMouseInside))
            LetMouseEnter();
    }
    else if (HasB(kMouseInside))
        LetMouseLeave();
}

// Marks the pointer as inside before the event goes out, so handlers already see the new state.
// PerformEvent gets 0, as an enter concerns this control alone.
void NControl::LetMouseEnter()
{
    SetB(kMouseInside, true);
    if (parent != nullptr)
        parent->mouseOverChild = this;
    NWindowSystem* const system = SystemOf(*this);
    NSystemEventParams enter;
    enter.control = this;
    enter.type = E::kMouseEnter;
    if (system != nullptr)
    {
        enter.SetPosition(system->GetWindowMouseCursorPos(*topLevel));
        enter.flags = uint8_t(system->GetButtons());
    }
    PerformEvent(enter, 0);
    if (IsTopLevel() && system != nullptr)
        system->ProcessMouseEnterLeave(*this, 1);
}

// Ends hover for the whole branch, innermost control first. kMouseInside is not tested, so the
// leave event also goes to a control the pointer was not in; callers that mind must test it.
void NControl::LetMouseLeave()
{
    NWindowSystem* const system = SystemOf(*this);
    if (IsTopLevel() && system != nullptr)
        system->ProcessMouseEnterLeave(*this, 0);
    if (mouseOverChild != nullptr)
    {
        NControl* const child = mouseOverChild;
        // Cleared before the call, so the child finds its parent already pointing elsewhere and
        // nothing is reset twice.
        mouseOverChild = nullptr;
        child->LetMouseLeave();
    }
    SetB(kMouseInside, false);
    captureChild = nullptr;
    if (parent != nullptr && parent->mouseOverChild == this)
        parent->mouseOverChild = nullptr;
    NSystemEventParams leave;
    leave.control = this;
    leave.type = E::kMouseLeave;
    if (system != nullptr)
    {
        leave.SetPosition(system->GetWindowMouseCursorPos(*topLevel));
        leave.flags = uint8_t(system->GetButtons());
    }
    PerformEvent(leave, 0);
}

// ---- focus and activation ----

void NControl::SetFocus()
{
    NControl* const top = topLevel;
    if (IsTopLevel())
    {
        Activate();
        if (top->focusedControl == this)
            return;
    }
    if (top->focusedControl == this || !IsFocusable())
        return;
    NControl* const former = top->focusedControl;
    // The new owner is recorded before the old one is told, so a kFocusLost handler that asks for
    // the focus sees the new control.
    top->focusedControl = this;
    // The path ends here: keys stop at this control even if a child of it had the focus before.
    // The loop then points each ancestor at this branch.
    focusPath = nullptr;
    for (NControl* c = this; c->parent != nullptr; c = c->parent)
        c->parent->focusPath = c;
    if (former != nullptr)
    {
        NSystemEventParams lost;
        lost.control = former;
        lost.type = E::kFocusLost;
        former->EventDispatcher(lost);
    }
    NSystemEventParams received;
    received.control = this;
    received.type = E::kFocusReceived;
    EventDispatcher(received);
}

// Directly owned windows come first; only if none of them is modal and visible are their own
// windows searched.
NControl* NControl::GetModalChild() const
{
    for (NControl* w : ownedWindows)
        if (w->HasA(kModal) && w->IsVisible())
            return w;
    for (NControl* w : ownedWindows)
        if (NControl* const m = w->GetModalChild())
            return m;
    return nullptr;
}

// Finds the modal window that really takes input. If the main window owns modal A and A owns modal
// B, a call from the main window or from A gives B, and a call from B gives null.
NControl* NControl::GetDeepestModalChildOfChain() const
{
    NControl const* start = topLevel;
    if (!start->HasA(kModal))
    {
        for (NControl const* o = start->ownerWindow; o != nullptr; o = o->ownerWindow)
            if (o->HasA(kModal))
            {
                start = o;
                break;
            }
    }
    NControl* deepest = nullptr;
    for (NControl* m = start->GetModalChild(); m != nullptr; m = m->GetModalChild())
        deepest = m;
    return deepest;
}

// Brings the window to the front unless another has precedence: first the module's
// windowToStayActive, then the deepest modal window. In both cases that window is activated
// instead and this one is not marked active.
void NControl::Activate()
{
    NControl* const top = topLevel;
    if (!top->HasA(kHasSystemWindow))
        return;
    NWindowSystem* const system = System();
    if (NControl* const owner = top->ownerWindow)
    {
        NSystemEventParams deactivated;
        deactivated.control = owner;
        deactivated.type = E::kActivationChanged;
        deactivated.extraPointer = 0;
        deactivated.extraValue = uint64_t(reinterpret_cast<uintptr_t>(top));
        // The owner is told first. The 0 in extraPointer marks the loss of activation, and
        // extraValue carries the window taking over.
        owner->EventDispatcher(deactivated);
        owner->LetMouseLeave();
    }
    LetMouseLeave();
    NWindowsModuleCore* const module = Outermost(top)->windowsModule;
    if (module != nullptr && module->windowToStayActive != nullptr && module->windowToStayActive != top)
    {
        if (system != nullptr)
            system->Activate(*module->windowToStayActive);
        return;
    }
    NControl* const modal = GetDeepestModalChildOfChain();
    if (modal != nullptr && modal != top)
    {
        if (system != nullptr)
            system->Activate(*modal);
        return;
    }
    if (system != nullptr)
        system->Activate(*top);
    NSystemEventParams activated;
    activated.control = top;
    activated.type = E::kWindowActivated;
    activated.extraValue = 1;
    // Calls Event directly, so neither the dispatcher nor the basic processing runs; kActive is
    // therefore set by hand.
    top->Event(activated);
    top->SetA(kActive, true);
}

void NControl::EndModal(NModalValue::Enum result)
{
    if (!HasA(kHasSystemWindow))
        return;
    NWindowSystem* const system = System();
    // A window that is not modal, or is shown with kShownModally, has no system modal loop to end
    // here. Its result is stored before CloseWindow so that it is there while closing.
    if (!HasA(kModal) || HasB(kShownModally) || system == nullptr)
    {
        modalResult = result;
        CloseWindow();
    }
    else
        system->EndModal(*this, result);
}

// ---- cursors and the pointer ----

int NControl::GetCursor(NVector2DT<int> p, NCursor** cursor)
{
    if (IsTopLevel())
    {
        int const sides = IsResizePoint(p);
        // Bits 1 and 2 are left and right, 4 and 8 top and bottom. Sides 10 is bottom right and
        // gives the diagonal case, kSize.
        bool const horizontal = (sides & 3) != 0;
        bool const vertical = (sides & 12) != 0;
        if (horizontal && vertical)
            return NStdCursor::kSize;
        if (horizontal)
            return NStdCursor::kArrowlr;
        if (vertical)
            return NStdCursor::kArrowud;
        return NStdCursor::kArrow;
    }
    if (HasA(kLeftPressEvent))
        return NStdCursor::kLink;
    // The point is converted through window coordinates: x = 3 in a control at 50 is x = 13 in a
    // parent at 40.
    if (HasA(kPartOfParent) && parent != nullptr)
        return parent->GetCursor(Minus(p + originInWindow, parent->originInWindow), cursor);
    return NStdCursor::kArrow;
}

void NControl::UpdateCursor(NVector2DT<int> const& local)
{
    NWindowSystem* const system = SystemOf(*this);
    NWindowManager* const manager = NWindowManager::Get();
    if (system == nullptr || manager == nullptr)
        return;
    NControl* const top = topLevel;
    NCursor* cursor = nullptr;
    int shape = 0;
    // The style's cursor comes in the state of the control that chose it.
    NControl* decider = this;
    // Order of precedence: a running drag, the manager's fixed cursor, the arrow of an inactive
    // window, and last the control's own choice.
    if (manager->dragSource != nullptr)
        shape = CanDrop(*manager->dragSource, manager->dragText, local) != 0 ? NStdCursor::kUnnamed14
                                                                             : NStdCursor::kUnnamed15;
    else if (manager->cursor >= 0)
        shape = manager->cursor;
    else if (!top->HasA(kActive) && (NWindowSwitches::EnablePluginKeyboardInput != 0 || !top->HasB(kWindowOption)))
        shape = NStdCursor::kArrow;
    else
    {
        NControl* c = this;
        NVector2DT<int> q = local;
        shape = c->GetCursor(q, &cursor);
        // Goes from sibling to sibling while the answer is "none here", converting the point for
        // each. If the siblings run out, the arrow is used.
        while (shape == -1 && cursor == nullptr)
        {
            NVector2DT<int> const inWindow = q + c->originInWindow;
            NControl* const beneath = c->NextControlAtPos(inWindow, 1);
            if (beneath == nullptr)
                break;
            c = beneath;
            q = Minus(inWindow, c->originInWindow);
            shape = c->GetCursor(q, &cursor);
        }
        decider = c;
        if (cursor == nullptr && shape < 0)
            shape = NStdCursor::kArrow;
    }
    if (cursor == nullptr)
    {
        NStyle* const s = GetWindowStyle();
        if (s == nullptr)
            return;
        // A shape is turned into a cursor by the style; without a style the current cursor stays.
        cursor = &s->GetCursor(NStdCursor::Enum(shape), decider, decider->GetControlState());
    }
    system->SetMouseCursor(*top, *cursor, NStdCursor::Enum(shape));
}

// Works from the real pointer position and hands over to the innermost enabled control there, for
// changes that come without a mouse event.
void NControl::UpdateCursor()
{
    NWindowSystem* const system = SystemOf(*this);
    if (system == nullptr)
        return;
    NVector2DT<int> const p = system->GetWindowMouseCursorPos(*topLevel);
    if (Contains(hitRect, Minus(p, originInWindow)))
    {
        NControl* c = this;
        while (NControl* const next = c->ControlAtPos(p, 1))
            c = next;
        c->UpdateCursor(Minus(p, c->originInWindow));
        return;
    }
    // During a resize the pointer can run outside the window, and the resize shape must stay.
    if (resizingSides != 0)
    {
        bool const horizontal = (resizingSides & 3) != 0;
        bool const vertical = (resizingSides & 12) != 0;
        NStdCursor::Enum const shape = horizontal && vertical ? NStdCursor::kSize
                                       : vertical             ? NStdCursor::kArrowud
                                                              : NStdCursor::kArrowlr;
        if (NStyle* const s = GetWindowStyle())
            system->SetMouseCursor(*topLevel, s->GetCursor(shape, this, GetControlState()), shape);
        return;
    }
    system->SetDefaultMouseCursor(*topLevel);
}

NVector2DT<int> NControl::GetGlobalCursorPos() const
{
    NWindowSystem* const system = SystemOf(*this);
    return system != nullptr ? system->GetMouseCursorPos() : NVector2DT<int>();
}

NVector2DT<int> NControl::GetLocalCursorPos() const
{
    NWindowSystem* const system = SystemOf(*this);
    return system != nullptr ? Minus(system->GetWindowMouseCursorPos(*topLevel), originInWindow) : NVector2DT<int>();
}

// Returns the position the pointer ends up at, relative to the control: p if it was moved,
// otherwise current. Callers can go on with the result without asking whether the move was
// allowed.
NVector2DT<int> NControl::SetCursorPos(NVector2DT<int> p, NVector2DT<int> const& current, char keep)
{
    NWindowManager* const manager = NWindowManager::Get();
    NWindowSystem* const system = SystemOf(*this);
    if (manager == nullptr || system == nullptr || NWindowSwitches::EnableTabletMode != 0 ||
        NWindowSwitches::ForceEnableTabletMode != 0 || keep != 0)
        return current;
    if (!system->SetWindowMouseCursorPos(*topLevel, p + originInWindow))
        return current;
    return p;
}

// ---- windows moved and resized by the mouse ----

bool NControl::IsResizable(char both)
{
    if (IsCollapsed())
        return false;
    // both nonzero asks for the two directions together, 0 for at least one.
    if (both != 0)
        return HasB(kResizableX) && HasB(kResizableY);
    return HasB(kResizableX) || HasB(kResizableY);
}

// Returns the sides a press at p would drag, 0 for none. p is relative to the window.
int NControl::IsResizePoint(NVector2DT<int> const& p)
{
    bool const horizontal = HasB(kResizableX);
    bool const vertical = HasB(kResizableY);
    if (IsCollapsed() || (!horizontal && !vertical))
        return 0;
    if (NWindowSystem* const system = SystemOf(*this))
        if (system->IsMaximized(*this))
            return 0;
    // An enabled control reaching into the border keeps its presses; a disabled one does not
    // prevent resizing.
    if (ControlAtPos(p + originInWindow, 1) != nullptr)
        return 0;
    NVector2DT<int> const s = GetEffectiveSize();
    int const dx = std::min(p.x, s.x - p.x);
    int const dy = std::min(p.y, s.y - p.y);
    int border = GetCurrentResizingBorderSize();
    if (NStyle* const st = GetWindowStyle())
        border = st->ConvertStandardX(border);
    // Near a corner the whole border counts, along an edge a quarter of it. With border 16 in a
    // 200 by 100 window, (5, 10) gives left and top, 5, but (5, 50) has a zone of 4 and gives 0.
    int const zone = border >= dx && border >= dy ? border : border / 4;
    bool const hosted = HasB(kHostedInSystemParent);
    int sides = 0;
    if (horizontal)
    {
        // Right is tested before left, so a very narrow window resizes on the right. A window
        // hosted in a system parent has only its right and bottom borders.
        if (p.x > s.x - zone)
            sides |= 2;
        else if (p.x < zone && !hosted)
            sides |= 1;
    }
    if (vertical)
    {
        if (p.y > s.y - zone)
            sides |= 8;
        else if (p.y < zone && !hosted)
            sides |= 4;
    }
    return sides;
}

void NControl::StartMove(NVector2DT<int> p)
{
    NWindowSystem* const system = SystemOf(*this);
    if (system != nullptr)
    {
        // A maximized window is not moved.
        if (system->IsMaximized(*this))
            return;
        NRectT<int> const placed = system->GetPositionAndSize(*this);
        // The system may have placed the window elsewhere, so the stored position is refreshed
        // before the move.
        position = NVector2DT<int>(placed.left, placed.top);
        // If the system does the moving itself, none of the state below may be set, or mouse moves
        // would shift the window as well.
        if (system->StartWindowMoving(*this))
            return;
    }
    // During a move the first two entries hold the grabbed point inside the window, not a
    // rectangle.
    resizeRect[0] = p.x;
    resizeRect[1] = p.y;
    SetB(kResizeOrMoveRunning, true);
    SetB(kMoveRunning, true);
    SetCapture();
}

int NControl::ProcessMouseMoveForResizeMove(NVector2DT<int> p)
{
    NWindowSystem* const system = SystemOf(*this);
    if (HasB(kMoveRunning))
    {
        // Keeps the grabbed point under the pointer: grabbed at (30, 10) with the pointer at (530,
        // 210) on screen, the window goes to (500, 200).
        NVector2DT<int> const moved = Minus(GetGlobalCursorPos(), NVector2DT<int>(resizeRect[0], resizeRect[1]));
        position = moved;
        if (system != nullptr)
            system->SetPosition(*this, moved);
        return 1;
    }
    if (resizingSides == 0)
        return 0;
    // No window system counts as live, which is why system can be used unchecked after this
    // branch.
    bool const live = system == nullptr || (system->GetCapabilities() & NWindowSystem::kResizesLive) != 0;
    if (live)
    {
        ActualiseResizingPos(p);
        ApplyResizeRect();
        return 1;
    }
    // The outline is drawn with 0 at its old numbers before they change, then with 1 at the new
    // ones. Changing resizeRect first would lose the place of the old outline.
    system->DrawResizeRect(*this, resizeRect[0], resizeRect[1], resizeRect[2], resizeRect[3], 0);
    ActualiseResizingPos(p);
    // ModifyResize has the last word on the size; entries 2 and 3 are width and height.
    NVector2DT<int> const s = ModifyResize(NVector2DT<int>(resizeRect[2], resizeRect[3]));
    resizeRect[2] = s.x;
    resizeRect[3] = s.y;
    system->DrawResizeRect(*this, resizeRect[0], resizeRect[1], resizeRect[2], resizeRect[3], 1);
    return 1;
}

// Returns 1 if a move or resize was running. A move has nothing left to apply, as each mouse move
// already placed the window.
int NControl::FinishResizeMove(NVector2DT<int>)
{
    if (HasB(kMoveRunning))
    {
        SetB(kResizeOrMoveRunning, false);
        SetB(kMoveRunning, false);
        ClearCapturePath();
        return 1;
    }
    if (resizingSides == 0)
        return 0;
    NWindowSystem* const system = SystemOf(*this);
    bool const live = system == nullptr || (system->GetCapabilities() & NWindowSystem::kResizesLive) != 0;
    if (!live)
        system->DrawResizeRect(*this, resizeRect[0], resizeRect[1], resizeRect[2], resizeRect[3], 0);
    // The rectangle holds the window's own place and size from the press on, so a
    // release without a move keeps the window as it was.
    ApplyResizeRect();
    Invalidate();
    if (HasA(kFirstInitialized) && system != nullptr)
    {
        PerformInvalidate();
        system->Update(*this);
    }
    // Reset after the rectangle has been applied and drawn for the last time; from here on mouse
    // moves are ordinary again.
    resizingSides = 0;
    for (int& v : resizeRect)
        v = 0;
    SetB(kResizeOrMoveRunning, false);
    ClearCapturePath();
    return 1;
}

// ---- drag and drop ----

void NControl::StartDragDrop(NStringT<60> const& text)
{
    NWindowManager* const manager = NWindowManager::Get();
    if (manager == nullptr)
        return;
    manager->dragText = text;
    // A non-null dragSource is what marks a drag as running for the dispatcher, the cursor and
    // Escape.
    manager->dragSource = this;
    try
    {
        // With the capture held, the source would go on getting all mouse events; released, they
        // reach the control under the pointer, which can then answer CanDrop.
        ClearCapturePath();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NEventReportHandlerException("NControl::StartDragDrop");
    }
}

void NControl::FinishDragDrop(NSystemEventParams const& event)
{
    NWindowManager* const manager = NWindowManager::Get();
    if (manager == nullptr || manager->dragSource == nullptr)
        return;
    NControl* const source = manager->dragSource;
    // The drag ends before the handlers run, and the text is copied, so a handler that starts
    // another drag does not disturb this one.
    manager->dragSource = nullptr;
    NStringT<60> const text = manager->dragText;
    NVector2DT<int> const local = Minus(event.GetPosition(), originInWindow);
    try
    {
        char const dropped = ProcessDrop(*source, text, local) != 0 ? 1 : 0;
        // The source is told in either case; dropped is 1 or 0 depending on whether this control
        // took the text.
        source->AfterDragDrop(*this, text, local, dropped);
        for (NControl* c : {source, this})
        {
            // The release became a drop, so the normal release processing that clears the pressed
            // bit did not run. When source and target are the same control, the loop handles it
            // twice.
            c->SetA(kLeftPressed, false);
            c->ClearCapturePath();
            c->Invalidate();
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NEventReportHandlerException("NControl::FinishDragDrop");
    }
}

int NControl::PerformAcceptFiles(NStringList& files)
{
    NControl* const top = topLevel;
    NWindowsModuleCore* const module = Outermost(top)->windowsModule;
    // The same precedence as in Activate: a window held back by windowToStayActive or by a modal
    // window takes no files. If this window is the one to stay active, the modal test is skipped.
    if (module != nullptr && module->windowToStayActive != nullptr)
    {
        if (module->windowToStayActive != top)
            return 0;
    }
    else if (NControl* const modal = GetDeepestModalChildOfChain(); modal != nullptr && modal != top)
        return 0;
    NWindowSystem* const system = SystemOf(*top);
    NVector2DT<int> const p = system != nullptr ? system->GetWindowMouseCursorPos(*top) : NVector2DT<int>();
    NControl* c = top->ControlDirectlyAtPos(p, 1);
    // Climbs to the nearest control that accepts files. The window is the last resort and gets the
    // files even without the flag.
    while (c != top && !c->HasB(kAcceptsFiles) && c->parent != nullptr)
        c = c->parent;
    return c->AcceptFiles(files);
}

void NControl::ExecuteOnChangeImmediately()
{
    NOnNotifyParams params(static_cast<NControl*>(this), 0);
    OnChange.ExecuteImmediatelyAs(params, "ExecuteOnChange");
}

// Passes an inner control's change on as this control's own: new parameters name this control, so
// listeners don't see the inner one.
void NControl::OnChangeForward(NOnNotifyParams&)
{
    OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(static_cast<NControl*>(this), 0));
}
