/*
 * Builds the HTML manual of a window as one page in memory and puts it on disk in a single step at
 * the end. WriteManual makes the picture folder, then takes a local generator through BeginManual,
 * the window's GenerateDoc walk and EndManual, which share its stream and depth. EndManual turns
 * the kinds of control collected in controlTypes into a last section. The order is fixed: the
 * stream has to be set before BeginManual writes, and EndManual closes the body that BeginManual
 * opened.
 */
#include "gui/styles/documentation/NDocumentationGenerator.h"

#include <algorithm>
#include <vector>

#include "base/core/NException.h"
#include "base/paths/NPathFormat.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlMinimalFile.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/styles/documentation/NDocumentationMarkup.h"
#include "system/files/NFile.h"

namespace
{
// The classes the walk and the mark-up write: sections by depth, sub-windows, the
// pictures, the kinds of control and the spans of the help texts.
char const kStyleSheet[] =
    "body { font-family: \"DejaVu Sans\", Helvetica, Arial, sans-serif; font-size: 15px; line-height: 1.5;\n"
    "       color: #202428; background: #ffffff; max-width: 880px; margin: 0 auto; padding: 16px 24px; }\n"
    "h1, h2, h3, h4, h5, h6 { color: #1c3550; margin: 0.8em 0 0.4em 0; }\n"
    "h6 { font-size: 15px; }\n"
    "h6 img { vertical-align: middle; margin-right: 10px; }\n"
    "p { margin: 0.3em 0 0.9em 0; }\n"
    "div.container1 { margin-top: 40px; padding-top: 8px; border-top: 3px solid #1c3550; }\n"
    "div.container2 { margin-top: 28px; padding-top: 4px; border-top: 2px solid #5a7391; }\n"
    "div.container3 { margin-top: 20px; padding-left: 12px; border-left: 3px solid #8fa3ba; }\n"
    "div.container4 { margin-top: 16px; padding-left: 12px; border-left: 2px solid #b7c4d3; }\n"
    "div.container5 { margin-top: 12px; padding-left: 12px; border-left: 1px solid #d3dbe4; }\n"
    "div.subwindow { margin: 16px 0; padding: 8px 16px; background: #f4f6f8; border: 1px solid #cfd6de; }\n"
    "img.mainscreenshot { max-width: 100%; margin: 8px 0; border: 1px solid #b0b8c0; }\n"
    "div.controltypeinfo { margin: 8px 0; font-style: italic; }\n"
    "span.name { font-weight: bold; }\n"
    "span.shortcut { font-family: \"DejaVu Sans Mono\", monospace; padding: 0 4px; background: #eef1f4;\n"
    "                border: 1px solid #c5ccd3; border-radius: 3px; }\n"
    "span.shortcutnop { font-family: \"DejaVu Sans Mono\", monospace; }\n"
    "span.control { font-weight: bold; color: #1c3550; }\n"
    "span.value { font-family: \"DejaVu Sans Mono\", monospace; }\n"
    "span.range { font-style: italic; }\n"
    "span.reference { color: #1f5fa8; text-decoration: underline; }\n"
    "span.symbol { font-family: \"DejaVu Sans Mono\", monospace; font-weight: bold; }\n"
    "span.example { font-style: italic; color: #4a5560; }\n"
    "span.cred { color: #c0221d; }\n"
    "span.cblue { color: #1f5fa8; }\n"
    "span.cgreen { color: #2b7d2b; }\n"
    "span.module { font-weight: bold; font-variant: small-caps; }\n";

// Plain text inside HTML: the characters that would start mark-up or an entity.
NStringT<60> EscapeText(NStringT<60> text)
{
    // The ampersand has to go first. Replaced last, it would also hit the entities made by the
    // other two lines, and a less-than sign would end as "&amp;lt;".
    text.ReplaceAllT(NStringT<60>("&"), NStringT<60>("&amp;"), 1);
    text.ReplaceAllT(NStringT<60>("<"), NStringT<60>("&lt;"), 1);
    text.ReplaceAllT(NStringT<60>(">"), NStringT<60>("&gt;"), 1);
    return text;
}

[[noreturn]] void ThrowNotWritten(NStringT<60> const& path)
{
    NStringT<60> message("The manual \"");
    message << path << "\" could not be written.";
    throw NException(NStringT<60>(), message, 0);
}
} // namespace

NStringT<60> NDocumentationGenerator::ProcessDocumentationString(NStringT<60> const& text) const
{
    // The leading colons pick the free function. Without them the member would call itself without
    // end.
    return ::ProcessDocumentationString(text);
}

void NDocumentationGenerator::ReplaceImgWithThis(NStringT<60>& text) const
{
    ::ReplaceImgWithThis(text);
}

void NDocumentationGenerator::BeginManual(NStringT<60> const& title)
{
    NStringT<60> head("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\" />\n"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\" />\n<title>");
    // The title is plain text and could hold mark-up characters, so it is escaped; the style sheet
    // goes in as it stands.
    head << EscapeText(title) << "</title>\n<style>\n" << kStyleSheet << "</style>\n</head>\n<body>\n";
    stream->WriteText(head);
    depth = 1;
}

void NDocumentationGenerator::EndManual()
{
    // The pairs point at the strings inside controlTypes instead of copying them, so the map must
    // not change until the text below is built.
    std::vector<std::pair<NStringT<60> const*, NStringT<60> const*>> kinds;
    for (int b = 0; b < controlTypes.buckets.count; ++b)
    {
        auto const& bucket = controlTypes.buckets.data[b];
        for (int i = 0; i < bucket.count; ++i)
            kinds.emplace_back(&bucket.data[i].key.value, &bucket.data[i].value.value);
    }
    // Walking the buckets gives no useful order, so the kinds are sorted by key to give the reader
    // an alphabetical list.
    std::sort(kinds.begin(), kinds.end(), [](auto const& a, auto const& b) {
        return NStringT<60>::CompareStrings(*a.first, 0, *b.first, 0, 0x7FFFFFFF) < 0;
    });
    NStringT<60> text;
    // Without any kind the section is left out, but the closing tags below are still written.
    if (!kinds.empty())
    {
        // At the level the run's first section had, as one more top-level section.
        int const level = std::clamp(depth, 1, 5);
        // The level serves as both container class and heading number, and the style sheet has
        // containers 1 to 5. A depth of 0 becomes 1 and a depth of 7 becomes 5.
        NStringT<60> l;
        l.InitializeInt(level, 10, 1, NChar('0'));
        text << "\n\n\n<div class=\"container" << l << "\">\n<h" << l << ">Controls</h" << l << ">\n";
        for (auto const& kind : kinds)
            text << "\n" << *kind.second << "\n";
        text << "</div>\n";
    }
    text << "\n</body>\n</html>\n";
    stream->WriteText(text);
}

NStringT<60> NDocumentationGenerator::GetManualTitle(NControl& window)
{
    if (window.HasB(NControl::kPluginWindow))
    {
        NStringT<60> const module = window.GetOwningModuleID();
        // A plug-in window without a module ID falls through to the caption, as other windows do.
        if (!module.IsEmpty())
            return module;
    }
    if (!window.GetCaptionText().IsEmpty())
        return window.GetCaptionText();
    return window.id;
}

// Collects the page in memory first, so an exception from the walk leaves before the page's file
// is touched. The pictures folder already exists by then.
void NDocumentationGenerator::WriteManual(NControl& window, NStringT<60> const& folder)
{
    NStringT<60> const images = NPathFormat<0>::AppendPath(folder, NStringT<60>("images"));
    NFile::CreatePath(images);

    NMemoryStream page;
    // A fresh generator for this page keeps depth and collected kinds apart from other runs. The
    // page is declared before it and so outlives the stream pointer it holds.
    NDocumentationGenerator run;
    run.stream = &page;
    run.imagesFolder = images;
    run.BeginManual(GetManualTitle(window));
    window.GenerateDoc(run, NStringT<60>(), 0, 1);
    // What the window writes beyond its tree, once: the walk forwards only in a documentation
    // mode, which also shrinks every window to its minimal size first.
    if (NWindowSwitches::EnableDocumentation == 0)
        window.ForwardGenerateDoc(run);
    run.EndManual();
    NStringT<60> const path = NPathFormat<0>::AppendPath(folder, NStringT<60>("index.html"));
    // Replaced only when complete, so a failure leaves any earlier page as it was.
    try
    {
        NSaveFileReplacing(path, [&page](NStream& file) {
            if (page.GetSize() > 0)
                file.Write(page.GetData(), page.GetSize());
        });
    }
    catch (NException const&)
    {
        // Just the saving lies inside the try, so its failure is reported with the path, while
        // exceptions from the walk pass through unchanged.
        ThrowNotWritten(path);
    }
}
