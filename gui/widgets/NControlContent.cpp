#include "gui/widgets/NControlContent.h"

namespace
{
// InitContent may raise; the lock is left either way.
struct ContentLock
{
    explicit ContentLock(NLock& lock_) noexcept : lock(lock_) { lock.Enter(true, 0, false); }
    ~ContentLock() { lock.Exit(0); }
    ContentLock(ContentLock const&) = delete;
    ContentLock& operator=(ContentLock const&) = delete;
    NLock& lock;
};
} // namespace

void NControlContent::SetContentUnsafe(NContent const& newContent)
{
    ContentLock const hold(contentLock);
    content = newContent;
    InitContent(content);
}
