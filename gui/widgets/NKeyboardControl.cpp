/*
 * Builds sections of buttons and translates their clicks into character or key events for one
 * target control. The constructor picks the sections from the filter's character mask, and each
 * button carries its code in a tag, so two shared click handlers serve all the keys.
 * OnPressCharacter and OnPressKey read that code back, fill an event through MakeEvent and pass it
 * to the target's Event. For an edit field, the text before the insertion point decides the case
 * of a letter. With no target set, a press does nothing.
 */
#include "gui/widgets/NKeyboardControl.h"

#include <algorithm>

#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NLayout.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NKeyboardIcons.h"

namespace
{
using E = NSystemEventParams;

constexpr int32_t kKeyTag = 0;
constexpr int32_t kBackspace = 8;
constexpr int32_t kTab = 9;
constexpr int32_t kEnter = 13;
constexpr int32_t kDelete = 127;
constexpr int32_t kSpace = 32;

// The target's text and where the next character goes (the caret, or the start of the
// selection); false when the target is no edit field. No allocation.
bool ReadInsertion(NControl& target, NStringT<60>& text, int& insertAt)
{
    auto* const edit = dynamic_cast<NEdit*>(&target);
    if (edit == nullptr)
        return false;
    text = edit->text;
    // A selection can run backwards, so the smaller end is the start: anchor 9 and end 4 give 4.
    insertAt = edit->HasSelection() ? std::min(edit->selectionAnchor, edit->selectionEnd) : edit->textCursorPos;
    return true;
}

// Covers ASCII only. CaseForInsertion steps over other letters, such as accented ones, as it does
// over spaces.
bool IsLetterOrDigit(NChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A plain container of the keyboard: no background, never focused.
NContainer& MakeContainer(NControl& parent, NStringT<60> const& id)
{
    auto* const c = new NContainer(parent, id);
    c->controlType = NControlType::kEmpty;
    c->SetA(NControl::kTabStop, false);
    return *c;
}

// A section of the key area: a container with a vertical layout.
NContainer& MakeSection(NControl& keyboard, NLayout& keyArea, NStringT<60> const& id, int ratioX)
{
    NContainer& section = MakeContainer(keyboard, id);
    section.layoutRatio.x = ratioX;
    // CreateButtonLine and CreateSpecialKey add to the container's last layout, so this one has to
    // exist before either is called on the section.
    new NLayoutVertical(section);
    keyArea.Add(section);
    return section;
}
} // namespace

NKeyboardControl::NKeyboardControl(NControl& parent_, NStringT<60> const& id_, NCharFilter::Interface* filter,
                                   char tabAndEnter)
    : NControl(parent_, id_)
{
    enterIcon.Load(NKeyboardIcons::kEnter.data(), int(NKeyboardIcons::kEnter.size()), 0);
    backspaceIcon.Load(NKeyboardIcons::kBackspace.data(), int(NKeyboardIcons::kBackspace.size()), 0);
    controlType = NControlType::kEmpty;

    NLayout* keyArea = nullptr;
    // The key area is a horizontal layout in one arrangement and a bottom layout in the other, so
    // the code further down reaches it only through keyArea and never by its index.
    if (tabAndEnter == 0)
    {
        ownerArea = new NLayoutTop(*this);
        lowerArea = new NLayoutBottom(*this);
        keyArea = new NLayoutHorizontal(*this);
    }
    else
    {
        lowerArea = new NLayoutBottom(*this);
        keyArea = new NLayoutBottom(*this);
        ownerArea = new NLayoutHorizontal(*this);
    }

    // Without a filter the mask is 0x17, which meets both tests: 0x17 & 0x9 is 1 and 0x17 & 0x2 is
    // 2, so letters and numbers are both built. A filter mask of 0x2 gives the number section
    // alone.
    int const mask = filter != nullptr ? filter->GetCharacterMask() : kAllCharacters;
    bool const letters = (mask & 0x9) != 0;
    if (letters)
    {
        NContainer& section = MakeSection(*this, *keyArea, "Letters", 10);
        CreateButtonLine(section, "QWERTYUIOP", filter, 0, 0);
        CreateButtonLine(section, "ASDFGHJKL", filter, 10, 10);
        CreateButtonLine(section, "ZXCVBNM", filter, 20, 30);
        NContainer& bar = MakeContainer(section, "SpacebarContainer");
        new NLayoutOccupyBorder(bar, 30, 0, 40, 0);
        // Index 0 is the vertical layout from MakeSection, the same one the three letter rows went
        // into, so the space bar follows them.
        section.layouts[0]->Add(bar);
        auto* const space =
            new NButton(bar, "Spacebar", NContent(NStringT<60>(), NSet<char>()), NButton::ClickHandler());
        space->OnClick.Add(this, &NKeyboardControl::OnPressCharacter);
        space->SetA(kTabStop, false);
        // Space shares the character handler; CaseForInsertion returns 32 unchanged because it
        // lies outside A to Z.
        SetKeyCode(*space, kSpace);
        bar.SetClientLayout(space);

        auto* const spacer = new NSpacer(*this, NStringT<60>());
        spacer->minimalClientSize = NVector2DT<int>(8, 8);
        spacer->layoutRatio = NVector2DT<int>(0, 0);
        keyArea->Add(*spacer);
    }
    if ((mask & 0x2) != 0)
    {
        NContainer& section = MakeSection(*this, *keyArea, "Numbers", 3);
        for (char const* row : {"789", "456", "123", ".0-"})
            CreateButtonLine(section, row, filter, 0, 0);
        // With no letter section beside it, the number block gets a minimal width of its own.
        if (!letters)
            section.minimalClientSize.x = 150;
    }
    auto* const spacer = new NSpacer(*this, NStringT<60>());
    spacer->minimalClientSize = NVector2DT<int>(8, 8);
    spacer->layoutRatio = NVector2DT<int>(0, 0);
    keyArea->Add(*spacer);

    // The special keys are built whatever the mask says, so even a filter that rules out both
    // sections leaves Backspace and Delete.
    NContainer& special = MakeSection(*this, *keyArea, "SpecKeys2", 0);
    CreateSpecialKey(special, "BackSpace", NContent(backspaceIcon, NStdColor::kShape, NSet<unsigned char>()),
                     kBackspace);
    CreateSpecialKey(special, "Delete", NContent("Del", NSet<char>()), kDelete);
    if (tabAndEnter != 0)
    {
        CreateSpecialKey(special, "Tab", NContent("Tab", NSet<char>()), kTab);
        CreateSpecialKey(special, "Enter", NContent("Enter", enterIcon, NStdColor::kShape, NSide::kRight), kEnter);
    }
}

NKeyboardControl::~NKeyboardControl() = default;

NButton* NKeyboardControl::CreateSpecialKey(NControl& container, NStringT<60> const& id_, NContent const& content,
                                            int32_t code)
{
    auto* const key = new NButton(container, id_, content, NButton::ClickHandler());
    key->OnClick.Add(this, &NKeyboardControl::OnPressKey);
    key->SetA(kTabStop, false);
    SetKeyCode(*key, code);
    container.layouts[container.layouts.GetCount() - 1]->Add(*key);
    return key;
}

void NKeyboardControl::CreateButtonLine(NControl& container, NStringT<60> characters, NCharFilter::Interface* filter,
                                        int x1, int x2)
{
    NContainer& line = MakeContainer(container, "ButtonLine");
    container.layouts[container.layouts.GetCount() - 1]->Add(line);
    // The line gets two layouts: the border that indents it by x1 and x2, then the row that holds
    // the keys. The line itself was added to the container's layout, not to either of these.
    new NLayoutOccupyBorder(line, x1, 0, x2, 0);
    auto* const row = new NLayoutHorizontal(line);
    for (int i = 0; i < characters.GetLength(); ++i)
    {
        NChar const c = characters[i];
        char single[2] = {char(c), 0};
        NStringT<60> const text(single);
        auto* const key = new NButton(line, text, NContent(text, NSet<char>()), NButton::ClickHandler());
        key->OnClick.Add(this, &NKeyboardControl::OnPressCharacter);
        key->font = NStdFont::kLarge2;
        key->SetA(kTabStop, false);
        SetKeyCode(*key, int32_t(c));
        row->Add(*key);
        // A refused key is disabled but stays in the row, so the other keys keep their places.
        if (filter != nullptr && !filter->IsGoodCharacter(c))
            key->SetEnabled(0);
    }
}

// Walks back from the insertion point to the first character that decides. For 'B' typed at 4 in
// "Hi. ", the space is skipped and the full stop keeps 'B'; at 2 in "Hi", the 'i' turns it into
// 'b'. Empty text, or text with no deciding character, keeps c.
int32_t NKeyboardControl::CaseForInsertion(int32_t c, NStringT<60> const& text, int insertAt)
{
    // An insertion point past the end is pulled back to the length, so the first index read is at
    // most the last character. Zero or a negative value skips the loop.
    int i = insertAt < text.GetLength() ? insertAt : text.GetLength();
    while (--i >= 0)
    {
        NChar const before = text[i];
        if (IsLetterOrDigit(before))
            return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
        if (before == '.' || before == '!' || before == '?')
            return c;
    }
    return c;
}

NSystemEventParams NKeyboardControl::MakeEvent(int32_t type)
{
    E e;
    e.type = type;
    e.control = target;
    NControl* const top = GetTopLevel();
    NWindowSystem* const system = NWindowManager::System();
    // Position and buttons are filled in only when the top-level control has a system window and a
    // window system exists; otherwise the event keeps its default values for them.
    if (top != nullptr && top->HasA(kHasSystemWindow) && system != nullptr)
    {
        e.SetPosition(system->GetWindowMouseCursorPos(*top));
        e.flags = uint8_t(top->GetButtons());
    }
    return e;
}

void NKeyboardControl::OnPressCharacter(NOnClickParams& params)
{
    if (target == nullptr || params.control == nullptr)
        return;
    int32_t c = GetKeyCode(*params.control);
    NStringT<60> text;
    int insertAt = 0;
    // A target that is not an NEdit gets the code just as the key carries it, without any change
    // of case.
    if (ReadInsertion(*target, text, insertAt))
        c = CaseForInsertion(c, text, insertAt);
    E e = MakeEvent(E::kCharacter);
    e.character = c;
    target->Event(e);
}

void NKeyboardControl::OnPressKey(NOnClickParams& params)
{
    if (target == nullptr || params.control == nullptr)
        return;
    // The code is copied before the first event goes out, so nothing after the dispatch depends on
    // params.control.
    int32_t const k = GetKeyCode(*params.control);
    E e = MakeEvent(E::kKeyDown);
    e.key = k;
    // The flag is added to the pointer buttons MakeEvent may have stored, and it stays set for the
    // key-up, which reuses the same event.
    if (k == kTab)
        e.flags = uint8_t(e.flags | E::kCommand);
    target->Event(e);
    // The target may have dropped itself from the keyboard while handling the press.
    if (target == nullptr)
        return;
    e.type = E::kKeyUp;
    // The key-down may also have switched the target to another control, so the key-up is
    // addressed to whichever is current.
    e.control = target;
    target->Event(e);
}

int32_t NKeyboardControl::GetKeyCode(NControl const& key)
{
    return int32_t(key.tags.GetValue(kKeyTag));
}

void NKeyboardControl::SetKeyCode(NControl& key, int32_t code)
{
    key.tags.SetValue(kKeyTag, code);
}
