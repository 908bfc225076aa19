/*
 * Puts bytes, text and XML items on the system pasteboard and reads them back. The text and XML
 * overloads are layers over the two that take a buffer: an item becomes text, text becomes UTF-16
 * bytes under kTextType, and reading goes the other way. Each buffer call opens its own pasteboard
 * reference, and what goes through Fail leaves as an NException while OpenPasteboard releases the
 * reference.
 */
#include "gui/core/NClipboard.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "platform/layers/appkit/ZnPasteboard.h"

namespace pb = zn::appkit;

namespace
{
char const* const kTextType = "public.utf16-plain-text";

[[noreturn]] void Fail(char const* message)
{
    throw NException(NStringT<60>(), NStringT<60>(message), 0);
}

// The pasteboard reference, released whichever way the call ends.
struct OpenPasteboard
{
    OpenPasteboard()
    {
        // Throwing here means the destructor does not run, so PasteboardRelease only gets a
        // reference that was really created.
        if (pb::PasteboardCreate(pb::kPasteboardClipboard, &ref) != pb::noErr || ref == nullptr)
            Fail("Error accessing system clipboard.");
    }
    ~OpenPasteboard() { pb::PasteboardRelease(ref); }
    OpenPasteboard(OpenPasteboard const&) = delete;
    OpenPasteboard& operator=(OpenPasteboard const&) = delete;

    pb::PasteboardRef ref = nullptr;
};

// The type as UTF-8. An 8-bit literal's bytes would go as they are, which is
// not UTF-8 once a byte is above 127: such a literal is widened first.
std::string TypeName(NStringT<60> const& type)
{
    if (type.GetStorageKind() == NStringT<60>::kLiteral)
    {
        std::string const literal = type.GetLiteral() == nullptr ? std::string() : std::string(type.GetLiteral());
        bool const ascii = std::all_of(literal.begin(), literal.end(), [](char c) { return (unsigned char)c < 0x80; });
        if (!ascii)
        {
            // The copy is non-const so that data() yields a char* and not the char const* of a
            // literal. The string built from it must have another storage kind, or this call would
            // recurse without end.
            std::string copy = literal;
            return TypeName(NStringT<60>(copy.data()));
        }
        return literal;
    }
    NBuffer const bytes = type.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}
} // namespace

void NClipboard::Set(NStringT<60> const& type, NBuffer const& data)
{
    OpenPasteboard board;
    // Clearing makes this client the owner, which the flavor put below relies on. From here on the
    // former contents are gone, even if a later step fails.
    if (pb::PasteboardClear(board.ref) != pb::noErr)
        Fail("Error opening system clipboard.");
    // The owner flag alone: another client writing in between would mix contents.
    if ((pb::PasteboardSynchronize(board.ref) & 3) != pb::kPasteboardClientIsOwner)
        Fail("Error opening system clipboard.");
    pb::ZnDataRef const bytes = pb::ZnDataCreate(data.data, data.size);
    if (bytes == nullptr)
        Fail("Error copying data to system clipboard.");
    if (pb::PasteboardPutItemFlavor(board.ref, 1, TypeName(type), bytes, pb::kPasteboardFlavorNoFlags) != pb::noErr)
        Fail("Error copying data to system clipboard.");
}

void NClipboard::Get(NStringT<60> const& type, NBuffer& data)
{
    OpenPasteboard board;
    // Brings the reference up to date with what other clients have written before the items are
    // counted.
    pb::PasteboardSynchronize(board.ref);
    uint32_t count = 0;
    if (pb::PasteboardGetItemCount(board.ref, &count) != pb::noErr)
        Fail("Error accessing system clipboard.");
    if (count == 0)
        Fail("System clipboard is empty.");
    pb::PasteboardItemID item = 0;
    // Only the first item is read, which is also the one Set writes.
    if (pb::PasteboardGetItemIdentifier(board.ref, 1, &item) != pb::noErr)
        Fail("Error accessing system clipboard.");
    std::vector<std::string> types;
    if (pb::PasteboardCopyItemFlavors(board.ref, item, &types) != pb::noErr)
        Fail("Error accessing system clipboard.");
    std::string const wanted = TypeName(type);
    // Conformance is enough, not equality: a request for "public.text" accepts
    // "public.utf16-plain-text". The first match in the pasteboard's order wins, and its data is
    // fetched under its own type name.
    for (std::string const& t : types)
    {
        if (!pb::UTTypeConformsTo(t, wanted))
            continue;
        pb::ZnDataRef bytes;
        if (pb::PasteboardCopyItemFlavorData(board.ref, item, t, &bytes) != pb::noErr || bytes == nullptr)
            Fail("Error getting data from system clipboard.");
        // An empty match ends the search, so later types are not tried and the call fails as for
        // no match.
        if (bytes->empty())
            break;
        data.Allocate((long long)bytes->size());
        std::memcpy(data.data, bytes->data(), bytes->size());
        return;
    }
    Fail("Clipboard is empty.");
}

void NClipboard::Set(NStringT<60> const& text)
{
    Set(NStringT<60>(kTextType), text.GetUTF16(1));
}

NStringT<60> NClipboard::Get()
{
    NBuffer bytes;
    Get(NStringT<60>(kTextType), bytes);
    // Whole units only, up to the first zero unit or the end: text put
    // without a terminator reads back whole.
    int64_t const units = bytes.size / 2;
    int64_t length = 0;
    while (length < units)
    {
        uint16_t unit = 0;
        // Copied bytewise because the buffer need not be aligned for 16-bit reads. For the bytes
        // 48 00 69 00 00 00 there are 3 units, and on a little-endian machine the loop stops with
        // length 2.
        std::memcpy(&unit, bytes.data + 2 * length, 2);
        if (unit == 0)
            break;
        ++length;
    }
    // A string holds at most INT_MAX - 1 units; more cannot come from a clipboard of this process.
    if (length > INT_MAX - 1)
        length = INT_MAX - 1;
    NStringT<60> text;
    if (length == 0)
        return text;
    text.PrepareToModifyAndResize(int(length));
    std::memcpy(static_cast<void*>(text.GetUnits()), bytes.data, size_t(length) * 2);
    // The terminator sits one unit past the text, which is why the length was capped at INT_MAX -
    // 1: the count with the terminator still fits an int.
    text.GetUnits()[length] = NChar(uint16_t(0));
    text.SetLength(int(length));
    return text;
}

void NClipboard::Set(NXmlItem& item, char binary)
{
    // Both forms travel as ordinary text with no mark of which one was used, so Get hands either
    // to item.Load, which has to tell them apart.
    if (binary != 0)
    {
        Set(item.SaveBASE64());
        return;
    }
    NMemoryStream stream;
    item.SaveXML(stream, 0, 0);
    NBuffer bytes;
    bytes.Attach(stream.GetData(), stream.GetSize());
    NStringT<60> text;
    text.SetUTF8(bytes);
    Set(text);
}

void NClipboard::Get(NXmlItem& item)
{
    NStringT<60> const text = Get();
    // Reached when the text starts with a zero unit, for example; a pasteboard without items has
    // already thrown in Get.
    if (text.IsEmpty())
    {
        item.Clear();
        return;
    }
    NBuffer const bytes = text.GetUTF8(0);
    NMemoryStream stream;
    stream.Write(bytes.data, bytes.size);
    // Writing left the stream at its end, so it is rewound for Load to read the text from the
    // start.
    stream.Seek(0, NStream::FromBeginning);
    item.Load(stream);
}
