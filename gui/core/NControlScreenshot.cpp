// Pictures of windows: the quick screenshot into the user's data folder and the
// documentation's cut-outs of controls and caption buttons.

#include "base/core/NException.h"
#include "base/paths/NPathFormat.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NControlHooks.h"
#include "gui/core/NDocumentationContext.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowPicture.h"
#include "gui/core/NWindowSystem.h"
#include "params/values/NContent.h"
#include "system/files/NCompany.h"
#include "system/files/NFile.h"
#include "system/module/NModule.h"

namespace
{
bool HasArea(NControl const& c)
{
    NVector2DT<int> const s = c.GetEffectiveSize();
    return s.x >= 1 && s.y >= 1;
}

// Inclusive, in window pixels.
NRectT<int> RectInWindow(NControl const& c)
{
    NVector2DT<int> const s = c.GetEffectiveSize();
    return NRectT<int>(c.originInWindow.x, c.originInWindow.y, c.originInWindow.x + s.x - 1,
                       c.originInWindow.y + s.y - 1);
}

bool IsEmptyRect(NRectT<int> const& r)
{
    return r.right < r.left || r.bottom < r.top;
}

NRectT<int> Union(NRectT<int> const& a, NRectT<int> const& b)
{
    return NRectT<int>(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                       a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom);
}

NStringT<60> Number(long long value, int places)
{
    NStringT<60> text;
    text.InitializeInt(value, 10, char(places), NChar(uint16_t('0')));
    return text;
}

// The first free name in the folder: stem + ".png", then stem + 0, 1, ... + ".png". The
// numbers go on past any count, so an existing picture is never overwritten.
NStringT<60> FreeFileName(NStringT<60> const& folder, NStringT<60> const& stem)
{
    NStringT<60> file(stem);
    file << ".png";
    for (long long k = 0; NFile::Exists(NPathFormat<0>::AppendPath(folder, file), 1) != 0; ++k)
    {
        file = stem;
        file << Number(k, 1) << ".png";
    }
    return file;
}

// The length the images folder leaves a file name stem.
NStringT<60> CutStem(NStringT<60> stem, NStringT<60> const& imagesFolder)
{
    int const room = 250 - imagesFolder.GetLength();
    int const keep = room < 0 ? 0 : room;
    if (stem.GetLength() > keep)
        stem.Delete(keep, stem.GetLength() - keep);
    // A file name holds at most 255 bytes: room is left for a number and ".png", and a
    // character is never split.
    while (!stem.IsEmpty() && stem.GetUTF8(0).size > 244)
    {
        int cut = stem.GetLength() - 1;
        if (cut > 0 && stem[cut] >= 0xDC00 && stem[cut] <= 0xDFFF && stem[cut - 1] >= 0xD800 && stem[cut - 1] <= 0xDBFF)
            --cut;
        stem.Delete(cut, stem.GetLength() - cut);
    }
    return stem;
}

NStringT<60> DocumentationStem(NControl const& control, NStringT<60> const& prefix)
{
    NStringT<60> stem(prefix);
    stem << control.GetCompoundID(56);
    stem.ReplaceAllT(NStringT<60>("/"), NStringT<60>(""), 0);
    return stem;
}

bool HasPicture(NDocumentationContext const& context)
{
    return context.screenshot != nullptr && context.screenshot->width > 0 && context.screenshot->height > 0;
}

NStringT<60> SourceAttribute(NStringT<60> const& file)
{
    NStringT<60> text(" src=\"images/");
    text << file << "\" ";
    return text;
}

} // namespace

void NTakeWindowPicture(NControl& control, NBitmap& bitmap)
{
    NControl& window = control.GetTopLevel() != nullptr ? *control.GetTopLevel() : control;
    NWindowSystem* const system = NWindowManager::System();
    if (system == nullptr || !system->GetScreenshot(window, bitmap) || bitmap.IsEmpty())
        throw NException(NStringT<60>("NControl::GenerateScreenshot"),
                         NStringT<60>("The window's picture could not be taken."), 0);
}

void NControl::GenerateScreenshot(NBitmap& bitmap)
{
    NControlWaitCursor const wait;
    NTakeWindowPicture(*this, bitmap);
}

void NControl::GenerateScreenshot()
{
    NStringT<60> failure;
    bool failed = false;
    {
        NControlWaitCursor const wait;
        try
        {
            NStringT<60> const folder = NModule::GetDataPath_File_User_RootLevel(NStringT<60>("SCREENSHOTS"), 0);
            NBitmap picture;
            NTakeWindowPicture(*this, picture);
            // The publisher's word before the module's own name says nothing in a file name.
            NStringT<60> publisher(NCompany);
            publisher << " ";
            NStringT<60> cleaned = GetOwningModuleID();
            cleaned.ReplaceAllT(publisher, NStringT<60>(""), 0);
            // Named after a bundle: a "/" or ".." in it must not lead out of the folder.
            cleaned = FileNamePart(cleaned);
            NStringT<60> const moduleFolder = NPathFormat<0>::AppendPath(folder, cleaned);
            NFile::CreatePath(moduleFolder);
            // Past 99 the numbers go on with more digits instead of overwriting the last.
            // Without a module ID the pictures lie in the folder itself as 00.png, ...
            NStringT<60> candidate;
            for (long long k = 0;; ++k)
            {
                NStringT<60> name(cleaned);
                name << Number(k, 2) << ".png";
                candidate = NPathFormat<0>::AppendPath(moduleFolder, name);
                if (NFile::Exists(candidate, 1) == 0)
                    break;
            }
            picture.SavePNG(candidate);
        }
        catch (NException const& e)
        {
            failure = e.message;
            failed = true;
        }
    }
    // Shown with the normal cursor back: the error window waits for the user.
    if (failed && NControlHooks::showError != nullptr)
        NControlHooks::showError(*this, NContent(failure, NSet<char>()), NStringT<60>());
}

NStringT<60> NControl::GenerateDocScreenshot(NDocumentationContext& context, NStringT<60> const& prefix)
{
    if (!HasPicture(context))
        return NStringT<60>();
    NBitmap& window = *context.screenshot;
    NRectT<int> r = RectInWindow(*this);
    if (label != nullptr)
    {
        if (!HasArea(*this))
            r = RectInWindow(*label);
        else if (HasArea(*label))
            r = Union(r, RectInWindow(*label));
    }
    else if (controlType == NControlType::kEmpty && GetSubControlCount() > 0)
    {
        NRectT<int> covered(0, 0, -1, -1);
        for (NControl* sub : subControls)
            if (HasArea(*sub))
                covered = IsEmptyRect(covered) ? RectInWindow(*sub) : Union(covered, RectInWindow(*sub));
        r = NRectT<int>(r.left > covered.left ? r.left : covered.left, r.top > covered.top ? r.top : covered.top,
                        r.right < covered.right ? r.right : covered.right,
                        r.bottom < covered.bottom ? r.bottom : covered.bottom);
        // Nothing covered (or nothing of the control): no picture rather than a file of
        // no pixels.
        if (IsEmptyRect(covered))
            return NStringT<60>();
    }
    if (IsEmptyRect(r))
        return NStringT<60>();

    NBitmap cut(NVector2DT<int>(r.right - r.left + 1, r.bottom - r.top + 1));
    // Copied byte for byte, alpha included; what lies outside the window stays white.
    cut.BitBltFast(NRectT<int>(0, 0, cut.width - 1, cut.height - 1), window, NVector2DT<int>(r.left, r.top));

    NStringT<60> const stem = CutStem(DocumentationStem(*this, prefix), context.imagesFolder);
    NStringT<60> const file = FreeFileName(context.imagesFolder, stem);
    cut.SavePNG(NPathFormat<0>::AppendPath(context.imagesFolder, file));

    // Three quarters of the width, halves to even, at most 800.
    long long shown = 3LL * cut.width / 4;
    long long const rest = 3LL * cut.width % 4;
    if (rest > 2 || (rest == 2 && (shown & 1) != 0))
        ++shown;
    if (shown > 800)
        shown = 800;
    NStringT<60> text = SourceAttribute(file);
    text << "width=\"" << Number(shown, 1) << "\" ";
    return text;
}

NStringT<60> NControl::GenerateDocScreenshot(NCaptionButton& button, NDocumentationContext& context,
                                             NStringT<60> const& prefix)
{
    if (!HasPicture(context))
        return NStringT<60>();
    NControl& window = topLevel != nullptr ? *topLevel : *this;
    NStyle* const windowStyle = window.GetWindowStyle();
    if (windowStyle != nullptr)
        if (NControl* const shown = windowStyle->GetCaptionButtonControl(*this, button))
            return shown->GenerateDocScreenshot(context, NStringT<60>());

    NDrawerUsingStyle<NDrawerToNBitmap> measure(&window, windowStyle, nullptr);
    int w = 0, h = 0;
    NContentPainter::GetSize(button.content, measure, w, h);
    if (w < 1 || h < 1)
        return NStringT<60>();
    NBitmap picture(NVector2DT<int>(w, h));
    NDrawerUsingStyle<NDrawerToNBitmap> drawer(&window, windowStyle, &picture);
    NContentPainter::Paint(button.content, drawer, NRectT<int>(0, 0, w - 1, h - 1), nullptr, 255);

    // Cut like a control's stem: a long compound ID must not make the name too long to save.
    NStringT<60> stem = DocumentationStem(*this, prefix);
    stem << "_" << button.name;
    // A "/" in the button's name would reach outside the images folder.
    stem.ReplaceAllT(NStringT<60>("/"), NStringT<60>(""), 0);
    stem = CutStem(stem, context.imagesFolder);
    NStringT<60> const file = FreeFileName(context.imagesFolder, stem);
    picture.SavePNG(NPathFormat<0>::AppendPath(context.imagesFolder, file));
    return SourceAttribute(file);
}

NStringT<60> NControl::GetOwningModuleID() const
{
    NControl const* const window = topLevel != nullptr ? topLevel : this;
    NWindowsModuleCore const* const module = window->windowsModule != nullptr ? window->windowsModule : windowsModule;
    if (module == nullptr || module->dataModule == nullptr)
        return NStringT<60>();
    return module->dataModule->moduleID;
}
