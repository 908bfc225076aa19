#pragma once

// Test creators for the layout loader: a panel that paints its colorize colour and counts
// what the tree asks of it, a layout that records what it reads, a number value, and a
// guard that puts a loader with these names into the globals for one test.

#include <memory>
#include <string>

#include "base/core/NTypeStorage.h"
#include "base/strings/NString.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "gui/core/NControl.h"
#include "gui/core/NLayout.h"
#include "gui/loader/NControlXmlLoader.h"
#include "params/values/NValueNumber.h"
#include "system/module/NGlobals.h"
#include "tests/support/NStringTestUtil.h"

namespace loadertest
{
inline std::string Utf8(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += char(s[i]);
    return out;
}

class TestPanel : public NControl
{
public:
    TestPanel(NControl& parent_, NStringT<60> const& id_) : NControl(parent_, id_) {}
    void Paint(NDrawer& d) override
    {
        NVector2DT<int> const s = GetEffectiveSize();
        d.FillRectangle(NRectT<int>(0, 0, s.x - 1, s.y - 1), colorize, NColorOp::AlphaBlend);
    }
    void Invalidate(NRectT<int> const& r) override
    {
        ++invalidated;
        NControl::Invalidate(r);
    }
    void InitializeControl() override
    {
        ++initialized;
        NControl::InitializeControl();
    }
    void GetMinimalClientAreaSize(int& width, int& height) override
    {
        ++measured;
        width = 0;
        height = 0;
    }
    void OnCollapsedChanged() override { ++collapsedChanges; }
    int invalidated = 0;
    int initialized = 0;
    int measured = 0;
    int collapsedChanges = 0;
};

// Records the element read by LoadDefinition and the IDs handed to Add and
// LoadControlDefinition.
class TestLayout : public NLayout
{
public:
    explicit TestLayout(NControl& owner) : NLayout(owner) {}
    void LoadDefinition(NXmlItem& item) override { name = Utf8(item.name); }
    void LoadControlDefinition(NControl& c, NXmlItem& item) override
    {
        static NStringAndHashT<24> const kSpan("span");
        read += Utf8(c.id) + (item.HasAttribute(kSpan) ? "=" + Utf8(item.GetAttribute().GetString()) : "") + " ";
    }
    std::string name;
    std::string read;
};

class TestDouble : public NValueNumber<double, double, 0, 0>
{
public:
    TestDouble() : NValueNumber<double, double, 0, 0>(NTypeStorage<double, double>(0.0), 0.0, 1.0) {}
};

// A loader without the vocabulary its constructor registers, for tests of the registry
// itself: only the names a test registers are known.
class EmptyLoader : public NControlXmlLoader
{
public:
    EmptyLoader() { DeleteCreators(); }
};

// The test vocabulary: controls "panel" and "control", layouts "top" and "grid", values
// "double" and "panel" (a name in both tables). Into an empty loader: the real vocabulary
// holds most of these names already.
inline void RegisterTestNames(NControlXmlLoader& loader)
{
    loader.RegisterControl<TestPanel>(NStringT<60>("panel"));
    loader.RegisterControl<TestPanel>(NStringT<60>("control"));
    loader.RegisterLayout<TestLayout>(NStringT<60>("top"));
    loader.RegisterLayout<TestLayout>(NStringT<60>("grid"));
    loader.RegisterValue<TestDouble>(NStringT<60>("double"));
    loader.RegisterValue<TestDouble>(NStringT<60>("panel"));
}

inline NGlobalsOwned* MakeTestLoader()
{
    auto* loader = new EmptyLoader();
    RegisterTestNames(*loader);
    return loader;
}

// The loader as the editor layer makes it: the real vocabulary.
inline NGlobalsOwned* MakeVocabularyLoader()
{
    return new NControlXmlLoader();
}

// Main thread. The globals make the test loader (or the factory's) on first use while this
// lives; the loader and the previous factory are put back afterwards.
class ScopedTestLoader
{
public:
    explicit ScopedTestLoader(NGlobalsOwned* (*factory)() = &MakeTestLoader)
        : globals(NGetGlobals()), previousFactory(globals.controlXmlLoaderFactory)
    {
        delete globals.controlXmlLoader;
        globals.controlXmlLoader = nullptr;
        globals.controlXmlLoaderFactory = factory;
    }
    ScopedTestLoader(ScopedTestLoader const&) = delete;
    ScopedTestLoader& operator=(ScopedTestLoader const&) = delete;
    ~ScopedTestLoader()
    {
        delete globals.controlXmlLoader;
        globals.controlXmlLoader = nullptr;
        globals.controlXmlLoaderFactory = previousFactory;
    }
    NControlXmlLoader& Get()
    {
        globals.CreateControlXmlLoader();
        return *static_cast<NControlXmlLoader*>(globals.controlXmlLoader);
    }

private:
    NGlobals& globals;
    NGlobalsOwned* (*previousFactory)();
};

// Parses a text XML document.
inline std::unique_ptr<NXmlItem> ParseXml(std::string const& text)
{
    auto item = std::make_unique<NXmlItem>();
    NMemoryStream in;
    in.Write(text.data(), (long long)text.size());
    in.Seek(0, NStream::FromBeginning);
    item->LoadXML(in);
    return item;
}
} // namespace loadertest
