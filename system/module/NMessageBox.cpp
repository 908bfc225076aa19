/*
 * Records each alert, writes it to the standard error stream, then calls the registered presenter.
 * The mutex guards the record alone; the presenter is an atomic pointer read without it.
 */
#include "system/module/NMessageBox.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

#include "base/core/NBuffer.h"

namespace
{
std::atomic<NMessageBoxPresenter> gPresenter{nullptr};

// Built on first use, so a message raised during another unit's static initialisation finds it
// ready.
std::mutex& RecordLock()
{
    static std::mutex lock;
    return lock;
}

std::deque<std::string>& Record()
{
    static std::deque<std::string> record;
    return record;
}
} // namespace

NMessageBoxResponse NShowMessageBox(NStringT<60> const& text)
{
    NBuffer const bytes = text.GetUTF8(1);
    std::string const utf8 = bytes.data != nullptr ? std::string(reinterpret_cast<char const*>(bytes.data)) : "";
    {
        std::lock_guard<std::mutex> const guard(RecordLock());
        std::deque<std::string>& record = Record();
        // Full at 32 entries: the oldest goes out before the new one comes in.
        if (record.size() == kMessageBoxRecordSize)
            record.pop_front();
        record.push_back(utf8);
    }
    // The lock is released by now, so a presenter may read the record or show another message
    // without a deadlock.
    std::fprintf(stderr, "%s\n", utf8.c_str());
    std::fflush(stderr);
    if (NMessageBoxPresenter presenter = gPresenter.load())
        presenter(text);
    return kMessageBoxFirstButtonReturn;
}

void NSetMessageBoxPresenter(NMessageBoxPresenter presenter) noexcept
{
    gPresenter.store(presenter);
}

std::vector<std::string> NRecordedMessageBoxes()
{
    std::lock_guard<std::mutex> const guard(RecordLock());
    return std::vector<std::string>(Record().begin(), Record().end());
}

void NClearRecordedMessageBoxes()
{
    std::lock_guard<std::mutex> const guard(RecordLock());
    Record().clear();
}

NMessageBoxPresenter NGetMessageBoxPresenter() noexcept
{
    return gPresenter.load();
}
