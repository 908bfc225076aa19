/*
 * Emulates the system pasteboard calls inside the process: boards live in one map by name, and a
 * reference is a small handle with a pointer to its board and the last change number it saw.
 * Clearing takes ownership, which putting flavours requires; foreign contents take it away. Writes
 * raise the board's change number, and synchronising compares that with the reference's own number
 * to report a modification. One mutex guards the boards, while the fault, the provider and the
 * reference count are atomics outside it. An installed provider is called with the mutex free,
 * after a clear and before the flags are computed.
 */
#include "platform/layers/appkit/ZnPasteboard.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <new>

namespace zn::appkit
{

namespace
{
struct Flavor
{
    std::string type;
    // Null marks a flavour that was offered but cannot be read; PasteboardPutItemFlavor refuses
    // null, so only foreign contents bring one in.
    ZnDataRef data;
};

struct Item
{
    PasteboardItemID id;
    std::vector<Flavor> flavors;
};

struct Board
{
    std::string name;
    std::vector<Item> items;
    // Raised by clears, puts and foreign replacements and never lowered, so a reference detects
    // changes by comparing numbers.
    uint64_t changeCount = 0;
    // Belongs to the board, not to a reference: once one reference has cleared, the others in this
    // process may put too.
    bool ownedHere = false;
};

struct Pasteboards
{
    std::mutex mutex;
    // Boards are never erased, which keeps the Board pointers inside references valid.
    std::map<std::string, Board> boards;
};

Pasteboards& ThePasteboards()
{
    static Pasteboards p;
    return p;
}

std::atomic<ZnPasteboardFault> fault{ZnPasteboardFault::None};
std::atomic<int> liveReferences{0};
std::atomic<ZnPasteboardProvider*> provider{nullptr};

// The pasteboard calls ask this after checking their arguments, so a bad argument still answers
// paramErr while a fault is set.
bool Failing(ZnPasteboardFault f) noexcept
{
    return fault.load(std::memory_order_relaxed) == f;
}

// The caller holds the lock; the pointer is good only until the items vector changes.
Item* FindItem(Board& board, PasteboardItemID id)
{
    auto const it = std::find_if(board.items.begin(), board.items.end(), [id](Item const& i) { return i.id == id; });
    return it == board.items.end() ? nullptr : &*it;
}

// Each type's direct parents.
struct Conformance
{
    char const* type;
    char const* parent;
};
// A type with no row of its own conforms only to itself.
constexpr Conformance kConformance[] = {
    {"public.utf16-plain-text", "public.plain-text"},
    {"public.utf8-plain-text", "public.plain-text"},
    {"public.plain-text", "public.text"},
    {"public.png", "public.image"},
    {"public.tiff", "public.image"},
};
} // namespace

struct ZnPasteboardRef
{
    Board* board;
    // The board's change count at this reference's creation or at its own last clear, put or
    // synchronise.
    uint64_t seenChange;
};

// The new reference starts at the current change count, so contents already on the board do not
// count as a modification. An injected failure leaves the output null.
OSStatus PasteboardCreate(char const* name, PasteboardRef* outPasteboard)
{
    if (name == nullptr || outPasteboard == nullptr)
        return paramErr;
    *outPasteboard = nullptr;
    if (Failing(ZnPasteboardFault::Create))
        return memFullErr;
    Pasteboards& p = ThePasteboards();
    std::lock_guard<std::mutex> lock(p.mutex);
    Board& board = p.boards[name]; // std::map keeps the board where it is
    board.name = name;
    *outPasteboard = new ZnPasteboardRef{&board, board.changeCount};
    liveReferences.fetch_add(1, std::memory_order_relaxed);
    return noErr;
}

// Frees only the handle; the board and its contents stay for later references to the same name.
void PasteboardRelease(PasteboardRef pasteboard) noexcept
{
    if (pasteboard == nullptr)
        return;
    delete pasteboard;
    liveReferences.fetch_sub(1, std::memory_order_relaxed);
}

OSStatus PasteboardClear(PasteboardRef pasteboard)
{
    if (pasteboard == nullptr)
        return paramErr;
    if (Failing(ZnPasteboardFault::Clear))
        return badPasteboardSyncErr;
    // Copied under the lock because the provider is given the text after the lock is released.
    std::string name;
    {
        std::lock_guard<std::mutex> lock(ThePasteboards().mutex);
        Board& board = *pasteboard->board;
        board.items.clear();
        board.ownedHere = true;
        pasteboard->seenChange = ++board.changeCount;
        name = board.name;
    }
    // Outside the lock: the provider reads and puts contents itself.
    if (ZnPasteboardProvider* const p = provider.load(std::memory_order_acquire))
        p->PasteboardCleared(name.c_str());
    return noErr;
}

// The provider runs first so that foreign contents it puts show in the flags of this same call.
// For example, a reference clears and stands at change 5; the provider puts foreign items, making
// it 6 and dropping ownership; 6 differs from 5, so the result is kPasteboardModified alone. The
// reference then stands at 6, and a second call with no further change returns 0.
uint32_t PasteboardSynchronize(PasteboardRef pasteboard)
{
    if (pasteboard == nullptr)
        return 0;
    if (ZnPasteboardProvider* const p = provider.load(std::memory_order_acquire))
    {
        std::string name;
        {
            std::lock_guard<std::mutex> lock(ThePasteboards().mutex);
            name = pasteboard->board->name;
        }
        p->PasteboardWillSynchronize(name.c_str());
    }
    std::lock_guard<std::mutex> lock(ThePasteboards().mutex);
    Board const& board = *pasteboard->board;
    uint32_t flags = 0;
    if (board.changeCount != pasteboard->seenChange || Failing(ZnPasteboardFault::SyncModified))
        flags |= kPasteboardModified;
    if (board.ownedHere && !Failing(ZnPasteboardFault::SyncNotOwner))
        flags |= kPasteboardClientIsOwner;
    pasteboard->seenChange = board.changeCount;
    return flags;
}

// Null bytes with a count of zero make an empty block, not a failure; a negative count is refused
// before it reaches the pointer arithmetic.
ZnDataRef ZnDataCreate(void const* bytes, int64_t byteCount)
{
    if (byteCount < 0 || (bytes == nullptr && byteCount > 0) || Failing(ZnPasteboardFault::DataCreate))
        return nullptr;
    try
    {
        auto const* first = static_cast<uint8_t const*>(bytes);
        return std::make_shared<std::vector<uint8_t> const>(first, first + byteCount);
    }
    catch (std::bad_alloc const&)
    {
        return nullptr;
    }
}

OSStatus PasteboardPutItemFlavor(PasteboardRef pasteboard, PasteboardItemID item, std::string const& type,
                                 ZnDataRef const& data, uint32_t)
{
    if (pasteboard == nullptr || data == nullptr)
        return paramErr;
    if (Failing(ZnPasteboardFault::PutItemFlavor))
        return memFullErr;
    std::lock_guard<std::mutex> lock(ThePasteboards().mutex);
    Board& board = *pasteboard->board;
    if (!board.ownedHere)
        return notPasteboardOwnerErr;
    // A newly made item has no flavours, so the duplicate check below cannot reject it and leave
    // an empty item on the board.
    Item* target = FindItem(board, item);
    if (target == nullptr)
        target = &board.items.emplace_back(Item{item, {}});
    for (Flavor const& f : target->flavors)
    {
        if (f.type == type)
            return duplicatePasteboardFlavorErr;
    }
    target->flavors.push_back(Flavor{type, data});
    // Our own change: this reference has seen it.
    pasteboard->seenChange = ++board.changeCount;
    return noErr;
}

OSStatus PasteboardGetItemCount(PasteboardRef pasteboard, uint32_t* outCount)
{
    if (pasteboard == nullptr || outCount == nullptr)
        return paramErr;
    if (Failing(ZnPasteboardFault::ItemCount))
        return badPasteboardSyncErr;
    std::lock_guard<std::mutex> lock(ThePasteboards().mutex);
    *outCount = static_cast<uint32_t>(pasteboard->board->items.size());
    return noErr;
}

OSStatus PasteboardGetItemIdentifier(PasteboardRef pasteboard, uint32_t index, PasteboardItemID* outItem)
{
    if (pasteboard == nullptr || outItem == nullptr)
        return paramErr;
    if (Failing(ZnPasteboardFault::ItemIdentifier))
        return badPasteboardIndexErr;
    std::lock_guard<std::mutex> lock(ThePasteboards().mutex);
    std::vector<Item> const& items = pasteboard->board->items;
    // Zero must be refused before the subtraction below, which would wrap. With two items, 1 and 2
    // are valid and 2 reads items[1].
    if (index < 1 || index > items.size())
        return badPasteboardIndexErr;
    *outItem = items[index - 1].id;
    return noErr;
}

OSStatus PasteboardCopyItemFlavors(PasteboardRef pasteboard, PasteboardItemID item, std::vector<std::string>* outTypes)
{
    if (pasteboard == nullptr || outTypes == nullptr)
        return paramErr;
    if (Failing(ZnPasteboardFault::CopyItemFlavors))
        return badPasteboardItemErr;
    std::lock_guard<std::mutex> lock(ThePasteboards().mutex);
    Item const* found = FindItem(*pasteboard->board, item);
    if (found == nullptr)
        return badPasteboardItemErr;
    // Cleared only once the item is found, so an error leaves the caller's list as it was.
    outTypes->clear();
    for (Flavor const& f : found->flavors)
        outTypes->push_back(f.type);
    return noErr;
}

// Hands out a share of the stored block, not a copy of the bytes, so the data outlives a later
// clear of the board.
OSStatus PasteboardCopyItemFlavorData(PasteboardRef pasteboard, PasteboardItemID item, std::string const& type,
                                      ZnDataRef* outData)
{
    if (pasteboard == nullptr || outData == nullptr)
        return paramErr;
    if (Failing(ZnPasteboardFault::CopyItemFlavorData))
        return badPasteboardFlavorErr;
    std::lock_guard<std::mutex> lock(ThePasteboards().mutex);
    Item const* found = FindItem(*pasteboard->board, item);
    if (found == nullptr)
        return badPasteboardItemErr;
    for (Flavor const& f : found->flavors)
    {
        if (f.type == type)
        {
            // An unreadable flavour answers the same error as a missing one, though
            // PasteboardCopyItemFlavors still lists its type.
            if (f.data == nullptr)
                return badPasteboardFlavorErr;
            *outData = f.data;
            return noErr;
        }
    }
    return badPasteboardFlavorErr;
}

// Climbs from type towards the root. "public.utf8-plain-text" against "public.text" goes to
// "public.plain-text", then to "public.text", which matches; against "public.image" the climb
// stops at "public.text", which has no parent, and the answer is false.
bool UTTypeConformsTo(std::string const& type, std::string const& conformsTo)
{
    if (type == conformsTo)
        return true;
    // The table is a short forest: walking up the parents ends.
    for (Conformance const& c : kConformance)
    {
        if (type == c.type && UTTypeConformsTo(c.parent, conformsTo))
            return true;
    }
    return false;
}

namespace
{
// Another program's items take the board's place: a change this process does not own.
void PutForeignItems(char const* name, std::vector<Item> items)
{
    std::lock_guard<std::mutex> lock(ThePasteboards().mutex);
    // Makes the board when the name is new, so foreign contents can arrive before any reference
    // exists.
    Board& board = ThePasteboards().boards[name];
    board.name = name;
    board.items = std::move(items);
    board.ownedHere = false;
    // No reference's seenChange is touched here, so existing references find the board modified
    // when they next synchronise.
    ++board.changeCount;
}
} // namespace

void ZnPasteboardPutForeign(char const* name, std::vector<ZnPasteboardItem> const& items)
{
    if (name == nullptr)
        return;
    // The bytes are copied before PutForeignItems takes the lock, so large contents do not hold up
    // other threads.
    std::vector<Item> copies;
    for (ZnPasteboardItem const& in : items)
    {
        Item item{in.id, {}};
        for (auto const& [type, bytes] : in.flavors)
            item.flavors.push_back(Flavor{type, std::make_shared<std::vector<uint8_t> const>(bytes)});
        copies.push_back(std::move(item));
    }
    PutForeignItems(name, std::move(copies));
}

void ZnPasteboardPutForeignUnreadable(char const* name, std::string const& type)
{
    if (name == nullptr)
        return;
    PutForeignItems(name, {Item{1, {Flavor{type, nullptr}}}});
}

std::vector<ZnPasteboardItem> ZnPasteboardContents(char const* name)
{
    std::vector<ZnPasteboardItem> out;
    if (name == nullptr)
        return out;
    std::lock_guard<std::mutex> lock(ThePasteboards().mutex);
    // Looked up with find, as indexing the map would create a board for an unknown name.
    auto const it = ThePasteboards().boards.find(name);
    if (it == ThePasteboards().boards.end())
        return out;
    for (Item const& item : it->second.items)
    {
        ZnPasteboardItem copy{item.id, {}};
        for (Flavor const& f : item.flavors)
            copy.flavors.emplace_back(f.type, f.data != nullptr ? *f.data : std::vector<uint8_t>());
        out.push_back(std::move(copy));
    }
    return out;
}

int ZnPasteboardLiveReferences() noexcept
{
    return liveReferences.load(std::memory_order_relaxed);
}

void ZnSetPasteboardProvider(ZnPasteboardProvider* p) noexcept
{
    // Release pairs with the acquire loads, so a thread that sees the pointer also sees the
    // provider fully built.
    provider.store(p, std::memory_order_release);
}

ZnPasteboardProvider* ZnGetPasteboardProvider() noexcept
{
    return provider.load(std::memory_order_acquire);
}

void ZnSetPasteboardFault(ZnPasteboardFault f) noexcept
{
    fault.store(f, std::memory_order_relaxed);
}

} // namespace zn::appkit
