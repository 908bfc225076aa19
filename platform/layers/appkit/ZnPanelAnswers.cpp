/*
 * Hands out queued panel answers first in, first out under one lock, and counts the requests in a
 * separate atomic that is read without the lock.
 */
#include "platform/layers/appkit/ZnPanelAnswers.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace zn::appkit
{
namespace
{
std::mutex gLock;
std::deque<std::string> gAnswers;
std::atomic<int> gAsked{0};
} // namespace

void ZnPushPanelAnswer(std::string const& path)
{
    std::lock_guard<std::mutex> const guard(gLock);
    gAnswers.push_back(path);
}

bool ZnPopPanelAnswer(std::string& path)
{
    gAsked.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> const guard(gLock);
    // Emptied first so a false return never leaves the caller's old path; an empty path with true
    // is a queued cancel.
    path.clear();
    if (gAnswers.empty())
        return false;
    path = std::move(gAnswers.front());
    gAnswers.pop_front();
    return true;
}

bool ZnHasPanelAnswer()
{
    std::lock_guard<std::mutex> const guard(gLock);
    return !gAnswers.empty();
}

void ZnClearPanelAnswers()
{
    std::lock_guard<std::mutex> const guard(gLock);
    gAnswers.clear();
    gAsked.store(0, std::memory_order_relaxed);
}

int ZnPanelsAsked() noexcept
{
    return gAsked.load(std::memory_order_relaxed);
}
} // namespace zn::appkit
