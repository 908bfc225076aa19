// The layout loader: a creator looked up by name (hash, bucket, binary search) beside a
// plain case-insensitive scan of the same 77 names, a 200-element definition document read
// into a window through the test vocabulary, and a window built from a 200-element
// document of the real vocabulary.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "gui/loader/NControlXmlLoader.h"
#include "params/values/NValueNumber.h"
#include "system/module/NGlobals.h"

namespace
{
// The vocabulary of the benchmark: a plain control, a layout and a number value.
class Panel : public NControl
{
public:
    Panel(NControl& parent_, NStringT<60> const& id_) : NControl(parent_, id_) {}
};
class Layout : public NLayout
{
public:
    explicit Layout(NControl& owner) : NLayout(owner) {}
};
class Number : public NValueNumber<double, double, 0, 0>
{
public:
    Number() : NValueNumber<double, double, 0, 0>(NTypeStorage<double, double>(0.0), 0.0, 1.0) {}
};

std::string Utf8(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += char(s[i]);
    return out;
}

constexpr int kControlNames = 47, kValueNames = 30;

NStringT<60> Owned(std::string const& text)
{
    NStringT<60> s;
    s.AppendString(text.data(), int(text.size()));
    return s;
}

// 77 lower-case names of 3 to 12 letters, as the vocabulary's are; fixed seed.
std::vector<NStringT<60>> Names()
{
    uint64_t x = 77;
    std::vector<NStringT<60>> names;
    while (names.size() < size_t(kControlNames + kValueNames))
    {
        x = (x * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
        std::string n;
        for (int k = 3 + int(x >> 44) % 10; k > 0; --k)
        {
            x = (x * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
            n += char('a' + (x >> 24) % 26);
        }
        names.push_back(Owned(n));
    }
    return names;
}

// What an element carries: its own text object, written in another case.
std::vector<NStringT<60>> Wanted(std::vector<NStringT<60>> const& names)
{
    std::vector<NStringT<60>> out;
    for (NStringT<60> const& n : names)
    {
        std::string s = Utf8(n);
        s[0] = char(s[0] - 'a' + 'A');
        out.push_back(Owned(s));
    }
    return out;
}

void BM_LookupHashed(benchmark::State& state)
{
    std::vector<NStringT<60>> const names = Names();
    NControlXmlLoader loader;
    // The benchmark's own 77 names only, as in the scan.
    loader.DeleteCreators();
    for (int i = 0; i < kControlNames + kValueNames; ++i)
        if (i < kControlNames)
            loader.RegisterControl<Panel>(names[size_t(i)]);
        else
            loader.RegisterValue<Number>(names[size_t(i)]);
    std::vector<NStringT<60>> const wanted = Wanted(names);
    for (auto _ : state)
        for (int i = 0; i < kControlNames + kValueNames; ++i)
        {
            void const* found = i < kControlNames ? static_cast<void const*>(loader.FindCreator(wanted[size_t(i)]))
                                                  : loader.FindValueCreator(wanted[size_t(i)]);
            benchmark::DoNotOptimize(found);
        }
    state.SetItemsProcessed(state.iterations() * (kControlNames + kValueNames));
}
BENCHMARK(BM_LookupHashed);

// The baseline: every name compared in turn with the framework's comparison.
void BM_LookupLinearScan(benchmark::State& state)
{
    std::vector<NStringT<60>> const names = Names();
    std::vector<NStringT<60>> const wanted = Wanted(names);
    for (auto _ : state)
        for (NStringT<60> const& w : wanted)
        {
            int found = -1;
            for (size_t k = 0; k < names.size() && found < 0; ++k)
                if (NControlXmlLoader::CompareNames(names[k], w) == 0)
                    found = int(k);
            benchmark::DoNotOptimize(found);
        }
    state.SetItemsProcessed(state.iterations() * int64_t(names.size()));
}
BENCHMARK(BM_LookupLinearScan);

// 200 elements: 20 panels, each with a layout holding 8 controls and a loose control.
std::string Document200()
{
    std::string doc = "<window controltype=\"window\">";
    int elements = 0;
    for (int p = 0; p < 20; ++p)
    {
        doc += "<panel id=\"p" + std::to_string(p) + "\" colorize=\"203040\" layoutratiox=\"0\"><top>";
        for (int c = 0; c < 7; ++c)
            doc += "<control id=\"c" + std::to_string(c) + "\" posx=\"" + std::to_string(c * 10) +
                   "\" sizex=\"20\" sizey=\"12\" help=\"Turn it\" layoutplacement=\"right,center\"/>";
        doc += "</top><control tabstop=\"0\" font=\"bold\"/></panel>";
        elements += 10;
    }
    doc += "</window>";
    return elements == 200 ? doc : std::string();
}

NGlobalsOwned* MakeLoader()
{
    auto* loader = new NControlXmlLoader();
    loader->DeleteCreators();
    loader->RegisterControl<Panel>(NStringT<60>("panel"));
    loader->RegisterControl<Panel>(NStringT<60>("control"));
    loader->RegisterLayout<Layout>(NStringT<60>("top"));
    loader->RegisterValue<Number>(NStringT<60>("double"));
    return loader;
}

// A fresh loader of the factory's vocabulary in the globals, and the document read.
void InstallLoaderAndRead(NGlobalsOwned* (*factory)(), std::string const& text, NXmlItem& item)
{
    NGlobals& globals = NGetGlobals();
    delete globals.controlXmlLoader;
    globals.controlXmlLoader = nullptr;
    globals.controlXmlLoaderFactory = factory;
    NMemoryStream in;
    in.Write(text.data(), (long long)text.size());
    in.Seek(0, NStream::FromBeginning);
    item.LoadXML(in);
}

void BM_ReadDefinition200(benchmark::State& state)
{
    NXmlItem item;
    InstallLoaderAndRead(&MakeLoader, Document200(), item);
    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    for (auto _ : state)
    {
        Panel window(desktop, NStringT<60>("w"));
        window.LoadDefinition(item);
        benchmark::DoNotOptimize(window.GetSubControlCount());
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_ReadDefinition200);

// 200 elements of the vocabulary: 20 panels, each with a grid of 8 controls, three of them
// value controls with a value element of their own.
std::string VocabularyDocument200()
{
    std::string doc = "<window>";
    int elements = 0;
    for (int p = 0; p < 20; ++p)
    {
        doc += "<panel id=\"p" + std::to_string(p) + "\"><grid columns=\"4\">";
        doc += "<static text=\"Gain\"/><label text=\"Mix\"/><button text=\"Reset\"/><checkbox text=\"On\"/>";
        doc += "<edit/><knob label=\"Drive\"><value type=\"volume\"/></knob>";
        doc += "<tracker><value type=\"percents\"/></tracker><switcher><value type=\"stdcolor\"/></switcher>";
        doc += "</grid></panel>";
        elements += 10;
    }
    doc += "</window>";
    return elements == 200 ? doc : std::string();
}

NGlobalsOwned* MakeVocabularyLoader()
{
    return new NControlXmlLoader();
}

void BM_BuildWindowFromVocabulary200(benchmark::State& state)
{
    NGlobals& globals = NGetGlobals();
    NXmlItem item;
    InstallLoaderAndRead(&MakeVocabularyLoader, VocabularyDocument200(), item);
    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    {
        // 20 panels of 8 controls, or the figure measures something else.
        NControl window(desktop, NStringT<60>("w"));
        window.LoadDefinition(item);
        bool whole = window.GetSubControlCount() == 20;
        for (int i = 0; whole && i < 20; ++i)
            whole =
                window.GetSubControl(i)->GetSubControlCount() == 8 && window.GetSubControl(i)->layouts.GetCount() == 1;
        if (!whole)
            state.SkipWithError("the document was not built whole");
    }
    for (auto _ : state)
    {
        NControl window(desktop, NStringT<60>("w"));
        window.LoadDefinition(item);
        benchmark::DoNotOptimize(window.GetSubControlCount());
    }
    state.SetItemsProcessed(state.iterations() * 200);
    delete globals.controlXmlLoader;
    globals.controlXmlLoader = nullptr;
}
BENCHMARK(BM_BuildWindowFromVocabulary200);
} // namespace
