#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The pasteboard calls the clipboard makes, in their platform shape, over an
// in-process pasteboard: named pasteboards of items, each item a list of
// typed flavours, and a small type-conformance table. Data objects are shared
// immutable byte blocks; types are UTF-8 texts. Tests put other clients'
// contents and inject failures. Any thread (one lock guards everything).
namespace zn::appkit
{

using OSStatus = int32_t;
constexpr OSStatus noErr = 0;
constexpr OSStatus paramErr = -50;
constexpr OSStatus memFullErr = -108;
constexpr OSStatus badPasteboardSyncErr = -25130;
constexpr OSStatus badPasteboardIndexErr = -25131;
constexpr OSStatus badPasteboardItemErr = -25132;
constexpr OSStatus badPasteboardFlavorErr = -25133;
constexpr OSStatus duplicatePasteboardFlavorErr = -25134;
constexpr OSStatus notPasteboardOwnerErr = -25135;

// Flags PasteboardSynchronize returns.
constexpr uint32_t kPasteboardModified = 1;      // changed by another client since this reference last looked
constexpr uint32_t kPasteboardClientIsOwner = 2; // this process cleared it last

constexpr uint32_t kPasteboardFlavorNoFlags = 0;

// The general pasteboard's name.
inline constexpr char const* kPasteboardClipboard = "com.apple.pasteboard.clipboard";

struct ZnPasteboardRef;
using PasteboardRef = ZnPasteboardRef*;
using PasteboardItemID = uintptr_t;
using ZnDataRef = std::shared_ptr<std::vector<uint8_t> const>;

// A reference to the named pasteboard (made on first use); release it with
// PasteboardRelease. paramErr for no name or no output.
OSStatus PasteboardCreate(char const* name, PasteboardRef* outPasteboard);
void PasteboardRelease(PasteboardRef pasteboard) noexcept;
// Removes every item; this process becomes the owner.
OSStatus PasteboardClear(PasteboardRef pasteboard);
// kPasteboardModified when another client changed the pasteboard since this
// reference last synchronised (or was made), kPasteboardClientIsOwner while
// this process owns it.
uint32_t PasteboardSynchronize(PasteboardRef pasteboard);
// A data object holding a copy of the bytes; null when it cannot be made.
ZnDataRef ZnDataCreate(void const* bytes, int64_t byteCount);
// Adds a flavour to an item (made when new); only the owner may, and a type
// once per item.
OSStatus PasteboardPutItemFlavor(PasteboardRef pasteboard, PasteboardItemID item, std::string const& type,
                                 ZnDataRef const& data, uint32_t flags);
OSStatus PasteboardGetItemCount(PasteboardRef pasteboard, uint32_t* outCount);
// The identifier of the item at a 1-based index.
OSStatus PasteboardGetItemIdentifier(PasteboardRef pasteboard, uint32_t index, PasteboardItemID* outItem);
// The item's flavour types in the order they were put.
OSStatus PasteboardCopyItemFlavors(PasteboardRef pasteboard, PasteboardItemID item, std::vector<std::string>* outTypes);
OSStatus PasteboardCopyItemFlavorData(PasteboardRef pasteboard, PasteboardItemID item, std::string const& type,
                                      ZnDataRef* outData);

// True when type is conformsTo or one of its ancestors in the table
// ("public.utf16-plain-text" and "public.utf8-plain-text" are plain text,
// plain text is text, "public.png" and "public.tiff" are images).
bool UTTypeConformsTo(std::string const& type, std::string const& conformsTo);

// ---- the bridge to another clipboard (the X11 CLIPBOARD selection) ----

// Another clipboard kept in step with the pasteboards. Called on the thread of the
// pasteboard call, outside the pasteboard's lock, so it may put foreign contents.
class ZnPasteboardProvider
{
public:
    virtual ~ZnPasteboardProvider() = default;
    // This process cleared the named pasteboard and owns it now: the other clipboard
    // should be claimed, its contents served from ZnPasteboardContents when asked.
    virtual void PasteboardCleared(char const* name) = 0;
    // About to report the named pasteboard's flags: when another client owns the other
    // clipboard, its contents replace ours (ZnPasteboardPutForeign).
    virtual void PasteboardWillSynchronize(char const* name) = 0;
};
// The one provider, or null for none (the pasteboards stay in-process).
void ZnSetPasteboardProvider(ZnPasteboardProvider* provider) noexcept;
ZnPasteboardProvider* ZnGetPasteboardProvider() noexcept;

// ---- for tests, and for the bridge to another clipboard ----

struct ZnPasteboardItem
{
    PasteboardItemID id = 0;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> flavors;
};
// Replaces the named pasteboard's contents as another client would: that
// client owns it afterwards and every reference sees it modified.
void ZnPasteboardPutForeign(char const* name, std::vector<ZnPasteboardItem> const& items);
// Replaces the contents as ZnPasteboardPutForeign does with one item whose one flavour
// of that type cannot be read (another client offered it and failed to deliver it):
// reading that flavour's data answers badPasteboardFlavorErr.
void ZnPasteboardPutForeignUnreadable(char const* name, std::string const& type);
// The named pasteboard's items as they stand (none for an unknown name); an
// unreadable flavour shows no bytes.
std::vector<ZnPasteboardItem> ZnPasteboardContents(char const* name);
// References made and not yet released.
int ZnPasteboardLiveReferences() noexcept;

// The one call made to fail, until set back to None.
enum class ZnPasteboardFault
{
    None,
    Create,             // PasteboardCreate: memFullErr
    Clear,              // PasteboardClear: badPasteboardSyncErr
    SyncModified,       // another client writes between clearing and synchronising
    SyncNotOwner,       // PasteboardSynchronize does not report this process as owner
    DataCreate,         // ZnDataCreate: null
    PutItemFlavor,      // PasteboardPutItemFlavor: memFullErr
    ItemCount,          // PasteboardGetItemCount: badPasteboardSyncErr
    ItemIdentifier,     // PasteboardGetItemIdentifier: badPasteboardIndexErr
    CopyItemFlavors,    // PasteboardCopyItemFlavors: badPasteboardItemErr
    CopyItemFlavorData, // PasteboardCopyItemFlavorData: badPasteboardFlavorErr
};
void ZnSetPasteboardFault(ZnPasteboardFault fault) noexcept;

} // namespace zn::appkit
