#include "graphics/NFont.h"

#include <cmath>
#include <mutex>
#include <new>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/strings/NStringFormatter.h"
#include "system/module/NGlobals.h"

FT_Library NFont::Library = nullptr;
std::atomic<int> NFont::Initialized{0};
uint32_t NFont::LibraryGeneration = 0;
namespace
{
using SystemFontList = NListT<NFontDescriptor, NItemType::Owned, 0, 0>;
// The list lives in static storage and is never destroyed, so a Close during static
// destruction still finds it; being no heap object, it leaves nothing behind when the
// library is unloaded. Close empties it.
alignas(SystemFontList) unsigned char systemFontStorage[sizeof(SystemFontList)];
} // namespace
NListT<NFontDescriptor, NItemType::Owned, 0, 0>& NFont::SystemFonts = *new (systemFontStorage) SystemFontList();
bool NFont::SystemFontsScanned = false;
std::atomic<int> NFont::ScanOpenedFiles{0};

namespace
{
// Init and Close come from any module's thread; the counter and the library
// change together.
std::mutex& InitMutex()
{
    static std::mutex m;
    return m;
}

bool SameStyle(NFontStyle const& a, NFontStyle const& b)
{
    return NStringT<60>::CompareStrings(a.faceName, 0, b.faceName, 0, 0x7fffffff) == 0 && a.bold == b.bold &&
           a.italic == b.italic && std::fabs(a.size - b.size) < 1e-10 && std::fabs(a.width - b.width) < 1e-10 &&
           a.anyStyle == b.anyStyle;
}
} // namespace

NFont::~NFont()
{
    Clear();
}

void NFont::Init() noexcept
{
    std::lock_guard<std::mutex> guard(InitMutex());
    if (Initialized.fetch_add(1, std::memory_order_acq_rel) != 0)
        return;
    FT_Library library = nullptr;
    // A library that cannot start leaves the fonts failing to load.
    if (FT_Init_FreeType(&library) != 0)
        library = nullptr;
    Library = library;
    ++LibraryGeneration;
}

void NFont::Close() noexcept
{
    std::lock_guard<std::mutex> guard(InitMutex());
    int const current = Initialized.load(std::memory_order_acquire);
    if (current <= 0)
        return;
    Initialized.store(current - 1, std::memory_order_release);
    if (current != 1)
        return;
    SystemFonts.Clear(0, 1);
    SystemFontsScanned = false;
    try
    {
        NGlobals& globals = NGetGlobals();
        NLockerT<0> locker(globals.fontProcessorLock, true, 0);
        globals.fontProcessors.Clear(0, 1);
    }
    catch (...)
    {
    }
    if (Library != nullptr)
        FT_Done_FreeType(Library);
    Library = nullptr;
}

void NFont::Load(NFontStyle const& wanted)
{
    if (processor != nullptr && SameStyle(wanted, style))
        return;
    NFontDescriptor descriptor;
    GetSystemFontDescriptor(wanted.faceName, wanted.bold, wanted.italic, wanted.anyStyle, descriptor);
    // A face found by the any-style fallback is given the wanted styles synthetically.
    descriptor.italic = wanted.italic;
    descriptor.bold = wanted.bold;
    NFontProcessor* const found = NFontProcessor::GetFontProcessor(descriptor, wanted.size, wanted.width);
    Clear();
    processor = found;
    style = wanted;
}

void NFont::LoadFile(NStream& stream, char bold, char italic, double size, double width)
{
    Clear();
    NFontProcessor* const made = new NFontProcessor();
    try
    {
        made->Load(stream);
        made->ApplySyntheticStyles(bold != 0, italic != 0);
        made->SetSize(size, width);
    }
    catch (...)
    {
        delete made;
        throw;
    }
    processor = made;
    // No system style is loaded: the next Load of any style loads it.
    style = NFontStyle();
}

void NFont::Clear() noexcept
{
    NFontProcessor* const held = processor;
    processor = nullptr;
    if (held == nullptr)
        return;
    try
    {
        held->Release();
    }
    catch (NException&)
    {
    }
    catch (...)
    {
        try
        {
            NFATALEXCEPTION(NStringT<60>(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg("NFont::Clear")));
        }
        catch (...)
        {
        }
    }
}

int NFont::GetCharacterAdvance(NChar c)
{
    if (processor == nullptr)
        return 0;
    if (uppercase && c >= 'a' && c <= 'z')
        c = NChar(static_cast<uint16_t>(c - 32));
    NFontCharacter const* const entry = processor->GetCharacter(c);
    // Wide sums are done in 64 bits so absurd spacings cannot overflow.
    long long const advance = (static_cast<long long>(characterSpacing) + entry->advanceX) / 64;
    return static_cast<int>(advance);
}

int NFont::GetTextWidth(NStringT<60> const& text)
{
    if (processor == nullptr)
        return 0;
    long long width = 0;
    int const n = text.GetLength();
    for (int i = 0; i < n; ++i)
        width += GetCharacterAdvance(text[i]);
    if (width > 0x7fffffff)
        return 0x7fffffff;
    if (width < -0x7fffffffLL)
        return -0x7fffffff;
    return static_cast<int>(width);
}
