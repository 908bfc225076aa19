#include "gui/widgets/NEditTextDialog.h"

NEditTextDialog::NEditTextDialog(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& caption,
                                 NStringT<60> const& text_, char withCancel_, NCharFilter::Interface const& filter_,
                                 char masked_, int kind_, char readOnly_)
    : NControl(parent_, id_),
      prompt(caption),
      text(text_),
      filter(&filter_),
      withCancel(withCancel_),
      masked(masked_),
      kind(kind_),
      readOnly(readOnly_)
{
    // Not a part of the parent's layout or focus chain: it stands for a window.
    SetA(kTabStop, false);
    SetA(kMayBeShown, false);
}

NEditTextDialog::~NEditTextDialog() = default;

NModalValue::Enum NEditTextDialog::DoModal()
{
    NStringT<60> typed = text;
    result = answer != nullptr ? answer(*this, typed) : NModalValue::kCancel;
    if (result == NModalValue::kOk)
    {
        text = typed;
        // May be the last thing done with this window: a handler may replace it.
        NModalValue::Enum const ended = result;
        OnTextEntered.ExecuteImmediately(NOnStringParams(this, &typed));
        return ended;
    }
    return result;
}

void NEditTextDialog::ShowModal()
{
    DoModal();
}
