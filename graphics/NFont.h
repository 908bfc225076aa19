#pragma once

#include <atomic>
#include <cstdint>

#include "base/core/NHashMapBaseT.h"
#include "base/core/NListT.h"
#include "base/core/NVector2DT.h"
#include "base/locks/NLock.h"
#include "base/streams/NMemoryStream.h"
#include "base/strings/NChar.h"
#include "base/strings/NString.h"
#include "system/module/NGlobalsOwned.h"
#include "system/module/NModuleHooks.h"

// FreeType's handles, declared as FreeType declares them so that users of
// fonts need not see its headers.
struct FT_FaceRec_;
typedef struct FT_FaceRec_* FT_Face;
struct FT_LibraryRec_;
typedef struct FT_LibraryRec_* FT_Library;

class NAlphaMask;
class NStream;
class NXmlStore;

// What a control asks for: a face by name, its styles and its size.
class NFontStyle
{
public:
    NStringT<60> faceName;
    bool bold = false;
    bool italic = false;
    // A face of that name with other styles is accepted (and styled synthetically).
    bool anyStyle = false;
    // Character height: positive in points at 72 dots per inch, negative in pixels.
    double size = 0;
    // Character width in the same units; 0 for the same as the height.
    double width = 0;
};

// One face of one font file.
class NFontDescriptor
{
public:
    NFontDescriptor() = default;
    NFontDescriptor(NFontDescriptor const&) = default;
    NFontDescriptor& operator=(NFontDescriptor const&) = default;
    virtual ~NFontDescriptor() = default;

    // Names and styles from a FreeType face; raises "Invalid font family name."
    // for a face without a family name. The face name is the family, followed
    // by the style name unless that is "regular", "italic" or "bold".
    void SetFace(FT_Face face);
    // "Path" and "Face" always, "I" and "B" only when set. Loading keeps the
    // texts that are absent and clears the styles that are.
    void Store(NXmlStore& store);

    NStringT<60> path;
    NStringT<60> faceName;
    bool italic = false;
    bool bold = false;
    // A face compiled into the library: its bytes, never freed, and no path.
    // Such faces are not cached and their processors read no file.
    unsigned char const* data = nullptr;
    int dataSize = 0;
};

// One rendered character: metrics and its coverage.
class NFontCharacter
{
public:
    NFontCharacter() noexcept = default;
    NFontCharacter(NFontCharacter const&) = delete;
    NFontCharacter& operator=(NFontCharacter const&) = delete;
    ~NFontCharacter();

    bool grabbed = false;
    // 0 when the face has no glyph for the character.
    uint32_t glyphIndex = 0;
    // 1/64 pixel, as FreeType gives it.
    int32_t advanceX = 0;
    // Pixels.
    int32_t advanceY = 0;
    int32_t leftBearing = 0;
    int32_t topBearing = 0;
    // Owned; null for an empty glyph.
    NAlphaMask* mask = nullptr;
};

// Key of the glyph map: the bucket is the code's low five bits.
struct NFontCharacterCode
{
    uint32_t code = 0;
};
inline uint32_t NHashMapHash(NFontCharacterCode const& key) noexcept
{
    return key.code;
}
inline int NHashMapCompare(NFontCharacterCode const& a, NFontCharacterCode const& b) noexcept
{
    return a.code < b.code ? -1 : (a.code > b.code ? 1 : 0);
}

// One FreeType face of one file at one size, with its glyph caches. Shared
// processors live in the globals' list (guarded by its lock) and are counted
// by the fonts holding them; a private one belongs to a single font.
class NFontProcessor : public NFontDescriptor, public NGlobalsOwned
{
public:
    using CharacterMap = NHashMapT<NFontCharacterCode, NItemType::Value, NFontCharacter, NItemType::Owned>;

    NFontProcessor() = default;
    ~NFontProcessor() override;

    // Any thread. A shared processor of the face at that size, found in the
    // list (counted once more) or made and added. Raises the loading and
    // sizing errors.
    static NFontProcessor* GetFontProcessor(NFontDescriptor& descriptor, double size, double width);
    // Any thread. Gives back one count; the last deletes the processor (a
    // private one is deleted at once). The processor may be gone afterwards.
    void Release();

    // Opens the face from the bytes, which must live as long as the face.
    // Raises "Invalid file contents. " + "Unknown font file format." (256) or
    // + "Invalid font file format." (256).
    void Load(unsigned char const* bytes, int size);
    // The whole file into the processor's memory, then the memory form.
    void Load(NStringT<60> const& filePath);
    // The rest of the stream into the processor's memory, then the memory form.
    void Load(NStream& stream);
    // Synthetic italic (shear 0.25) and bold (widening 1.25) where the face
    // lacks the wanted style.
    void ApplySyntheticStyles(bool wantBold, bool wantItalic);
    // Retries at 90 % while FreeType refuses the size; raises "Unable to
    // accept required font size." below 1.
    void SetSize(double newSize, double newWidth);
    // Any thread. The character's entry, rendered on first use (never null).
    NFontCharacter* GetCharacter(NChar c);
    // Renders one character with FreeType into out.
    void GrabCharacter(NChar c, NFontCharacter& out);

    int32_t referenceCount = 0;
    bool shared = false;
    FT_Face face = nullptr;
    NLock lock;
    NMemoryStream fileBytes;
    double size = 0;
    double width = 0;
    NFontCharacter characterTable[256];
    CharacterMap characterMap;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t lineHeight = 0;

private:
    // The library generation the face was opened in: a face of a released
    // library went with it.
    uint32_t libraryGeneration = 0;
};

// The handle controls and styles hold: a loaded style and its processor.
class NFont
{
public:
    NFont() = default;
    NFont(NFont const&) = delete;
    NFont& operator=(NFont const&) = delete;
    virtual ~NFont();

    // Any thread (module set-up). Counts a user; the first creates the FreeType library.
    static void Init() noexcept;
    // Any thread (module tear-down). Counts a user down; the last deletes the
    // system font list and every shared processor and releases the library.
    static void Close() noexcept;
    static int GetUserCount() noexcept { return Initialized.load(std::memory_order_acquire); }

    // Main thread. Scans once per process.
    static void ScanSystemFonts();
    // Main thread. Scans now, validating the cache file against the files found.
    // The faces compiled into the library join the list first, ahead of
    // installed faces of the same name and styles.
    static void ReScanSystemFonts();
    // Main thread. The face of that name (case ignored) with the styles;
    // raises "Font {0} was not found in the system." or "Font {0} was not
    // found in the system with correct styles.".
    static void GetSystemFontDescriptor(NStringT<60> const& name, char bold, char italic, char anyStyle,
                                        NFontDescriptor& out);

    // Main thread. Holds the shared processor of the style; nothing happens
    // when that style is loaded already. A failure keeps the old processor.
    void Load(NFontStyle const& style);
    // Main thread. A private processor of the stream's font.
    void LoadFile(NStream& stream, char bold, char italic, double size, double width);
    // Releases the processor; never raises.
    void Clear() noexcept;

    // Sum of the advances (character spacing included) of every character.
    int GetTextWidth(NStringT<60> const& text);
    // Width of the widest line and the height of all lines.
    NVector2DT<int> GetTextSize(NStringT<60> const& text);
    // Characters of the first line that fit the width (breaking after
    // spaces), and their width; defined with the text layout.
    int GetTextLengthToFit(NStringT<60> const& text, int width, int* usedWidth);
    // The same without word breaking; defined with the text layout.
    int GetTextLengthToFitNWA(NStringT<60> const& text, int width, int* usedWidth);
    // The text on one line, centred, turned a quarter to the left (left non-zero) or to
    // the right: a mask of the text's height x width.
    void GetVerticalTextAlphaMask(NStringT<60> text, NAlphaMask& out, char left);

    // The advance of one character in pixels, uppercase and spacing applied.
    int GetCharacterAdvance(NChar c);

    NFontProcessor* processor = nullptr;
    // 1/64 pixel, added to every character's advance.
    int32_t characterSpacing = 0;
    int32_t baselineShift = 0;
    int32_t extraLineSpacing = 0;
    bool uppercase = false;
    NFontStyle style;

    static FT_Library Library;
    static std::atomic<int> Initialized;
    // Incremented whenever a library is created.
    static uint32_t LibraryGeneration;
    // Never destroyed, so a module closing during static destruction finds it.
    static NListT<NFontDescriptor, NItemType::Owned, 0, 0>& SystemFonts;
    static bool SystemFontsScanned;
    // Font files opened by scans (the cache spares the others).
    static std::atomic<int> ScanOpenedFiles;
};

// Every module counts as a user of the font library while it lives.
inline bool const NFontModuleHookRegistered = NAddModuleHooks(&NFont::Init, &NFont::Close);
