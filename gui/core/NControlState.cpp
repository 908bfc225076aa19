// Window state files: where a window was, its size, maximised and collapsed states, its
// caption buttons and its sub-controls' own states, kept per window ID. The same pair of
// operations stores a control's part of a preset.

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NControl.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "system/files/NFile.h"
#include "system/module/NModule.h"

namespace
{
constexpr uint8_t kMaximizeCaptionButton = 2;
// Sizes far beyond any screen; keeps the arithmetic of a screen-less window in range.
constexpr double kLargestExtent = 1 << 24;

NStringAndHashT<24> const kCollapsed("collapsed");
NStringAndHashT<24> const kWindowPos("WindowPos");
NStringAndHashT<24> const kWindowSize("WindowSize");
NStringAndHashT<24> const kMaximized("maximized");

NStringT<60> Pair(long long a, long long b)
{
    return NStringT<60>(NStringT<60>::Format("{0.6},{1.6}").arg(a).arg(b));
}

// One number of a user file's pair; false for anything else.
bool ParseNumber(std::string text, double& value)
{
    size_t const first = text.find_first_not_of(' ');
    size_t const last = text.find_last_not_of(' ');
    if (first == std::string::npos)
        return false;
    text = text.substr(first, last - first + 1);
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

bool ParsePairWith(std::string const& text, char separator, double& a, double& b)
{
    size_t const at = text.find(separator);
    if (at == std::string::npos || text.find(separator, at + 1) != std::string::npos)
        return false;
    return ParseNumber(text.substr(0, at), a) && ParseNumber(text.substr(at + 1), b);
}

// "x,y", or "x;y" as older files wrote it; false when the text is not two numbers.
bool ParsePair(NStringT<60> const& text, double& a, double& b)
{
    std::string narrow;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        uint16_t const c = text.GetCharacter(i).value;
        if (c == 0 || c > 127)
            return false;
        narrow += char(c);
    }
    double x = 0, y = 0;
    if (!ParsePairWith(narrow, ',', x, y) && !ParsePairWith(narrow, ';', x, y))
        return false;
    a = x;
    b = y;
    return true;
}

bool ReadPair(NXmlItem& item, NStringAndHashT<24> const& key, double& a, double& b)
{
    return item.HasAttribute(key) && ParsePair(item.GetAttribute(key, NStringT<60>()), a, b);
}

double Clamp(double v, double low, double high)
{
    return v < low ? low : (v > high ? high : v);
}

// Fits a start and length into [low, high]: moved left off the far edge, then right
// off the near edge, then cut to the screen.
void FitAxis(double& start, double& length, double low, double high)
{
    if (start + length - 1 > high)
        start = high - length + 1;
    if (start < low)
        start = low;
    if (length > high - low + 1)
        length = high - low + 1;
}
} // namespace

NStringT<60> NControl::FileNamePart(NStringT<60> const& text)
{
    NStringT<60> name = text;
    name.ReplaceAll(NChar(uint16_t('/')), NChar(uint16_t('_')));
    name.ReplaceAll(NChar(uint16_t('\\')), NChar(uint16_t('_')));
    name.ReplaceAll(NChar(uint16_t(0)), NChar(uint16_t('_')));
    name.ReplaceAllT(NStringT<60>(".."), NStringT<60>("__"), 1);
    return name;
}

NStringT<60> NControl::GetStateFileName() const
{
    NStringT<60> name("Window_");
    name << FileNamePart(id) << NStringT<60>(".winstate");
    // A copy in the shared data folder is taken over when the user has none.
    if (windowsModule != nullptr && windowsModule->dataModule != nullptr)
        return windowsModule->dataModule->GetDataPath_File_User(name, 1);
    return NModule::GetDataPath_File_User_RootLevel(name, 1);
}

void NControl::SaveState()
{
    try
    {
        NXmlItem root;
        root.name = NStringT<60>("ControlState");
        SaveState(root);
        root.SaveNBX(GetStateFileName(), 1);
    }
    catch (NException const&)
    {
    }
}

void NControl::LoadState()
{
    try
    {
        NStringT<60> const path = GetStateFileName();
        if (!NFile::Exists(path))
            return;
        NXmlItem root;
        root.Load(path);
        LoadState(root);
    }
    catch (NException const&)
    {
    }
}

bool NControl::SaveState(NXmlItem& item)
{
    bool stored = false;
    if (HasA(kCollapsable))
    {
        item.SetAttribute(kCollapsed, NVariant(int8_t(IsCollapsed() ? 1 : 0)));
        stored = true;
    }
    if (IsTopLevel() && !IsDesktop())
    {
        if (HasB(kSaveWindowPos))
        {
            item.SetAttribute(kWindowPos, NVariant(Pair(position.x, position.y)));
            stored = true;
        }
        if (HasB(kSaveWindowSize))
        {
            NStyle* const s = GetWindowStyle();
            double const factor = s != nullptr ? s->GetResizeFactor() : 1.0;
            // The size the window has when expanded: a collapsed window's shown height
            // would come back as its open height.
            item.SetAttribute(kWindowSize,
                              NVariant(Pair(std::llround(size.x / factor), std::llround(size.y / factor))));
            NWindowSystem* const system = HasA(kHasSystemWindow) ? NWindowManager::System() : nullptr;
            if (system != nullptr && system->IsMaximized(*this))
                item.SetAttribute(kMaximized, NVariant(int32_t(1)));
            else
                item.DeleteAttribute(kMaximized);
        }
    }
    if (HasB(kSaveSubControlState))
    {
        for (NCaptionButton* button : captionButtons)
            button->SaveState(item);
        for (NControl* child : subControls)
        {
            if (!child->HasB(kEnableSaveState) || child->id.GetLength() == 0)
                continue;
            // A sibling of the same ID that came first keeps its sub-item: removing the
            // sub-item when this one stores nothing must not take the other's state.
            if (item.GetExistingSubItem(child->id) != nullptr)
                continue;
            NXmlItem* const sub = item.GetSubItem(child->id);
            if (child->SaveState(*sub))
                stored = true;
            else
                sub->Delete();
        }
    }
    return stored;
}

void NControl::LoadState(NXmlItem& item)
{
    if (HasA(kCollapsable))
    {
        int8_t const value = item.HasAttribute(kCollapsed) ? item.GetAttribute().GetInt8() : int8_t(0);
        SetCollapsed(NTypeStorage<char, char>(char(value != 0 ? 1 : 0)));
    }
    if (HasB(kSaveSubControlState))
        for (NCaptionButton* button : captionButtons)
            button->LoadState(item);
    if (IsTopLevel() && !IsDesktop() && (HasB(kSaveWindowPos) || HasB(kSaveWindowSize)))
    {
        NWindowSystem* const system = HasA(kHasSystemWindow) ? NWindowManager::System() : nullptr;
        bool const maximized = item.HasAttribute(kMaximized) && item.GetAttribute().GetInt32() != 0;
        double x = 0, y = 0;
        if ((standardCaptionButtons & kMaximizeCaptionButton) != 0 && !IsCollapsed() && IsResizable(1) && maximized)
        {
            if (system != nullptr)
            {
                system->SetMouseCapture(*this, 0);
                system->Maximize(*this);
            }
            SetB(kResizeOrMoveRunning, false);
            SetB(kMoveRunning, false);
            SetB(kStatePlacedWindow, true);
        }
        else if (ReadPair(item, kWindowPos, x, y))
        {
            if (!HasA(kMinimalSizeDetected))
                DetectMinimalSize();
            NStyle* const s = GetWindowStyle();
            double const factor = s != nullptr ? s->GetResizeFactor() : 1.0;
            double w = size.x, h = size.y;
            if (ReadPair(item, kWindowSize, w, h))
            {
                w = std::rint(w * factor);
                h = std::rint(h * factor);
            }
            x = Clamp(x, -kLargestExtent, kLargestExtent);
            y = Clamp(y, -kLargestExtent, kLargestExtent);
            w = Clamp(w, 0, kLargestExtent);
            h = Clamp(h, 0, kLargestExtent);
            NVector2DT<int> const point{int(x), int(y)};
            NRectT<int> const screen = system != nullptr ? system->GetScreenRect(&point) : NRectT<int>(0, 0, -1, -1);
            if (screen.right >= screen.left && screen.bottom >= screen.top)
            {
                FitAxis(x, w, screen.left, screen.right);
                FitAxis(y, h, screen.top, screen.bottom);
            }
            position = NVector2DT<int>(int(x), int(y));
            NVector2DT<int> next{int(w), int(h)};
            if (IsCollapsed())
            {
                if (s != nullptr)
                    collapsedSize = s->GetCollapsedControlSize(*this);
                next = NVector2DT<int>(next.x > collapsedSize.x ? next.x : collapsedSize.x, collapsedSize.y);
            }
            AcceptResize(next);
            UpdateSystemWindowPositionAndSize();
            SetB(kStatePlacedWindow, true);
        }
    }
    if (HasB(kSaveSubControlState))
        for (NControl* child : subControls)
        {
            if (!child->HasB(kEnableSaveState) || child->id.GetLength() == 0)
                continue;
            if (NXmlItem* const sub = item.GetExistingSubItem(child->id))
                child->LoadState(*sub);
            else
                child->SetDefaultState();
        }
}

bool NControl::SavePreset(NXmlItem& preset, int index, NControl& control, char noDialog, NStringT<60> const& name)
{
    if (!NPresetBase::SavePreset(preset, index, control, noDialog, name))
        return false;
    bool const saveSub = HasB(kSaveSubControlState);
    SetB(kSaveSubControlState, true);
    try
    {
        SaveState(*preset.GetSubItem(NStringT<60>("state")));
    }
    catch (...)
    {
        SetB(kSaveSubControlState, saveSub);
        throw;
    }
    SetB(kSaveSubControlState, saveSub);
    return true;
}

bool NControl::LoadPreset(NXmlItem& preset, NControl*)
{
    NControl* const window = topLevel != nullptr ? topLevel : this;
    bool const firstInitialized = window->HasA(kFirstInitialized);
    window->SetA(kFirstInitialized, false);
    NTypeStorage<char, char> const wasCollapsed(char(IsCollapsed() ? 1 : 0));
    bool const saveSub = HasB(kSaveSubControlState);
    bool const savePos = HasB(kSaveWindowPos);
    bool const saveSize = HasB(kSaveWindowSize);
    SetB(kSaveSubControlState, true);
    SetB(kSaveWindowPos, false);
    SetB(kSaveWindowSize, false);
    auto const restore = [&] {
        SetB(kSaveSubControlState, saveSub);
        SetB(kSaveWindowPos, savePos);
        SetB(kSaveWindowSize, saveSize);
    };
    try
    {
        LoadState(*preset.GetSubItem(NStringT<60>("state")));
    }
    catch (...)
    {
        restore();
        window->SetA(kFirstInitialized, firstInitialized);
        throw;
    }
    restore();
    SetCollapsed(wasCollapsed);
    Actualise();
    window->SetA(kFirstInitialized, firstInitialized);
    if (!firstInitialized)
        return true;
    if (IsTopLevel())
        FirstInitialize();
    else if (IsVisible())
    {
        Invalidate();
        InitializeAllControls();
    }
    return true;
}

bool NCaptionButton::SaveState(NXmlItem& item)
{
    if ((flags & kKeepsState) == 0)
        return false;
    item.SetAttribute(NStringAndHashT<24>(name), NVariant(int8_t(state != 0 ? 1 : 0)));
    return true;
}

void NCaptionButton::LoadState(NXmlItem& item)
{
    if ((flags & kKeepsState) == 0)
        return;
    NStringAndHashT<24> const key(name);
    if (item.HasAttribute(key))
        state = item.GetAttribute().GetInt8() != 0 ? 1 : 0;
    changed = true;
    if (stateStorage != nullptr)
        *stateStorage = state;
}
