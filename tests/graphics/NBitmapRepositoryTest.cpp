#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/core/NException.h"
#include "graphics/NBitmap.h"
#include "graphics/NBitmapRepository.h"
#include "graphics/NColorization.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Bytes = std::vector<uint8_t>;

std::string Utf8(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += char(s[i]);
    return out;
}

// A name that owns its text (a literal's text is only pointed at).
NStringT<60> Name(std::string const& text)
{
    NStringT<60> s;
    s.AppendString(text.c_str(), int(text.size()));
    return s;
}

void PutInt(Bytes& b, size_t at, int32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

// An NIMG image of type 0 whose pixel (x, y) is (x, y, seed, 255), stored as B, G, R, A.
Bytes Nimg(int w, int h, int seed = 0)
{
    Bytes plain;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            plain.insert(plain.end(), {uint8_t(seed), uint8_t(y), uint8_t(x), 255});
    uLongf size = compressBound(uLong(plain.size()));
    Bytes packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, plain.data(), uLong(plain.size()), 9), Z_OK);
    packed.resize(size);
    Bytes file(36 + packed.size(), 0);
    std::memcpy(file.data(), "NIMG", 4);
    PutInt(file, 4, w);
    PutInt(file, 8, h);
    std::copy(packed.begin(), packed.end(), file.begin() + 36);
    return file;
}

std::string Failure(std::function<void()> const& f)
{
    try
    {
        f();
    }
    catch (NException& e)
    {
        return Utf8(e.message);
    }
    return "no failure";
}

// Embedded images kept alive for the repository, which only points at them.
struct Blocks
{
    std::vector<Bytes> kept;
    void Register(NBitmapRepository& repository, std::string const& name, Bytes bytes)
    {
        kept.push_back(std::move(bytes));
        repository.LoadBitmapNIMG(Name(name), kept.back().data(), int(kept.back().size()));
    }
};

std::vector<std::string> VariantSizes(NBitmapSet const& set)
{
    std::vector<std::string> out;
    for (int i = 0; i < set.variants.GetCount(); ++i)
        out.push_back(std::to_string(set.variants[i]->bitmap.width));
    return out;
}
} // namespace

// Registration reads headers only: sizes are known, pixels absent, until a bitmap is asked
// for; then only that one decodes, once, and registering the name again changes nothing.
TEST(NBitmapRepository, EmbeddedImagesDecodeOnFirstUseOnly)
{
    NBitmapRepository repository;
    Blocks blocks;
    for (int i = 0; i < 300; ++i)
        blocks.Register(repository, "Image" + std::to_string(i), Nimg(8 + i % 5, 3 + i % 7, i));
    EXPECT_EQ(repository.GetCount(), 300);
    for (int i = 0; i < 300; ++i)
    {
        NBitmapOnDemand* entry = repository.Get(Name("Image" + std::to_string(i)));
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->loaded);
        EXPECT_EQ(entry->bitmap.pixels, nullptr);
        EXPECT_EQ(entry->bitmap.GetWidth(), 8 + i % 5);
        EXPECT_EQ(entry->bitmap.GetHeight(), 3 + i % 7);
    }
    NBitmapOnDemand* chosen = repository.Get(NStringT<60>("Image42"));
    NBitmap& first = chosen->GetBitmap();
    EXPECT_TRUE(chosen->loaded);
    ASSERT_EQ(first.GetWidth(), 10);
    EXPECT_EQ(first.Pixel(7, 2), NColor(7, 2, 42, 255));
    uint8_t const* decoded = first.pixels;
    EXPECT_EQ(&chosen->GetBitmap(), &first);
    EXPECT_EQ(first.pixels, decoded);
    EXPECT_EQ(repository.Get(NStringT<60>("Image41"))->bitmap.pixels, nullptr);

    blocks.Register(repository, "Image42", Nimg(20, 20, 1));
    EXPECT_EQ(repository.GetCount(), 300);
    EXPECT_EQ(repository.Get(NStringT<60>("Image42")), chosen);
}

// A block whose header is sound but whose pixels are not fails once with the storage's
// message and is empty from then on; a block without a sound header is refused at once.
TEST(NBitmapRepository, DamagedBlocksFailOnceAndStayEmpty)
{
    NBitmapRepository repository;
    Blocks blocks;
    Bytes broken = Nimg(16, 16);
    for (size_t i = 40; i < broken.size(); ++i)
        broken[i] = uint8_t(i * 31);
    blocks.Register(repository, "Broken", broken);
    NBitmapOnDemand* entry = repository.Get(NStringT<60>("Broken"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->bitmap.GetWidth(), 16);
    EXPECT_EQ(Failure([&] { entry->GetBitmap(); }), "Error loading image from a data storage.");
    EXPECT_EQ(Failure([&] { EXPECT_TRUE(entry->GetBitmap().IsEmpty()); }), "no failure");

    Bytes bad = Nimg(4, 4);
    bad[0] = 'X';
    EXPECT_EQ(Failure([&] { blocks.Register(repository, "BadHeader", bad); }), "NIMG file is corrupt.");
    EXPECT_EQ(repository.Get(NStringT<60>("BadHeader")), nullptr);
    Bytes const whole = Nimg(4, 4);
    Bytes const cut(whole.begin(), whole.begin() + 20);
    EXPECT_EQ(Failure([&] { blocks.Register(repository, "Short", cut); }),
              "Could not read the required data from stream.");
}

// Numbered images follow their first one and are held last-loaded first.
TEST(NBitmapRepository, NumberedImagesLoadUpToTheFirstMissing)
{
    NBitmapRepository repository;
    Blocks blocks;
    for (char const* name : {"Knob", "Knob2", "Knob3", "Knob5", "Dial1", "Dial2", "Meter12", "Meter13", "Meter14",
                             "Edge63", "Edge64", "Lamp9", "Lamp10"})
        blocks.Register(repository, name, Nimg(8 + int(std::strlen(name)), 8));
    struct Case
    {
        char const* name;
        std::vector<char const*> loaded; // in the set's order
    };
    Case const cases[] = {
        {"Knob", {"Knob3", "Knob2", "Knob"}},
        {"Dial1", {"Dial2", "Dial1"}},
        {"Meter12", {"Meter14", "Meter13", "Meter12"}},
        {"Edge63", {"Edge63"}},
        // One digit: the next is 2, not 10.
        {"Lamp9", {"Lamp9"}},
        {"Missing", {}},
        {"", {}},
    };
    NColorizationSettings const plain;
    for (Case const& k : cases)
    {
        NBitmapSet set;
        set.LoadGlobal(NStringT<60>(k.name), &repository, plain, NStringT<60>());
        ASSERT_EQ(set.variants.GetCount(), int(k.loaded.size())) << k.name;
        for (size_t i = 0; i < k.loaded.size(); ++i)
            EXPECT_EQ(set.variants[int(i)], repository.Get(NStringT<60>(k.loaded[i]))) << k.name << " " << i;
    }
    NBitmapSet set;
    EXPECT_EQ(set.LoadGlobalOne(NStringT<60>("Missing"), &repository, plain, NStringT<60>()), 0);
    EXPECT_EQ(set.LoadGlobalOne(NStringT<60>("Knob"), nullptr, plain, NStringT<60>("/tmp")), 0);
    EXPECT_EQ(set.variants.GetCount(), 0);
}

// The set picks the first variant that fits, and makes half-size copies of its first one
// when allowed; a set without variants gives an empty bitmap.
TEST(NBitmapRepository, SetsPickTheVariantThatFits)
{
    NBitmapRepository repository;
    Blocks blocks;
    blocks.Register(repository, "Big", Nimg(64, 64));
    NColorizationSettings const plain;
    NBitmapSet halves;
    halves.LoadGlobal(NStringT<60>("Big"), &repository, plain, NStringT<60>());
    NBitmap& half = halves.GetBitmap(24, 1);
    EXPECT_EQ(half.GetWidth(), 32);
    EXPECT_EQ(half.GetHeight(), 32);
    NBitmap& quarter = halves.GetBitmap(12, 1);
    EXPECT_EQ(quarter.GetWidth(), 16);
    EXPECT_EQ(VariantSizes(halves), (std::vector<std::string>{"16", "32", "64"}));
    // The copies are the image's, not the set's.
    NBitmapOnDemand* const big = repository.Get(NStringT<60>("Big"));
    ASSERT_NE(big->half, nullptr);
    EXPECT_EQ(halves.variants[1], big->half.get());
    EXPECT_EQ(halves.variants[0], big->half->half.get());
    EXPECT_EQ(halves.ownedVariants.GetCount(), 0);
    EXPECT_EQ(halves.GetBitmap(40, 0).GetWidth(), 64);
    EXPECT_EQ(halves.GetBitmap(30, 0).GetWidth(), 32);
    EXPECT_EQ(halves.GetBitmap(200, 1).GetWidth(), 64);

    // Below 8 pixels a variant never qualifies unless it is the last; odd sizes are not halved.
    for (char const* name : {"Tiny", "Tiny2", "Tiny3"})
        blocks.Register(repository, name, Nimg(name[4] == 0 ? 30 : name[4] == '2' ? 15 : 6, 14));
    NBitmapSet mixed;
    mixed.LoadGlobal(NStringT<60>("Tiny"), &repository, plain, NStringT<60>());
    EXPECT_EQ(VariantSizes(mixed), (std::vector<std::string>{"6", "15", "30"}));
    EXPECT_EQ(mixed.GetBitmap(4, 1).GetWidth(), 15);
    EXPECT_EQ(mixed.GetBitmap(20, 1).GetWidth(), 30);
    EXPECT_EQ(mixed.ownedVariants.GetCount(), 0);

    // A small size asked of a fresh set gets its size at once: the copy drawn used to be
    // one halving further each time the control painted, so first frames differed.
    NBitmapSet fresh;
    fresh.LoadGlobal(NStringT<60>("Big"), &repository, plain, NStringT<60>());
    EXPECT_EQ(fresh.GetBitmap(12, 1).GetWidth(), 16);
    EXPECT_EQ(fresh.GetBitmap(12, 1).GetWidth(), 16);
    EXPECT_EQ(VariantSizes(fresh), (std::vector<std::string>{"16", "32", "64"}));
    // Halving stops at 8 pixels, below which no variant is chosen again.
    EXPECT_EQ(fresh.GetBitmap(1, 1).GetWidth(), 8);
    EXPECT_EQ(fresh.GetBitmap(1, 1).GetWidth(), 8);

    NBitmapSet none;
    EXPECT_TRUE(none.GetBitmap(10, 1).IsEmpty());
}

// Images read from a folder: "nimg" files wait until used, other images and the "png"
// beside a missing "nimg" load at once; a failing file names its path.
TEST(NBitmapRepository, FolderImagesLoadAsTheirKindAsks)
{
    tooltest::TempFolder folder("zn_repository");
    auto write = [&](std::string const& name, Bytes const& bytes) {
        std::ofstream(folder.File(name), std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()),
                                                                  std::streamsize(bytes.size()));
    };
    write("Panel.nimg", Nimg(12, 10, 7));
    NBitmap png(NVector2DT<int>(5, 4));
    png.Fill(NColor(1, 2, 3, 255));
    png.SavePNG(Name(folder.File("Button.png")));
    Bytes const whole = Nimg(12, 10);
    write("Broken.nimg", Bytes(whole.begin(), whole.begin() + 40));

    NBitmapRepository repository;
    NColorizationSettings const plain;
    NStringT<60> const where = Name(folder.path);
    NBitmapSet panel, button, photo;
    EXPECT_EQ(panel.LoadGlobalOne(NStringT<60>("Panel"), &repository, plain, where), 1);
    NBitmapOnDemand* waiting = repository.Get(NStringT<60>("Panel"));
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(waiting->loaded);
    EXPECT_EQ(waiting->bitmap.GetWidth(), 12);
    EXPECT_EQ(panel.GetBitmap(12, 0).Pixel(3, 2), NColor(3, 2, 7, 255));

    EXPECT_EQ(button.LoadGlobalOne(NStringT<60>("Button"), &repository, plain, where), 1);
    EXPECT_TRUE(repository.Get(NStringT<60>("Button"))->loaded);
    EXPECT_EQ(button.GetBitmap(5, 0).Pixel(4, 3), NColor(1, 2, 3, 255));
    EXPECT_EQ(photo.LoadGlobalOne(NStringT<60>("Button.png"), &repository, plain, where), 1);
    EXPECT_EQ(photo.GetBitmap(5, 0).GetWidth(), 5);

    NBitmapSet broken;
    EXPECT_EQ(broken.LoadGlobalOne(NStringT<60>("Broken"), &repository, plain, where), 1);
    EXPECT_EQ(Failure([&] { broken.GetBitmap(12, 0); }), "Error loading image " + folder.File("Broken.nimg") + ".");
    EXPECT_TRUE(broken.GetBitmap(12, 0).IsEmpty());
    NBitmapSet missing;
    EXPECT_NE(Failure([&] { missing.LoadGlobalOne(NStringT<60>("Nothing"), &repository, plain, where); }),
              "no failure");
    EXPECT_EQ(missing.variants.GetCount(), 0);
}

// Colourised variants are cached under the image's name and the settings' identifier,
// shared by every set asking for the same colouring, and load from their source on use.
TEST(NBitmapRepository, ColourisedVariantsAreSharedCopies)
{
    NBitmapRepository repository;
    Blocks blocks;
    blocks.Register(repository, "Skin", Nimg(16, 8, 200));
    NColorizationSettings blue;
    blue.enable = true;
    blue.colour = NColor(0, 0, 255, 255);
    NBitmapSet a, b, c;
    a.LoadGlobal(NStringT<60>("Skin"), &repository, blue, NStringT<60>());
    b.LoadGlobal(NStringT<60>("Skin"), &repository, blue, NStringT<60>());
    NStringT<60> variantName("Skin#");
    variantName << blue.GetID();
    NBitmapOnDemand* variant = repository.Get(variantName);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(a.variants[0], variant);
    EXPECT_EQ(b.variants[0], variant);
    EXPECT_FALSE(variant->loaded);
    EXPECT_EQ(variant->bitmap.GetWidth(), 16);

    NBitmap expected;
    expected.Duplicate(repository.Get(NStringT<60>("Skin"))->GetBitmap());
    expected.Colorize(blue);
    NBitmap& coloured = a.GetBitmap(16, 0);
    ASSERT_EQ(coloured.GetWidth(), 16);
    EXPECT_EQ(std::memcmp(coloured.pixels, expected.pixels, 16 * 8 * 4), 0);
    EXPECT_EQ(repository.Get(NStringT<60>("Skin"))->GetBitmap().Pixel(0, 0), NColor(0, 0, 200, 255));

    // Without a repository to keep a variant in, the plain image is used.
    c.LoadGlobal(NStringT<60>("Skin"), nullptr, blue, NStringT<60>());
    EXPECT_EQ(c.variants.GetCount(), 0);
}


// Two sets of one image draw one half-size copy, the image's own; pixels that only fed a
// copy are given back (the size stays known) and decode again, to the same pixels, when
// they are drawn or a copy must be made again; pixels drawn once stay.
TEST(NBitmapRepository, HalfSizeCopiesAreTheImagesAndFullPixelsGoWhenOnlyTheCopyIsDrawn)
{
    NBitmapRepository repository;
    Blocks blocks;
    blocks.Register(repository, "Back", Nimg(64, 32, 9));
    NBitmapOnDemand* const back = repository.Get(NStringT<60>("Back"));
    NBitmap decoded;
    decoded.Duplicate(back->GetBitmap());
    NBitmap expectedHalf, expectedQuarter;
    expectedHalf.CreateHalfSized(decoded);
    expectedQuarter.CreateHalfSized(expectedHalf);
    back->ReleaseUnshown();
    ASSERT_EQ(back->bitmap.pixels, nullptr);
    auto same = [](NBitmap const& a, NBitmap const& b) {
        return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.pixels != nullptr &&
               std::memcmp(a.pixels, b.pixels, size_t(a.GetWidth()) * size_t(a.GetHeight()) * 4) == 0;
    };

    NColorizationSettings const plain;
    NBitmapSet one, two, quarterSet, full;
    for (NBitmapSet* set : {&one, &two, &quarterSet, &full})
        set->LoadGlobal(NStringT<60>("Back"), &repository, plain, NStringT<60>());
    NBitmap& a = one.GetBitmap(30, 1);
    NBitmap& b = two.GetBitmap(30, 1);
    EXPECT_EQ(&a, &b) << "each set made a copy of its own";
    EXPECT_TRUE(same(a, expectedHalf));
    EXPECT_EQ(back->bitmap.pixels, nullptr) << "the full-size pixels stayed beside the copy";
    EXPECT_EQ(back->bitmap.GetWidth(), 64);
    EXPECT_EQ(back->bitmap.GetHeight(), 32);
    EXPECT_EQ(back->half->bitmap.pixels, a.pixels);

    // A quarter made again from a half that was drawn keeps the half.
    NBitmap& q = quarterSet.GetBitmap(14, 1);
    EXPECT_TRUE(same(q, expectedQuarter));
    EXPECT_EQ(&q, &back->half->half->bitmap);
    EXPECT_EQ(back->half->bitmap.pixels, a.pixels);

    // Drawn at full size too, both stay.
    NBitmap& f = full.GetBitmap(64, 0);
    EXPECT_TRUE(same(f, decoded));
    EXPECT_EQ(one.GetBitmap(30, 1).pixels, a.pixels);
    EXPECT_EQ(back->bitmap.pixels, f.pixels);

    // A chain never drawn but at its end: only the end keeps pixels, and rebuilt pieces
    // are the same pixels.
    blocks.Register(repository, "Deep", Nimg(64, 32, 9));
    NBitmapOnDemand* const deep = repository.Get(NStringT<60>("Deep"));
    NBitmapSet deepSet;
    deepSet.LoadGlobal(NStringT<60>("Deep"), &repository, plain, NStringT<60>());
    EXPECT_TRUE(same(deepSet.GetBitmap(14, 1), expectedQuarter));
    EXPECT_EQ(deep->bitmap.pixels, nullptr);
    ASSERT_NE(deep->half, nullptr);
    EXPECT_EQ(deep->half->bitmap.pixels, nullptr);
    EXPECT_EQ(deep->half->bitmap.GetWidth(), 32);
    NBitmapSet later;
    later.LoadGlobal(NStringT<60>("Deep"), &repository, plain, NStringT<60>());
    EXPECT_TRUE(same(later.GetBitmap(30, 1), expectedHalf));
    EXPECT_EQ(deep->bitmap.pixels, nullptr) << "decoded again for the copy, then given back";

    // A colourised copy gives the plain pixels back when they are not drawn themselves.
    NColorizationSettings blue;
    blue.enable = true;
    blue.colour = NColor(0, 0, 255, 255);
    NBitmapSet coloured;
    coloured.LoadGlobal(NStringT<60>("Deep"), &repository, blue, NStringT<60>());
    EXPECT_EQ(coloured.GetBitmap(64, 0).GetWidth(), 64);
    EXPECT_EQ(deep->bitmap.pixels, nullptr);
}

// Editors opened from two threads share the repository's images: every set of both gets the
// one copy, made once.
TEST(NBitmapRepository, SetsOnTwoThreadsShareOneCopy)
{
    NBitmapRepository repository;
    Blocks blocks;
    for (int i = 0; i < 20; ++i)
        blocks.Register(repository, "Knob" + std::to_string(i) + "x", Nimg(96, 48, i));
    constexpr int kSets = 20;
    std::vector<NBitmapSet> sets[2];
    std::vector<NBitmap*> drawn[2];
    for (auto& list : sets)
        list = std::vector<NBitmapSet>(kSets * 20);
    auto work = [&](int t) {
        NColorizationSettings const plain;
        for (int k = 0; k < kSets * 20; ++k)
        {
            NBitmapSet& set = sets[t][size_t(k)];
            set.LoadGlobal(Name("Knob" + std::to_string(k % 20) + "x"), &repository, plain, NStringT<60>());
            drawn[t].push_back(&set.GetBitmap(20, 1));
        }
    };
    std::thread other(work, 1);
    work(0);
    other.join();
    for (int k = 0; k < kSets * 20; ++k)
    {
        NBitmapOnDemand* const image = repository.Get(Name("Knob" + std::to_string(k % 20) + "x"));
        ASSERT_NE(image->half, nullptr);
        ASSERT_NE(image->half->half, nullptr);
        EXPECT_EQ(drawn[0][size_t(k)], &image->half->half->bitmap) << k;
        EXPECT_EQ(drawn[1][size_t(k)], &image->half->half->bitmap) << k;
        EXPECT_EQ(image->half->half->bitmap.GetWidth(), 24);
        EXPECT_NE(image->half->half->bitmap.pixels, nullptr);
        EXPECT_EQ(image->bitmap.pixels, nullptr);
    }
}
