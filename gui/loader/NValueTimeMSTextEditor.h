#pragma once

class NEditTextDialog;

// The tempo-sync and tap panel of the text-entry dialog of a time value.
// Only its construction exists so far; the dialog's control tree owns it.
class NValueTimeMSTextEditor
{
public:
    explicit NValueTimeMSTextEditor(NEditTextDialog& dialog) : owner(&dialog) {}
    virtual ~NValueTimeMSTextEditor() = default;

private:
    NEditTextDialog* owner;
};
