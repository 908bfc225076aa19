#pragma once

// Skin images by name, loaded on first use. An on-demand bitmap knows where its pixels
// come from (an NIMG block compiled into the library, an image file, or another on-demand
// bitmap it copies or halves) and knows its size before it loads them; a repository maps
// names to them; a set holds the numbered variants of one image and picks the one that fits.
// The process's repository serves every instance's editor: an image is decoded once, its
// half-size copy made once and kept with it, and pixels that only fed a copy are given back
// (they decode again when drawn). Loading and picking hold the image lock, so editors opened
// from different main threads share them; the pixels handed out are read-only then and stay
// while the process runs. Never the audio thread.

#include <cstdint>
#include <memory>
#include <mutex>

#include "base/core/NHashMapBaseT.h"
#include "base/core/NListT.h"
#include "base/strings/NString.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorization.h"
#include "system/module/NGlobals.h"
#include "system/module/NGlobalsOwned.h"

class NStream;

class NBitmapOnDemand
{
public:
    NBitmapOnDemand() = default;
    NBitmapOnDemand(NBitmapOnDemand const&) = delete;
    NBitmapOnDemand& operator=(NBitmapOnDemand const&) = delete;
    virtual ~NBitmapOnDemand() = default;

    // An "nimg" name (or one without extension) whose file exists waits, knowing only its
    // size; any other image, and an "nimg" name whose file is missing (then its "png"),
    // loads at once. Raises what the readers raise.
    void Preload(NStringT<60> const& name, NColorizationSettings const& settings, char fixZeroAlpha);
    // Waits; the size comes from the block's header, which must be sound. The block is
    // not copied and must outlive this object.
    void Preload(void const* data, int size, NColorizationSettings const& settings, char fixZeroAlpha);
    // Loads on the first call. A failure raises once, with the source's message, and
    // leaves an empty bitmap that later calls return without raising.
    NBitmap& GetBitmap();
    // The image halved (2 x 2 box), made on the first call and kept with this image, so
    // every set drawing it shares one copy. Pixels of this image that nobody was shown are
    // given back once the copy is made.
    NBitmapOnDemand& GetHalf();
    // Frees the pixels and keeps the size when they can be decoded again and were never
    // handed to a painter; else nothing.
    void ReleaseUnshown() noexcept;
    // True when the pixels come from a source that can give them again.
    bool CanDecodeAgain() const noexcept
    {
        return copySource != nullptr || halfSource != nullptr || memoryData != nullptr || fromFile;
    }

    bool loaded = false;
    // The pixels went to a painter (NBitmapSet::GetBitmap) and stay from then on.
    bool shown = false;
    // Waits for the "nimg" file at path.
    bool fromFile = false;
    // Not owned.
    NBitmapOnDemand* copySource = nullptr;
    // Not owned: the image this one is the half of (its owner).
    NBitmapOnDemand* halfSource = nullptr;
    std::unique_ptr<NBitmapOnDemand> half;
    NStringT<60> path;
    // Not owned: compiled into the library.
    void const* memoryData = nullptr;
    int32_t memorySize = 0;
    NColorizationSettings settings;
    bool fixZeroAlpha = false;
    // Before loading: the image's size without storage.
    NBitmap bitmap;
};

class NBitmapRepository : public NGlobalsOwned, public NHashMapStringT<NBitmapOnDemand, NItemType::Owned>
{
public:
    // Registers an embedded image under a name without decoding it. A name already
    // registered keeps its first image, so registering again decodes nothing twice.
    void LoadBitmapNIMG(NStringT<60> const& name, void const* data, int size);

    // Knob strips coded against the rows above them: coding 1 (every channel) and coding 2
    // (the alpha channel, read from its own stream). Both leave a 32-bit bitmap.
    static void DecompressKnobImage1(NBitmap& bitmap, int rows);
    static void DecompressKnobImage2(NBitmap& bitmap, int rows, NStream& alpha);
};

// The process's repository, kept in the globals until unload.
NBitmapRepository& NGetBitmapRepository();
// Held while images load and sets pick variants; recursive, as loading one image loads
// its source.
std::recursive_mutex& NBitmapRepositoryLock() noexcept;

class NBitmapSet
{
public:
    NBitmapSet() = default;
    NBitmapSet(NBitmapSet const&) = delete;
    NBitmapSet& operator=(NBitmapSet const&) = delete;
    ~NBitmapSet() = default;

    // The image and its numbered followers (Knob, Knob2, Knob3 ...) up to the first that
    // is missing, found in the repository, the global one or the folder.
    void LoadGlobal(NStringT<60> name, NBitmapRepository* repository, NColorizationSettings const& settings,
                    NStringT<60> const& folder);
    // One image (colourised when the settings say so) put first; false when it is in
    // neither repository and there is no folder to read it from.
    char LoadGlobalOne(NStringT<60> name, NBitmapRepository* repository, NColorizationSettings const& settings,
                       NStringT<60> const& folder);
    // At a clamped index; owned entries are deleted with the set.
    void Insert(int index, NBitmapOnDemand& entry, char owned);
    // The first variant that fits size, or a half-size copy of the first when allowed
    // and it fits (the image's own, shared); an empty bitmap for a set without variants.
    NBitmap& GetBitmap(int size, char allowHalf);

    NPointerList<NBitmapOnDemand, 0> variants;
    NList<NBitmapOnDemand, 0> ownedVariants;
};
