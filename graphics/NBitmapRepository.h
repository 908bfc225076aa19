#pragma once

// Skin images by name, loaded on first use. An on-demand bitmap knows where its pixels
// come from (an NIMG block compiled into the library, an image file, or another on-demand
// bitmap it copies) and knows its size before it loads them; a repository maps names to
// them; a set holds the numbered variants of one image and picks the one that fits.
// Main thread only.

#include <cstdint>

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

    bool loaded = false;
    // Not owned.
    NBitmapOnDemand* copySource = nullptr;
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
};

// The process's repository, kept in the globals until unload.
NBitmapRepository& NGetBitmapRepository();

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
    // and it fits; an empty bitmap for a set without variants.
    NBitmap& GetBitmap(int size, char allowHalf);

    NPointerList<NBitmapOnDemand, 0> variants;
    NList<NBitmapOnDemand, 0> ownedVariants;
};
