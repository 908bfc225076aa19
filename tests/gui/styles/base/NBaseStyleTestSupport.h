#pragma once

// Style packages built in the test: a resource library whose root carries a small style
// document and whose entries hold what the test puts there, plus the pictures the
// entries and the compiled-in tables hold (TGA images and zlib-packed alpha masks).

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "base/streams/NZLibStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "system/resource_libraries/NResourceLibrary.h"
#include "tests/support/NTestData.h"

namespace styletest
{
// The style folder's Varnel package as the build's bundle holds it: under the build folder
// ctest names, else the one three levels above the test binary.
inline std::string BuiltVarnelPackage()
{
    return zntest::BuildPath("Zentrave.vst3/Contents/Varnel.nstyle");
}

using Bytes = std::vector<unsigned char>;

// A 32-bit uncompressed TGA, top-left origin, every pixel (r, g, b, a).
inline Bytes Tga(int width, int height, NColor c)
{
    Bytes out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    out.push_back(uint8_t(width));
    out.push_back(uint8_t(width >> 8));
    out.push_back(uint8_t(height));
    out.push_back(uint8_t(height >> 8));
    out.push_back(32);
    out.push_back(0x28); // 8 alpha bits, top-left origin
    for (int i = 0; i < width * height; ++i)
    {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(c.a);
    }
    return out;
}

// The same with pixel (x, y) of the colour function.
inline Bytes TgaOf(int width, int height, std::function<NColor(int, int)> const& colour)
{
    Bytes out = Tga(width, height, NColor(0, 0, 0, 0));
    size_t at = 18;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            NColor const c = colour(x, y);
            out[at++] = c.b;
            out[at++] = c.g;
            out[at++] = c.r;
            out[at++] = c.a;
        }
    return out;
}

// An XML item parsed from text.
inline NXmlItem Xml(std::string const& text)
{
    NMemoryStream memory;
    memory.Write(text.data(), (long long)text.size());
    memory.Seek(0, NStream::FromBeginning);
    NXmlItem item;
    item.LoadXML(memory);
    return item;
}

inline void PutWord(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// An alpha-mask stream ("MASK", width, height, two reserved words, coverage).
inline Bytes Mask(int width, int height, uint8_t coverage)
{
    Bytes out;
    PutWord(out, uint32_t('M') | uint32_t('A') << 8 | uint32_t('S') << 16 | uint32_t('K') << 24);
    PutWord(out, uint32_t(width));
    PutWord(out, uint32_t(height));
    PutWord(out, 0);
    PutWord(out, 0);
    out.insert(out.end(), size_t(width) * size_t(height), coverage);
    return out;
}

inline Bytes Deflate(Bytes const& in)
{
    NMemoryStream memory;
    {
        NZLibStream zip;
        zip.Reset(&memory, 1, 6);
        zip.Write(in.data(), (long long)in.size());
        zip.Finalize();
    }
    Bytes out(size_t(memory.GetSize()));
    memory.Seek(0, NStream::FromBeginning);
    memory.Read(out.data(), (long long)out.size());
    return out;
}

// Fonts "normal" to "large3" (and "large4" unless told), each with one face.
inline void AddFonts(NXmlItem& root, char const* face, bool withLarge4 = true, char const* height = "12")
{
    NXmlItem& fonts = *root.GetSubItem(NStringT<60>("fonts"));
    for (int i = 0; i < NStdFont::KeywordCount; ++i)
    {
        if (i == NStdFont::kLarge4 && !withLarge4)
            continue;
        NXmlItem& item = *fonts.GetSubItem(NStringT<60>(NStdFont::Names[i]));
        item.SetAttribute(NStringT<60>("height"), NVariant(height));
        item.GetSubItem(NStringT<60>("face"), NStringT<60>("name"), NVariant(face));
    }
}

// A package: the root is the style document; entries are added before Finish.
class Package
{
public:
    Package() : library(std::make_unique<NResourceLibrary>()) {}

    NXmlItem& Root() { return *library; }
    void Add(char const* id, Bytes const& bytes)
    {
        NXmlItem& list = *library->GetSubItem(NResourceLibrary::RootName);
        NXmlItem* item = list.GetSubItem(NResourceLibrary::ItemName, NResourceLibrary::AttributeID, NVariant(id));
        item->SetAttribute(NResourceLibrary::AttributeOffset, NVariant(int32_t(data.size())));
        item->SetAttribute(NResourceLibrary::AttributeSize, NVariant(int32_t(bytes.size())));
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    // The library, owned by the caller.
    NResourceLibrary* Finish()
    {
        library->SetData(data.empty() ? nullptr : data.data(), (long long)data.size());
        return library.release();
    }
    // The blob a style loads.
    Bytes Blob()
    {
        std::unique_ptr<NResourceLibrary> made(Finish());
        NMemoryStream memory;
        made->Save(memory);
        Bytes out(size_t(memory.GetSize()));
        memory.Seek(0, NStream::FromBeginning);
        memory.Read(out.data(), (long long)out.size());
        return out;
    }

private:
    std::unique_ptr<NResourceLibrary> library;
    Bytes data;
};

// The main screen's DPI factor as the window manager reports it, restored afterwards.
class MainDpi
{
public:
    explicit MainDpi(double factor) : savedHdpi(NWindows::EnableHDPI)
    {
        for (NHeadlessScreen& s : NHeadlessBackend::Get().screens)
        {
            saved.push_back(s.backingScale);
            s.backingScale = factor;
        }
        NWindows::EnableHDPI = 1;
    }
    ~MainDpi()
    {
        std::vector<NHeadlessScreen>& screens = NHeadlessBackend::Get().screens;
        for (size_t i = 0; i < screens.size() && i < saved.size(); ++i)
            screens[i].backingScale = saved[i];
        NWindows::EnableHDPI = savedHdpi;
    }

private:
    uint8_t savedHdpi;
    std::vector<double> saved;
};

// Check marks for a document without its own: the textured style requires them, and tests
// of other things are not about them.
inline void AddCheckMarks(NXmlItem& root)
{
    if (root.GetExistingSubItem(NStringT<60>("controlcheckbox")) != nullptr)
        return;
    NXmlItem& checks = *root.GetSubItem(NStringT<60>("controlcheckbox"));
    for (char const* name : {"iconon", "iconoff", "icongrayed"})
        checks.SetAttribute(NStringT<60>(name), NVariant(name));
}

// A textured style holding a package made here; its geometry is settable.
class Style : public NTexturedStyle
{
public:
    void Take(Package& package)
    {
        AddCheckMarks(package.Root());
        SetResourceLibrary(*package.Finish());
    }
    // The base style's configuration: the package in hand stays (the textured style would
    // choose one from the style folder).
    void LoadConfiguration(NXmlItem& config) override { NBaseStyle::LoadConfiguration(config); }
};
} // namespace styletest
