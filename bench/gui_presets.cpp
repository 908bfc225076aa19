// Preset store of 10 000 presets in 200 folders, in a private data folder: the first load of a
// packed store and of an unpacked one (with the packing rewrite), a load that finds the file
// unchanged (file-system queries only), one edit with its save, packing 10 000 unpacked presets,
// the navigation list with an ID lookup, the randomiser with 8 merge passes. Beside the packing,
// Python's zlib.compress(body, 9) of the same 10 000 bodies, started from the same program; the
// last benchmark runs both in turn and reports the ratio of their times.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/core/NRandT.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "bench/bench_run.h"
#include "gui/presets/NPresetStore.h"
#include "system/presets/NPresetManager.h"

namespace
{
using benchrun::Run;

constexpr int kFolders = 200;
constexpr int kPresetsPerFolder = 50;

class BenchOwner : public NPresetBase
{
};

// An owner's settings as the larger editors write them: two dozen numbers and three parts.
void FillPreset(NXmlItem& preset, int index, uint64_t& x)
{
    auto next = [&x] {
        x = (x * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
        return x >> 16;
    };
    preset.SetAttribute("name", NVariant(NStringT<60>::Format("Preset {0}").arg((long long)index)));
    if (index % 3 == 0)
        preset.SetAttribute("info", NVariant("A warm sound with slow attack"));
    if (index % 7 == 0)
        preset.SetAttribute("Favourite", NVariant(int8_t(1)));
    for (int p = 0; p < 24; ++p)
        preset.SetAttribute(NStringAndHashT<24>(NStringT<60>::Format("P{0}").arg((long long)p)),
                            NVariant(double(next()) / 4294967296.0));
    for (char const* part : {"Osc", "Filter", "Env"})
    {
        NXmlItem* const child = new NXmlItem;
        child->name = NStringT<60>(part);
        child->parent = &preset;
        preset.children.Append(child);
        for (int p = 0; p < 8; ++p)
            child->SetAttribute(NStringAndHashT<24>(NStringT<60>::Format("k{0}").arg((long long)p)),
                                NVariant(int32_t(next() % 1000)));
    }
}

void AppendChild(NXmlItem& parent, NXmlItem* child)
{
    child->parent = &parent;
    parent.children.Append(child);
}

std::string ReadBytes(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(std::string const& path, std::string const& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// Built once: the trees, the two store files and the bodies for Python.
struct Fixture
{
    Fixture()
    {
        char pattern[] = "/tmp/zn_bench_presets_XXXXXX";
        folder = ::mkdtemp(pattern);
        ::setenv("TESSARYN_USER_DATA", folder.c_str(), 1);
        ::setenv("TESSARYN_SHARED_DATA", folder.c_str(), 1);
        NPresetStore::Register();

        unpacked.name = NStringT<60>("Benchpresets");
        uint64_t x = 1234;
        int index = 0;
        for (int f = 0; f < kFolders; ++f)
        {
            NXmlItem* const directory = new NXmlItem;
            directory->name = NStringT<60>("Directory");
            directory->SetAttribute("Name", NVariant(NStringT<60>::Format("Folder {0}").arg((long long)f)));
            AppendChild(unpacked, directory);
            for (int p = 0; p < kPresetsPerFolder; ++p)
            {
                NXmlItem* const preset = new NXmlItem;
                preset->name = NStringT<60>("preset");
                FillPreset(*preset, index++, x);
                AppendChild(*directory, preset);
            }
        }

        // Length-prefixed plain NBX bodies, exactly what packing compresses.
        std::string bodies;
        NXmlItem::IteratorRecursive walk(unpacked);
        while (++walk)
            if (NXmlItem::NamesMatch(walk->name, NStringT<60>("preset")))
            {
                NMemoryStream body;
                walk->SaveNBX(body, 0);
                uint32_t const n = uint32_t(body.GetSize());
                unsigned char const length[4] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
                bodies.append(reinterpret_cast<char const*>(length), 4);
                bodies.append(reinterpret_cast<char const*>(body.GetData()), n);
                bodyBytes += n;
            }
        bodiesPath = folder + "/bodies.bin";
        WriteBytes(bodiesPath, bodies);

        packed = unpacked;
        NPresetManager manager;
        manager.Compress(packed);
        packed.SaveNBX(NStringT<60>::Format("{0}/Packed.presets").arg(NStringT<60>(folder.c_str())), 0);
        unpackedPath = folder + "/Unpacked.presets";
        unpacked.SaveNBX(NStringT<60>::Format("{0}").arg(NStringT<60>(unpackedPath.c_str())), 0);
        unpackedFile = ReadBytes(unpackedPath);
        packedFileSize = double(ReadBytes(folder + "/Packed.presets").size());
    }
    ~Fixture() { Run({"rm", "-rf", folder}); }

    std::string folder, bodiesPath, unpackedPath, unpackedFile;
    NXmlItem unpacked, packed;
    double bodyBytes = 0, packedFileSize = 0;
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

// A manager bound to <base>.presets in the fixture's folder, loaded.
struct Bound
{
    explicit Bound(char const* base)
    {
        TheFixture();
        manager.Initialize(owner, NStringT<60>(base), nullptr, NStringT<60>());
        manager.LoadXML();
    }
    BenchOwner owner;
    NPresetManager manager;
};

int CountPresets(NXmlItem& root)
{
    return root.GetSubItemCountRecursive(NStringT<60>("preset"));
}

void BM_LoadXMLColdPacked(benchmark::State& state)
{
    TheFixture();
    int presets = 0;
    for (auto _ : state)
    {
        auto bound = std::make_unique<Bound>("Packed");
        state.PauseTiming();
        presets = CountPresets(bound->manager.Root);
        bound.reset();
        state.ResumeTiming();
    }
    state.counters["presets"] = double(presets);
    state.counters["fileBytes"] = TheFixture().packedFileSize;
}
BENCHMARK(BM_LoadXMLColdPacked)->Unit(benchmark::kMillisecond);

// The first load of a store written with unpacked presets packs it and writes it back.
void BM_LoadXMLColdUnpackedWithRewrite(benchmark::State& state)
{
    Fixture& f = TheFixture();
    int presets = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        WriteBytes(f.unpackedPath, f.unpackedFile);
        state.ResumeTiming();
        auto bound = std::make_unique<Bound>("Unpacked");
        state.PauseTiming();
        presets = CountPresets(bound->manager.Root);
        bound.reset();
        state.ResumeTiming();
    }
    state.counters["presets"] = double(presets);
    state.counters["fileBytes"] = double(f.unpackedFile.size());
}
BENCHMARK(BM_LoadXMLColdUnpackedWithRewrite)->Unit(benchmark::kMillisecond);

void BM_LoadXMLUnchanged(benchmark::State& state)
{
    Bound bound("Packed");
    for (auto _ : state)
        bound.manager.LoadXML();
    state.counters["presets"] = double(CountPresets(bound.manager.Root));
}
BENCHMARK(BM_LoadXMLUnchanged)->Unit(benchmark::kMicrosecond);

// As an editing operation runs: the change test, one changed preset, the save step.
void BM_EditAndSave(benchmark::State& state)
{
    Fixture& f = TheFixture();
    WriteBytes(f.folder + "/Edit.presets", ReadBytes(f.folder + "/Packed.presets"));
    Bound bound("Edit");
    int round = 0;
    for (auto _ : state)
    {
        bound.manager.LoadXML();
        NXmlItem* const folder = bound.manager.Root.children.first;
        if (folder == nullptr || folder->children.first == nullptr)
        {
            state.SkipWithError("the store did not load");
            break;
        }
        folder->children.first->SetAttribute("info",
                                             NVariant(NStringT<60>::Format("edit {0}").arg((long long)++round)));
        bound.manager.SaveXML();
    }
}
BENCHMARK(BM_EditAndSave)->Unit(benchmark::kMillisecond);

void BM_CompressUnpacked(benchmark::State& state)
{
    Fixture& f = TheFixture();
    NPresetManager manager;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto tree = std::make_unique<NXmlItem>(f.unpacked);
        state.ResumeTiming();
        benchmark::DoNotOptimize(manager.Compress(*tree));
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFolders * kPresetsPerFolder);
    state.counters["bodyBytes"] = f.bodyBytes;
}
BENCHMARK(BM_CompressUnpacked)->Unit(benchmark::kMillisecond);

// Python's own time for zlib.compress(body, 9) over the bodies, without its start-up.
char const* const kPythonZlib = "import sys, time, zlib, struct\n"
                                "data = open(sys.argv[1], 'rb').read()\n"
                                "bodies, pos = [], 0\n"
                                "while pos < len(data):\n"
                                "    n = struct.unpack_from('<I', data, pos)[0]\n"
                                "    bodies.append(data[pos + 4:pos + 4 + n])\n"
                                "    pos += 4 + n\n"
                                "t0 = time.perf_counter()\n"
                                "for b in bodies:\n"
                                "    zlib.compress(b, 9)\n"
                                "open(sys.argv[2], 'w').write(repr(time.perf_counter() - t0))\n";

// Seconds, or a negative number when Python failed.
double PythonZlibSeconds()
{
    Fixture& f = TheFixture();
    std::string const out = f.folder + "/python.txt";
    if (!Run({"/usr/bin/python3", "-c", kPythonZlib, f.bodiesPath, out}))
        return -1;
    std::string const text = ReadBytes(out);
    return text.empty() ? -1 : std::strtod(text.c_str(), nullptr);
}

void BM_PythonZlibCompress(benchmark::State& state)
{
    TheFixture();
    for (auto _ : state)
    {
        double const seconds = PythonZlibSeconds();
        if (seconds < 0)
        {
            state.SkipWithError("/usr/bin/python3 failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kFolders * kPresetsPerFolder);
}
BENCHMARK(BM_PythonZlibCompress)->UseManualTime()->Unit(benchmark::kMillisecond);

// Both in turn, so the machine's mood is the same for each; ratio = packing / Python's zlib.
void BM_CompressOverPythonZlib(benchmark::State& state)
{
    Fixture& f = TheFixture();
    NPresetManager manager;
    using Clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    for (auto _ : state)
    {
        auto tree = std::make_unique<NXmlItem>(f.unpacked);
        auto const t0 = Clock::now();
        benchmark::DoNotOptimize(manager.Compress(*tree));
        ours += std::chrono::duration<double>(Clock::now() - t0).count();
        tree.reset();
        double const seconds = PythonZlibSeconds();
        if (seconds < 0)
        {
            state.SkipWithError("/usr/bin/python3 failed");
            break;
        }
        theirs += seconds;
    }
    double const n = double(state.iterations());
    state.counters["ours_ms"] = n > 0 ? 1000 * ours / n : 0;
    state.counters["python_ms"] = n > 0 ? 1000 * theirs / n : 0;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
}
BENCHMARK(BM_CompressOverPythonZlib)->Unit(benchmark::kMillisecond);

// What stepping does after its load: the navigation list, then the current preset's ID.
void BM_PresetListAndLookup(benchmark::State& state)
{
    Bound bound("Packed");
    NPointerList<NXmlItem, 0> list;
    bound.manager.GetPresetList(bound.manager.Root, list, 1);
    if (list.GetCount() == 0)
    {
        state.SkipWithError("the store did not load");
        return;
    }
    NStringT<60> const id = bound.manager.GetPresetID(*list[list.GetCount() * 7 / 10], list);
    int found = -1;
    for (auto _ : state)
    {
        NPointerList<NXmlItem, 0> fresh;
        bound.manager.GetPresetList(bound.manager.Root, fresh, 1);
        found = bound.manager.GetPresetIndexByID(bound.manager.Root, fresh, id);
        benchmark::DoNotOptimize(found);
    }
    state.counters["presets"] = double(list.GetCount());
    state.counters["found"] = double(found);
}
BENCHMARK(BM_PresetListAndLookup)->Unit(benchmark::kMicrosecond);
// Names from two lists of 500 words each, as long as the built-in ones' words.
void BM_RandomNames(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (int list = 1; list <= 2; ++list)
    {
        std::string words;
        uint64_t x = 99u + uint64_t(list);
        for (int w = 0; w < 500; ++w)
        {
            x = (x * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
            words +=
                (list == 1 ? "Word" : "thing") + std::string(size_t((x >> 20) % 7), 'a') + std::to_string(w) + "\n";
        }
        WriteBytes(f.folder + "/WORDLIST" + std::to_string(list) + ".txt", words);
    }
    NRandT<NRandBase, unsigned int>::Global.SetSeed(2024);
    for (auto _ : state)
    {
        NStringT<60> name = NPresetManager::GenerateRandomName();
        benchmark::DoNotOptimize(name);
    }
}
BENCHMARK(BM_RandomNames)->Unit(benchmark::kMicrosecond);

// Takes whatever it is given, as an editor's owner does.
class AcceptingOwner : public NPresetBase
{
public:
    bool LoadPreset(NXmlItem&, NControl*) override { return true; }
};

// The randomiser on the 10 000 presets: the unchanged-file check, the candidate list of the whole
// tree, a base and 8 merge passes of unpacked presets, the load into the owner.
void BM_Randomize(benchmark::State& state)
{
    Fixture& f = TheFixture();
    NXmlItem steered = f.packed;
    steered.SetAttribute("Iterations", NVariant(int32_t(8)));
    steered.SaveNBX(NStringT<60>::Format("{0}/Random.presets").arg(NStringT<60>(f.folder.c_str())), 0);
    AcceptingOwner owner;
    NPresetManager manager;
    manager.Initialize(owner, NStringT<60>("Random"), nullptr, NStringT<60>());
    manager.LoadXML();
    NRandT<NRandBase, unsigned int>::Global.SetSeed(77);
    int answer = 0;
    for (auto _ : state)
    {
        answer = manager.Randomize();
        benchmark::DoNotOptimize(answer);
    }
    state.counters["presets"] = double(CountPresets(manager.Root));
    state.counters["answer"] = double(answer);
}
BENCHMARK(BM_Randomize)->Unit(benchmark::kMicrosecond);
} // namespace
