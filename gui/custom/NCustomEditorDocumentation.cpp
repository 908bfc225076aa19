// The product editor in the manual. Its controls lie side by side on one picture, so the
// tree walk would find no sections in it; the editor writes them itself: the command
// buttons first, then the controls of the macro controls, one section per macro control
// group in the order the definition first shows each group. Every entry is the control's
// cut-out picture, its title (the command's name, or the macro control's) and its help.

#include <vector>

#include "base/streams/NStream.h"
#include "graphics/NBitmap.h"
#include "gui/core/NDocumentationContext.h"
#include "gui/core/NWindowPicture.h"
#include "gui/custom/NCustomEditor.h"
#include "gui/custom/NCustomEditorControls.h"
#include "gui/widgets/NControlValue.h"
#include "params/access/NMultiParameter.h"

namespace
{
struct Entry
{
    NControl* control = nullptr;
    NStringT<60> title;
    NStringT<60> help;
};

struct Section
{
    NStringT<60> title;
    std::vector<Entry> entries;
};

bool Equal(NStringT<60> const& a, NStringT<60> const& b)
{
    return a.GetLength() == b.GetLength() && NStringT<60>::CompareStrings(a, 0, b, 0, 0x7FFFFFFF) == 0;
}

// Names are plain text; help texts are mark-up already.
NStringT<60> Escaped(NStringT<60> text)
{
    text.ReplaceAllT(NStringT<60>("&"), NStringT<60>("&amp;"), 1);
    text.ReplaceAllT(NStringT<60>("<"), NStringT<60>("&lt;"), 1);
    text.ReplaceAllT(NStringT<60>(">"), NStringT<60>("&gt;"), 1);
    return text;
}

// A macro control as a reader knows it: its name, else its host parameter's.
NStringT<60> MacroName(NMultiParameter& macro)
{
    NStringT<60> name = macro.Name;
    if (name.IsEmpty())
        name = macro.value.GetParameterName(0);
    return Escaped(name);
}

NStringT<60> Decimal(int value)
{
    NStringT<60> text;
    text.InitializeInt(value, 10, 1, NChar('0'));
    return text;
}
} // namespace

void NAudioPlugin::NCustomEditor::ForwardGenerateDoc(NDocumentationContext& context)
{
    if (context.stream == nullptr)
        return;
    NListT<NMultiParameter, NItemType::Owned, 0, 0>& macros = customPlugin.multiParameters;
    auto macroOf = [&macros](NControl const* control) -> NMultiParameter* {
        for (int i = 0; i < macros.GetCount(); ++i)
            if (NMultiParameter* const m = macros[i]; m != nullptr && m->FindEditor() != nullptr)
                for (int k = 0; k < m->FindEditor()->ActiveControls.GetCount(); ++k)
                    if (m->FindEditor()->ActiveControls[k] == control)
                        return m;
        return nullptr;
    };
    // An XY pad's vertical value is the second macro control's.
    auto secondMacroOf = [&macros](NControl& control, NMultiParameter const* first) -> NMultiParameter* {
        auto* const valued = dynamic_cast<NControlValue*>(&control);
        NValue* const second = valued != nullptr ? valued->GetMaxValue() : nullptr;
        if (second == nullptr)
            return nullptr;
        for (int i = 0; i < macros.GetCount(); ++i)
            if (NMultiParameter* const m = macros[i]; m != nullptr && m != first && m->value.GetValue() == second)
                return m;
        return nullptr;
    };

    std::vector<Section> sections(1);
    sections[0].title = NStringT<60>("Commands");
    auto sectionFor = [&sections](NStringT<60> const& group) -> Section& {
        NStringT<60> const title = group.IsEmpty() ? NStringT<60>("Controls") : Escaped(group);
        for (size_t i = 1; i < sections.size(); ++i)
            if (Equal(sections[i].title, title))
                return sections[i];
        sections.push_back(Section{title, {}});
        return sections.back();
    };

    for (NControlPlacement const& placement : placements)
    {
        NControl* const control = placement.control;
        if (control == nullptr || !control->IsVisible() || control->HasB(kExcludedFromDocumentation) ||
            !control->HasA(kDocumented))
            continue;
        NStringT<60> const help = control->helpMessage;
        if (NIsCustomCommandControl(*control))
        {
            // A word the editor does not know has nothing to say.
            if (help.IsEmpty())
                continue;
            NStringT<60> title = NGetDocumentationNameTag(help);
            if (title.IsEmpty())
                title = Escaped(control->id);
            sections[0].entries.push_back(Entry{control, title, help});
            continue;
        }
        NMultiParameter* const macro = macroOf(control);
        if (macro == nullptr || !NShowsMacroControlHelp(*control))
            continue;
        NStringT<60> title = MacroName(*macro);
        if (NMultiParameter* const second = secondMacroOf(*control, macro))
            title << " / " << MacroName(*second);
        sectionFor(macro->GetGroupWithoutTabs()).entries.push_back(Entry{control, title, help});
    }

    // Inside a walk the window's picture is there already; called after one, the editor
    // takes its own. The caller's picture is the caller's again afterwards.
    NBitmap picture;
    struct PictureScope
    {
        NDocumentationContext& context;
        NBitmap* saved;
        ~PictureScope() { context.screenshot = saved; }
    } const scope{context, context.screenshot};
    if (context.screenshot == nullptr || context.screenshot->IsEmpty())
    {
        NTakeWindowPicture(*this, picture);
        context.screenshot = &picture;
    }

    int const level = context.depth + 1 < 5 ? context.depth + 1 : 5;
    NStringT<60> const l = Decimal(level < 1 ? 1 : level);
    for (Section const& section : sections)
    {
        if (section.entries.empty())
            continue;
        NStringT<60> text("\n\n\n<div class=\"container");
        text << l << "\">\n<h" << l << ">" << section.title << "</h" << l << ">\n";
        for (Entry const& entry : section.entries)
        {
            NStringT<60> const shot = entry.control->GenerateDocScreenshot(context, NStringT<60>());
            text << "\n\n<h6>";
            if (!shot.IsEmpty())
                text << "<img" << shot << "/>\n";
            text << entry.title << "</h6>";
            if (!entry.help.IsEmpty())
            {
                NStringT<60> help = context.ProcessDocumentationString(entry.help);
                context.ReplaceImgWithThis(help);
                text << "\n<p>\n" << help << "\n</p>";
            }
        }
        text << "\n</div>\n";
        context.stream->WriteText(text);
    }
}
