#include "gui/widgets/NCheckBoxWithInfo.h"

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NContentSTMLDocument.h"

NCheckBoxWithInfo::NCheckBoxWithInfo(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& title,
                                     NStringT<60> const& info, NTypeStorage<char, char> state_)
    : NCheckBox(parent_, id_, NContent(), state_)
{
    NStringT<60> const markup = NStringT<60>::Format("<b>{0}</b><p>{1}").arg(title).arg(info);
    NContent shown;
    try
    {
        NContentPainter::SetSTML(MakePrivate(shown), NContentSTMLDocument::Create(markup, false));
    }
    catch (NException const&)
    {
        // A stray "<" or "&" in the texts must not cost the box its label.
        shown = NContent(NStringT<60>::Format("{0} {1}").arg(title).arg(info), NSet<char>());
    }
    SetContent(shown);
    NContentLockGuard const hold(contentLock);
    MakePrivate(content).alignment = NSet<char>(char(NAlignment::kLeftCenter));
}
