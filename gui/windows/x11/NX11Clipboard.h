#pragma once

// The general pasteboard's text bridged to the X CLIPBOARD selection, and the selection
// transfer that file drops share. Other programs' selection data is untrusted: its type,
// format, size and UTF-8 are checked before anything of it is used. Main thread (the one
// that pumps the display).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/layers/appkit/ZnPasteboard.h"

// Xlib's types by their own declarations: Xlib's macros (None, Success, Bool ...) would
// break the headers included after it, so it comes last, in the .cpp files only.
typedef struct _XDisplay Display;
typedef union _XEvent XEvent;
// Window, Atom and Time are all this type in Xlib.
using NX11Id = unsigned long;

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF, no truncated
// sequence) to UTF-16 units; false, with out unspecified, for anything else.
bool NX11Utf8ToUtf16(char const* bytes, size_t size, std::u16string& out);
// UTF-16 units to UTF-8; an unpaired surrogate becomes U+FFFD.
void NX11Utf16ToUtf8(char16_t const* units, size_t count, std::string& out);

enum class NX11Transfer
{
    kOk,
    kRefused,   // the owner answered with no property (no owner, or no such form)
    kTimedOut,  // no answer, or an incremental transfer stalled, within the time allowed
    kBadFormat, // a type other than the one asked for, a format other than 8 bits
    kTooLarge,  // more than the caller accepts
    kFailed,    // an X error (a window gone)
};

// Asks the owner of the selection for the target into a property of the requestor and
// waits for the answer, taking only the requestor's selection and property events from
// the queue (the rest stay for the pump) and sending requests for ownedBy's selection
// to it meanwhile. The whole transfer, incremental ones included, ends within timeoutMs.
// Allocates.
NX11Transfer NX11FetchSelection(Display* display, NX11Id requestor, NX11Id selection, NX11Id target, NX11Id time,
                                int timeoutMs, size_t maxBytes, std::vector<char>& out,
                                class NX11Clipboard* ownedBy = nullptr);

// Owns CLIPBOARD (with a hidden input-only window of its own) while this process's text
// is on the general pasteboard, answering UTF8_STRING, TEXT, STRING (Latin-1 text only),
// TARGETS and TIMESTAMP; and, before the pasteboard is read while another client owns
// CLIPBOARD, puts that client's UTF8_STRING on the pasteboard as UTF-16 text. It is the
// pasteboard's provider while it lives. Main thread; allocates.
class NX11Clipboard : public zn::appkit::ZnPasteboardProvider
{
public:
    // timeoutMs bounds each wait for another client.
    explicit NX11Clipboard(Display* display, int timeoutMs = 2000);
    ~NX11Clipboard() override;
    NX11Clipboard(NX11Clipboard const&) = delete;
    NX11Clipboard& operator=(NX11Clipboard const&) = delete;

    // True when it consumed the event (a selection event of its window).
    bool Filter(XEvent& event);
    NX11Id GetWindow() const noexcept { return window; }
    // True while CLIPBOARD is ours.
    bool IsOwner() const noexcept { return owning; }

    void PasteboardCleared(char const* name) override;
    void PasteboardWillSynchronize(char const* name) override;

private:
    void Claim();
    void Serve(XEvent const& request);
    // The property's new contents for the target; false refuses it.
    bool Convert(NX11Id target, NX11Id& type, int& format, std::vector<unsigned char>& data);
    bool OurText(std::u16string& text) const;
    void Fetch();

    Display* display;
    NX11Id window = 0;
    int timeoutMs;
    bool owning = false;
    NX11Id ownedSince = 0; // CurrentTime until a claim
    NX11Id clipboard, targets, timestamp, utf8, text, property, stamp;
};
