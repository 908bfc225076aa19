/*
 * Resolves image names to shared on-demand bitmaps, decodes them when needed and picks the size
 * that suits a request. A name is looked up in the given repository, then in the process's one,
 * and last read from a folder; a colourised version is registered beside the plain image as a copy
 * still to be made. Waiting images know only their size, which is enough to choose among them.
 * Decoding follows copy and half sources back to a file or memory block, taking the recursive
 * repository lock again at each link.
 */
#include "graphics/NBitmapRepository.h"

#include "base/core/NException.h"
#include "base/paths/NPathFormat.h"
#include "base/strings/NStringFormatter.h"
#include "graphics/NImageFiles.h"
#include "system/files/NFile.h"

namespace
{
bool SameText(NStringT<60> const& a, char const* b)
{
    NStringT<60> const other(b);
    // The lengths must match first, as only a.GetLength() characters are compared.
    return a.GetLength() == other.GetLength() && NStringT<60>::CompareStrings(a, 0, other, 0, a.GetLength()) == 0;
}

NException LoadFailure(NStringT<60> const& text)
{
    return NException(NStringT<60>(), text, 0);
}
} // namespace

void NBitmapOnDemand::Preload(NStringT<60> const& name, NColorizationSettings const& settings_, char fixZeroAlpha_)
{
    NStringT<60> const extension = NPathFormat<0>::ExtractExtension(name);
    // Stays false for an image loaded at once, so CanDecodeAgain does not count a file as its
    // source.
    fromFile = false;
    if (!extension.IsEmpty() && !SameText(extension, "nimg"))
    {
        bitmap.Load(name);
        // Colourised here and not stored in settings, because GetBitmap returns a loaded image
        // before it reaches its own Colorize.
        bitmap.Colorize(settings_);
        loaded = true;
        return;
    }
    loaded = false;
    settings = settings_;
    fixZeroAlpha = fixZeroAlpha_ != 0;
    path = extension.IsEmpty() ? NPathFormat<0>::ChangeExtension(name, NStringT<60>("nimg")) : name;
    if (NFile::Exists(path))
    {
        bitmap.LoadNIMGSize(path);
        fromFile = true;
        return;
    }
    path = NPathFormat<0>::ChangeExtension(path, NStringT<60>("png"));
    bitmap.Load(path);
    bitmap.Colorize(settings);
    loaded = true;
}

void NBitmapOnDemand::Preload(void const* data, int size, NColorizationSettings const& settings_, char fixZeroAlpha_)
{
    loaded = false;
    fromFile = false;
    memoryData = data;
    memorySize = size;
    settings = settings_;
    fixZeroAlpha = fixZeroAlpha_ != 0;
    // A negative size is read as 0, here and again when GetBitmap decodes.
    NImageFiles::LoadNIMGSize(bitmap, data, size < 0 ? 0 : size);
}

NBitmap& NBitmapOnDemand::GetBitmap()
{
    std::lock_guard<std::recursive_mutex> const lock(NBitmapRepositoryLock());
    if (loaded)
        return bitmap;
    // A failed load is not tried again.
    loaded = true;
    // Clear drops the size, which the out-of-memory path has to restore, since sets choose
    // variants by width before anything is decoded.
    NVector2DT<int> const size = bitmap.GetSize();
    bitmap.Clear();
    try
    {
        if (halfSource != nullptr)
        {
            bitmap.CreateHalfSized(halfSource->GetBitmap());
            // Drawn at half size only, the source need not stay decoded beside its copy.
            halfSource->ReleaseUnshown();
        }
        else if (copySource != nullptr)
        {
            bitmap.Duplicate(copySource->GetBitmap());
            copySource->ReleaseUnshown();
        }
        else if (memoryData != nullptr)
            NImageFiles::LoadNIMG(bitmap, memoryData, memorySize < 0 ? 0 : memorySize);
        else
            bitmap.LoadNIMG(path);
        // Transparent pixels get their colours first, so that Colorize treats them like the rest.
        if (fixZeroAlpha)
            bitmap.FixZeroAlpha();
        bitmap.Colorize(settings);
    }
    catch (NException&)
    {
        bitmap.Clear();
        if (copySource != nullptr || halfSource != nullptr)
            throw LoadFailure(NStringT<60>("Error loading image from a copy."));
        if (memoryData != nullptr)
            throw LoadFailure(NStringT<60>("Error loading image from a data storage."));
        throw LoadFailure(NStringT<60>(NStringT<60>::Format("Error loading image {0}.").arg(path)));
    }
    catch (...)
    {
        // Out of memory: the image waits again, with its size, for the next draw.
        bitmap.Clear();
        bitmap.width = size.x;
        bitmap.height = size.y;
        loaded = false;
        throw;
    }
    return bitmap;
}

NBitmapOnDemand& NBitmapOnDemand::GetHalf()
{
    std::lock_guard<std::recursive_mutex> const lock(NBitmapRepositoryLock());
    if (half == nullptr)
    {
        auto made = std::make_unique<NBitmapOnDemand>();
        // A plain pointer back is enough: half belongs to this image and goes with it.
        made->halfSource = this;
        made->bitmap.width = bitmap.width / 2;
        made->bitmap.height = bitmap.height / 2;
        half = std::move(made);
    }
    return *half;
}

void NBitmapOnDemand::ReleaseUnshown() noexcept
{
    std::lock_guard<std::recursive_mutex> const lock(NBitmapRepositoryLock());
    // A failed load has loaded set but no pixels; without the pixel test it would count as waiting
    // again and be retried. A shown image may still be referenced by its painter, so it keeps its
    // pixels.
    if (shown || !loaded || bitmap.pixels == nullptr || !CanDecodeAgain())
        return;
    NVector2DT<int> const size = bitmap.GetSize();
    bitmap.Clear();
    bitmap.width = size.x;
    bitmap.height = size.y;
    loaded = false;
}

void NBitmapRepository::LoadBitmapNIMG(NStringT<60> const& name, void const* data, int size)
{
    std::lock_guard<std::recursive_mutex> const lock(NBitmapRepositoryLock());
    if (Get(name) != nullptr)
        return;
    auto* entry = new NBitmapOnDemand();
    try
    {
        // The entry is added only after its size has been read, so a block that raises leaves no
        // name behind.
        entry->Preload(data, size, NColorizationSettings(), 0);
    }
    catch (...)
    {
        delete entry;
        throw;
    }
    Add(name, entry);
}

void NBitmapRepository::DecompressKnobImage1(NBitmap& bitmap, int rows)
{
    NImageFiles::DecompressKnobImage1(bitmap, rows);
}

void NBitmapRepository::DecompressKnobImage2(NBitmap& bitmap, int rows, NStream& alpha)
{
    NImageFiles::DecompressKnobImage2(bitmap, rows, alpha);
}

std::recursive_mutex& NBitmapRepositoryLock() noexcept
{
    // A function-local static is built once, on the first call, even when threads race for it, and
    // does not depend on the order of global initialisers.
    static std::recursive_mutex lock;
    return lock;
}

NBitmapRepository& NGetBitmapRepository()
{
    std::lock_guard<std::recursive_mutex> const lock(NBitmapRepositoryLock());
    NGlobals& globals = NGetGlobals();
    // Tested under the lock, so two threads cannot both create the repository.
    if (globals.bitmapRepository == nullptr)
        globals.bitmapRepository = new NBitmapRepository();
    return static_cast<NBitmapRepository&>(*globals.bitmapRepository);
}

char NBitmapSet::LoadGlobalOne(NStringT<60> name, NBitmapRepository* repository, NColorizationSettings const& settings,
                               NStringT<60> const& folder)
{
    std::lock_guard<std::recursive_mutex> const lock(NBitmapRepositoryLock());
    NBitmapRepository& global = NGetBitmapRepository();
    auto const find = [&](NStringT<60> const& key) -> NBitmapOnDemand* {
        // The caller's repository hides a global image of the same name.
        NBitmapOnDemand* found = repository != nullptr ? repository->Get(key) : nullptr;
        return found != nullptr ? found : global.Get(key);
    };
    NBitmapOnDemand* image = find(name);
    if (image == nullptr)
    {
        if (repository == nullptr || folder.IsEmpty())
            return 0;
        auto* read = new NBitmapOnDemand();
        try
        {
            // Stored without colourisation, since the bare name stands for the plain image that
            // coloured variants copy.
            read->Preload(NPathFormat<0>::AppendPath(folder, name), NColorizationSettings(), 0);
        }
        catch (...)
        {
            delete read;
            throw;
        }
        repository->Add(name, read);
        image = read;
    }
    // Without a repository there is nothing to own a variant, so the plain image is used
    // uncoloured.
    if (settings.enable && settings.HasEffect() && repository != nullptr)
    {
        NStringT<60> variantName = name;
        variantName << NStringT<60>("#") << settings.GetID();
        NBitmapOnDemand* variant = find(variantName);
        if (variant == nullptr)
        {
            variant = new NBitmapOnDemand();
            // Nothing is decoded here: the variant takes the size now, and copies and colours when
            // its pixels are first needed. The plain image is not owned and must still exist then.
            variant->copySource = image;
            variant->settings = settings;
            variant->bitmap.width = image->bitmap.width;
            variant->bitmap.height = image->bitmap.height;
            repository->Add(variantName, variant);
        }
        image = variant;
    }
    // Put first, so Knob, Knob2 and Knob3 end up as Knob3, Knob2, Knob, and GetBitmap tries the
    // highest number first.
    Insert(0, *image, 0);
    return 1;
}

void NBitmapSet::LoadGlobal(NStringT<60> name, NBitmapRepository* repository, NColorizationSettings const& settings,
                            NStringT<60> const& folder)
{
    std::lock_guard<std::recursive_mutex> const lock(NBitmapRepositoryLock());
    int const length = name.GetLength();
    if (length == 0 || !LoadGlobalOne(name, repository, settings, folder))
        return;
    auto const isDigit = [&](int i) { return name[i] >= '0' && name[i] <= '9'; };
    // k: the last character that is no digit, counting from the second one.
    int k = length - 1;
    while (k >= 1 && isDigit(k))
        --k;
    // The first character stays in the stem even when it is a digit: "123" gives the stem "1" and
    // goes on with "124".
    NStringT<60> const stem = name.GetSubString(0, k + 1);
    int const digits = length - 1 - k;
    long long next = 2;
    // A single digit does not move the start: "Knob" and "Knob1" both go on with "Knob2", while
    // "Knob12" goes on with "Knob13".
    if (digits > 1)
    {
        long long value = 0;
        // Stopping once value passes 63 keeps a long run of digits from overflowing; next then
        // lies beyond the limit and no follower is looked for.
        for (int i = k + 1; i < length && value <= 63; ++i)
            value = value * 10 + (name[i] - '0');
        next = value + 1;
    }
    for (long long n = next; n <= 63; ++n)
    {
        NStringT<60> numbered = stem;
        numbered << NStringT<60>(NStringT<60>::Format("{0}").arg(n));
        if (!LoadGlobalOne(numbered, repository, settings, folder))
            return;
    }
}

void NBitmapSet::Insert(int index, NBitmapOnDemand& entry, char owned)
{
    variants.Insert(index, &entry);
    if (owned)
        ownedVariants.Add(&entry);
}

NBitmap& NBitmapSet::GetBitmap(int size, char allowHalf)
{
    std::lock_guard<std::recursive_mutex> const lock(NBitmapRepositoryLock());
    int const count = variants.GetCount();
    if (count == 0)
    {
        // Static, because the caller receives a reference that must outlive this call.
        static NBitmap none;
        return none;
    }
    int chosen = count - 1;
    for (int i = 0; i < count; ++i)
    {
        // The width may fall short by 2: with 32, 64 and 128, size 66 takes 64 and size 67 takes
        // 128. The first fit wins, so the closest one is found when widths rise with the index.
        int const w = variants[i]->bitmap.width;
        if (w >= 8 && (i == count - 1 || (long long)w + 2 >= size))
        {
            chosen = i;
            break;
        }
    }
    NBitmapOnDemand* variant = variants[chosen];
    // Halve down to the smallest suitable size at once, so the variant drawn depends on
    // the size asked for and not on how often it was asked.
    while (allowHalf && chosen == 0)
    {
        // An image already halved is not decoded again to be measured.
        if (variant->half == nullptr)
            variant->GetBitmap();
        int const w = variant->bitmap.width, h = variant->bitmap.height;
        // Both sides must be even, so halving drops no row or column. For size 30, a 128 x 128
        // image goes to 64 and then 32, where 16 + 2 is too small and the loop ends.
        if (!((long long)(w >> 1) + 2 >= size && (w >> 1) >= 8 && (w & 1) == 0 && (h & 1) == 0))
            break;
        NBitmapOnDemand& half = variant->GetHalf();
        // Not owned by the set, as the half belongs to its image. It lands at index 0, and the
        // next turn tests it in the same way.
        Insert(0, half, 0);
        variant = &half;
    }
    NBitmap& drawn = variant->GetBitmap();
    // Set after GetBitmap, so a load that raises marks nothing, and still under the lock, so
    // ReleaseUnshown cannot free the pixels in between. Halves only passed on the way are not
    // marked here.
    variant->shown = true;
    return drawn;
}
