#include "library/NStartLibrary.h"

#include "library/NLibraryWindowLayer.h"

#include <atomic>
#include <mutex>

namespace
{
std::once_flag started;
std::atomic<int> runs{0};

void Start()
{
    // Registrations of the editor layers go here, lowest first.
    NLibraryWindowLayer::Register();
    runs.fetch_add(1, std::memory_order_release);
}
} // namespace

void NStartLibrary() { std::call_once(started, Start); }

int NStartLibraryCount() { return runs.load(std::memory_order_acquire); }
