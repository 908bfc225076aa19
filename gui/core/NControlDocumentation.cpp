// The documentation walk: a window's controls in tree order as HTML sections with
// cut-out pictures, each window once per run.

#include "base/core/NException.h"
#include "base/streams/NStream.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NControl.h"
#include "gui/core/NDocumentationContext.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowPicture.h"
#include "gui/core/NWindowSystem.h"

namespace
{
bool IsDocumentationEnabled()
{
    return NWindowSwitches::EnableDocumentation != 0;
}

// Lengths are compared first, so texts of different length never reach the character comparison.
bool Equal(NStringT<60> const& a, NStringT<60> const& b)
{
    return a.GetLength() == b.GetLength() && NStringT<60>::CompareStrings(a, 0, b, 0, 0x7FFFFFFF) == 0;
}

NStringT<60> Decimal(int value)
{
    NStringT<60> text;
    text.InitializeInt(value, 10, 0, NChar(' '));
    return text;
}


// Every icon tag of the title, up to and including its ">", becomes an image of the
// picture that shot() saves (one picture per tag). A tag without ">" ends the
// replacing and stays as it is. True when a tag was replaced.
template <class Shot>
bool ReplaceIconTags(NStringT<60>& title, Shot const& shot)
{
    // The tag is matched without its end, so whatever stands between "icon" and ">" is swallowed
    // with it. For "A<img icon5>B" start is 1 and end is 11; eleven characters are deleted,
    // leaving "AB", and the image is put back in at position 1.
    NStringT<60> const tag("<img icon");
    bool replaced = false;
    // Searching on after each picture: an ID that spells a tag cannot loop.
    int from = 0;
    for (;;)
    {
        int const start = title.SearchT(tag, from);
        if (start < 0)
            return replaced;
        int const end = title.SearchT(NStringT<60>(">"), start + tag.GetLength());
        if (end < 0)
            return replaced;
        title.Delete(start, end - start + 1);
        NStringT<60> image("<img");
        image << shot() << "/>";
        NStringT<60> rest = title.GetSubString(start, title.GetLength() - start);
        NStringT<60> joined = title.GetSubString(0, start);
        joined << image << rest;
        title = joined;
        // Continues behind the inserted image, whose length differs from that of the deleted tag,
        // so the offset is computed from the new text.
        from = start + image.GetLength();
        replaced = true;
    }
}

// The longer side decides: a 20 by 4 strip passes, a 7 by 7 control does not.
bool LargeEnough(NControl const& control)
{
    NVector2DT<int> const s = control.GetEffectiveSize();
    return (s.x > s.y ? s.x : s.y) >= 8;
}

// These types may get a section of their own with a heading; other controls get the short h6 form
// unless kDocumentAsSection is set.
bool IsContainer(NControl const& control)
{
    switch (control.controlType)
    {
    case NControlType::kWindow:
    case NControlType::kPanel:
    case NControlType::kControl:
    case NControlType::kMenu: return true;
    default: return false;
    }
}

// Leaves the div open on purpose: the caller has to remember that and write the closing tag after
// the sub-controls. Level 3 gives the class "container3".
NStringT<60> OpenContainer(int level)
{
    NStringT<60> text("\n\n\n<div class=\"container");
    text << Decimal(level) << "\">";
    return text;
}

NStringT<60> Heading(int level, NStringT<60> const& title)
{
    NStringT<60> const l = Decimal(level);
    NStringT<60> text("\n<h");
    text << l << ">" << title << "</h" << l << ">\n";
    return text;
}

// The shot text is pasted inside the img tag, so it has to be attribute text and not a complete
// tag.
NStringT<60> MainScreenshot(NStringT<60> const& shot)
{
    NStringT<60> text("<div align=\"center\"><img class=\"mainscreenshot\" ");
    text << shot << "/></div>\n";
    return text;
}

// Restores the walk's counters also when a step raises.
struct WalkScope
{
    // The depth is saved on entry, while nesting is counted up so that a GenerateDoc started from
    // within the walk can tell it is not the outermost.
    explicit WalkScope(NDocumentationContext& context_) : context(context_), depth(context_.depth)
    {
        ++context.nesting;
    }
    ~WalkScope()
    {
        // Set back to the saved value instead of counted down, so it is right whether or not the
        // control opened a section.
        context.depth = depth;
        --context.nesting;
    }
    WalkScope(WalkScope const&) = delete;
    WalkScope& operator=(WalkScope const&) = delete;
    NDocumentationContext& context;
    int32_t depth;
};
} // namespace

// Returns the text between the first name tags, or an empty string if either is absent or the
// first closing tag stands before the opening one. For "<name>Save</name>" start is 0 and end is
// 10, so four characters from position 6 are taken.
NStringT<60> NGetDocumentationNameTag(NStringT<60> const& text)
{
    NStringT<60> const open("<name>");
    int const start = text.SearchT(open, 0);
    int const end = text.SearchT(NStringT<60>("</name>"), 0);
    if (start < 0 || end < 0 || end < start + open.GetLength())
        return NStringT<60>();
    return text.GetSubString(start + open.GetLength(), end - start - open.GetLength());
}

// Shows the window, documents it without a forced head and closes it. The two flags are cleared
// before Show and not set back afterwards.
void NControl::GenerateDocWindow(NDocumentationContext& context, NStringT<60> const& windowID, int mode)
{
    SetB(kCloseModalOnDeactivation, false);
    SetB(kAutoSaveState, false);
    Show();
    // A failure leaves the window open for the caller to see.
    GenerateDoc(context, windowID, mode, 0);
    Close();
}

// Prepares one window, takes its picture and starts the walk through GenerateDoc_. The ID is taken
// by value because an empty one is replaced by the control's own id. "#" skips the once-per-run
// check; any other ID already known to the context makes the call return without writing anything.
void NControl::GenerateDoc(NDocumentationContext& context, NStringT<60> windowID, int mode, char withHead)
{
    if (context.stream == nullptr)
        throw NException(NStringT<60>(), NStringT<60>("The documentation has nowhere to be written."), 0);
    if (!Equal(windowID, NStringT<60>("#")))
    {
        if (windowID.IsEmpty())
            windowID = id;
        if (context.AddWindowID(windowID))
            return;
    }
    NControl* const window = topLevel != nullptr ? topLevel : this;
    // With the switch off, the window is pictured as it stands, and the documentation handlers
    // further down are not called either; the sections themselves are still written.
    if (IsDocumentationEnabled())
    {
        PrepareGenerateDoc();
        window->RedetectMinimalSizeAndSetSizeToMinimum(0);
        window->Initialize();
        PrepareGenerateDoc();
        if (window->HasA(kFirstInitialized))
        {
            // The repaint is carried through at once, so that the picture taken below shows the
            // window at its new size.
            window->Invalidate();
            if (window->HasA(kHasSystemWindow))
            {
                window->PerformInvalidate();
                if (NWindowSystem* const system = NWindowManager::System())
                    system->Update(*window);
            }
        }
    }

    // The picture of this window, the depth and the sub-window mark are the caller's again
    // afterwards, also after a failure.
    NBitmap picture;
    // The scope object is declared after the bitmap and thus destroyed before it, so the context
    // never keeps a pointer to a dead picture.
    struct WindowScope
    {
        WindowScope(NDocumentationContext& context_, NBitmap& picture_)
            : context(context_), saved(context_.screenshot), depth(context_.depth), inSubWindow(context_.inSubWindow)
        {
            context.screenshot = &picture_;
        }
        ~WindowScope()
        {
            context.screenshot = saved;
            context.depth = depth;
            context.inSubWindow = inSubWindow;
        }
        WindowScope(WindowScope const&) = delete;
        WindowScope& operator=(WindowScope const&) = delete;
        NDocumentationContext& context;
        NBitmap* saved;
        int32_t depth;
        bool inSubWindow;
    } scope(context, picture);

    // Checked only after the preparation, whose steps may have closed the window. The exception
    // still passes through the scope above, which gives the caller its state back.
    if (!IsVisible())
        throw NException(NStringT<60>(), NStringT<60>("Window has been unexpectedly closed."), 0);
    NTakeWindowPicture(*this, picture);

    // Mode 0 always writes a full section with the window ID, and a negative mode does so only
    // when no walk is running. Called from inside a walk, a negative mode falls through to the
    // embedded forms below, as a positive mode does at any nesting. Those pass no ID, so the title
    // comes from the control itself.
    if (mode == 0 || (mode < 0 && context.nesting < 1))
    {
        GenerateDoc_(context, windowID, withHead);
        return;
    }
    if (!IsTopLevel())
    {
        // An embedded part counts one level deeper than its surroundings; the window scope takes
        // the step back on return.
        ++context.depth;
        GenerateDoc_(context, NStringT<60>(), withHead);
        return;
    }
    if (controlType != NControlType::kWindow)
        ++context.depth;
    context.stream->WriteLine(NStringT<60>("<div class=\"subwindow\">"));
    context.inSubWindow = true;
    GenerateDoc_(context, NStringT<60>(), withHead);
    context.inSubWindow = false;
    context.stream->WriteLine(NStringT<60>("</div>"));
}

// Writes the control's own section, then its caption buttons, the description of its kind and its
// sub-controls, calling itself for the documented ones. An open container div spans all of that.
// The inner block ends before the final ForwardGenerateDoc, so that hook runs with the caller's
// depth and nesting.
void NControl::GenerateDoc_(NDocumentationContext& context, NStringT<60> const& windowID, char withHead)
{
    bool containerOpen = false;
    {
        WalkScope walk(context);
        NXmlItem info;
        GetHelpInfo(info);
        NStringT<60> help = info.GetAttribute(HelpInfoInstanceAttribute, NStringT<60>());
        NStringT<60> title;
        bool const container = IsContainer(*this);
        // A callable instead of a finished text, so a screenshot is made only where one is really
        // written, and a new one for each use.
        auto const shot = [&] { return GenerateDocScreenshot(context, NStringT<60>()); };

        // The head of a control without a description of its own; depth stays.
        auto const writeHead = [&](NStringT<60> const& headTitle) {
            if (!LargeEnough(*this))
                return;
            int const level = context.depth < 5 ? context.depth : 5;
            NStringT<60> text("<p></p>");
            if (!context.inSubWindow)
            {
                text << OpenContainer(level);
                containerOpen = true;
            }
            if (!headTitle.IsEmpty())
                text << Heading(level, headTitle);
            text << MainScreenshot(shot());
            context.stream->WriteText(text);
        };

        // A container without help of its own still counts as described when some control below it
        // has a help message; it then gets a heading and a picture but no paragraph.
        bool const described = !help.IsEmpty() || (container && IsSubControlHelpMessage());
        if (!described)
        {
            if (withHead != 0)
                writeHead(title);
        }
        else
        {
            // A window ID serves as title only if it starts with a capital A to Z: "Settings" is
            // shown, "settings" is not. Otherwise a plug-in window shows its module ID, and after
            // that come the name tag in the help, the caption and the id, the first non-empty one
            // winning.
            NChar const first = windowID.IsEmpty() ? NChar(0) : windowID[0];
            if (first >= 'A' && first <= 'Z')
                title = windowID;
            else if (HasB(kPluginWindow))
                title = GetOwningModuleID();
            // An editor outside a plug-in module has no module ID to show: its own title then.
            if (title.IsEmpty())
            {
                title = NGetDocumentationNameTag(help);
                if (title.IsEmpty())
                    title = captionText;
                if (title.IsEmpty())
                    title = id;
            }
            // Help that consists of nothing but the name tag for this title is no description.
            // "<name>Volume</name>" under the title "Volume" therefore gets at most a plain head,
            // and only if the caller asked for one.
            NStringT<60> nameOnly("<name>");
            nameOnly << title << "</name>";
            if (help.IsEmpty() && title.IsEmpty())
            {
            }
            else if (Equal(help, nameOnly))
            {
                if (withHead != 0)
                    writeHead(title);
            }
            else
            {
                help = context.ProcessDocumentationString(help);
                // Has to run before the text is put together: it changes the title in place, and
                // its result tells whether the title already holds a picture, in which case the h6
                // form adds no second one.
                bool const iconInTitle = ReplaceIconTags(title, shot);
                context.ReplaceImgWithThis(help);
                NStringT<60> text;
                if ((container || HasA(kDocumentAsSection)) && LargeEnough(*this))
                {
                    // Levels stop at 5, while the depth itself goes on counting. At depth 2 this
                    // heading is h2 and sections of sub-controls become h3; the walk scope undoes
                    // the step.
                    int const level = context.depth < 5 ? context.depth : 5;
                    ++context.depth;
                    if (!context.inSubWindow)
                    {
                        text << OpenContainer(level);
                        containerOpen = true;
                    }
                    text << Heading(level, title) << MainScreenshot(shot());
                }
                else if (!iconInTitle)
                    text << "\n\n<h6><img" << shot() << "/>\n" << title << "</h6>";
                else
                    text << "\n\n<h6>" << title << "</h6>";
                if (!help.IsEmpty())
                    text << "\n<p>\n" << help << "\n</p>";
                context.stream->WriteText(text);
            }
        }
        // The mark only concerns the head just handled. It is cleared before the sub-controls are
        // visited, so their sections open container divs of their own again.
        context.inSubWindow = false;

        // Caption buttons.
        if (captionType != NCaptionType::Enum(0) && HasA(kDocumentSubControls))
        {
            uint32_t const shown = NCaptionButton::kVisible | NCaptionButton::kDocumented;
            for (NCaptionButton* button : captionButtons)
            {
                // Both bits are required; a button that is visible but not documented is passed
                // over, and so is the reverse.
                if ((button->flags & shown) != shown)
                    continue;
                NOnItemParams<NDocumentationContext*> const raised(this, &context);
                // Without help text nothing is written for the button, but its handler still gets
                // the context and can add output of its own.
                if (button->help.IsEmpty())
                {
                    if (IsDocumentationEnabled())
                        button->OnDocumentation.ExecuteImmediately(raised);
                    continue;
                }
                NStringT<60> buttonTitle = NGetDocumentationNameTag(button->help);
                // Help without a name tag leaves the button out altogether, its handler included.
                if (buttonTitle.IsEmpty())
                    continue;
                auto const buttonShot = [&] { return GenerateDocScreenshot(*button, context, NStringT<60>()); };
                NStringT<60> buttonText = context.ProcessDocumentationString(button->help);
                bool const iconInTitle = ReplaceIconTags(buttonTitle, buttonShot);
                context.ReplaceImgWithThis(buttonText);
                NStringT<60> text;
                if (!iconInTitle)
                    text << "\n\n<h6><img" << buttonShot() << "/>\n" << buttonTitle << "</h6>";
                else
                    text << "\n<h6>" << buttonTitle << "</h6>\n";
                text << "\n<p>\n" << buttonText << "\n</p>";
                context.stream->WriteText(text);
                // Raised after the button's text is written, so anything the handler adds to the
                // stream follows it.
                if (IsDocumentationEnabled())
                    button->OnDocumentation.ExecuteImmediately(raised);
            }
        }

        // The kind of control, described once per run and only from top-level windows.
        NControl const* const window = topLevel != nullptr ? topLevel : this;
        if (window->ownerWindow == nullptr)
        {
            NStringT<60> const kind = info.GetAttribute(HelpInfoControlName, NStringT<60>());
            // The kind's name is the key: a kind already in the table is skipped, so the first
            // control met supplies the picture and the text. The section goes into the table and
            // not into the stream.
            if (!kind.IsEmpty() && context.controlTypes.Get(kind) == nullptr)
            {
                NStringT<60> section("<h3>");
                section << kind << "</h3>"
                        << "\n\n"
                        << "<div align=\"center\"><img" << GenerateDocScreenshot(context, NStringT<60>("CONTROLS_"))
                        << "/></div>"
                        << "\n\n"
                        << "<div class=\"controltypeinfo\">"
                        << info.GetAttribute(HelpInfoControlAttribute, NStringT<60>()) << "</div>"
                        << "\n\n"
                        << "<ul>";
                // Child elements with another name are ignored; without a matching one the list
                // stays empty.
                for (NXmlItem* line = info.children.first; line != nullptr; line = line->next)
                    if (Equal(line->name, HelpInfoControlItemElement))
                        section << "<li>" << NStringT<60>(line->value) << "</li>\n";
                section << "</ul>";
                NStringT<60> processed = context.ProcessDocumentationString(section);
                context.controlTypes.Add(kind, &processed);
            }
        }

        // Sub-controls. A sub-control's documentation may change the window's size (a
        // window it opened, a part it expanded): the picture is then taken again.
        if (HasA(kDocumentSubControls))
        {
            // The count is read again on each pass, because documenting a child may change the
            // list.
            for (int i = 0; i < subControls.GetCount(); ++i)
            {
                NControl* const child = subControls[i];
                if (child->HasB(kExcludedFromDocumentation) || !child->IsVisible())
                    continue;
                // A documented child is walked without a forced head, so it writes nothing of its
                // own unless it is described. Other children only get their hook called, and only
                // while documentation is enabled.
                if (child->HasA(kDocumented))
                    child->GenerateDoc_(context, NStringT<60>(), 0);
                else if (IsDocumentationEnabled())
                    child->ForwardGenerateDoc(context);
                if (context.screenshot != nullptr)
                {
                    // If the window grew from 400 by 300 to 400 by 360, the heights differ and the
                    // next child is cut from a new picture instead of the outdated one.
                    NVector2DT<int> const windowSize = window->GetEffectiveSize();
                    if (context.screenshot->GetWidth() != windowSize.x ||
                        context.screenshot->GetHeight() != windowSize.y)
                        NTakeWindowPicture(*this, *context.screenshot);
                }
            }
        }

        // Closed only now, so that the buttons and sub-controls written above lie inside the
        // container.
        if (containerOpen)
            context.stream->WriteText(NStringT<60>("</div>"));
    }
    if (IsDocumentationEnabled())
        ForwardGenerateDoc(context);
}

// Searches depth first and stops at the first help message found. The control's own message is not
// looked at, and without sub-controls the answer is false.
bool NControl::IsSubControlHelpMessage() const
{
    for (NControl const* child : subControls)
        if (!child->helpMessage.IsEmpty() || child->IsSubControlHelpMessage())
            return true;
    return false;
}
