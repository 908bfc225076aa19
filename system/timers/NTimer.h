#pragma once

#include <cstdint>
#include <functional>

// A periodic main-thread timer on the main loop's queue. The handler runs
// inside NTimer::Pump (the main loop, a test host or a test with an injected
// clock); never on the audio thread. Main thread.
class NTimer
{
public:
    NTimer() = default;
    NTimer(NTimer const&) = delete;
    NTimer& operator=(NTimer const&) = delete;
    ~NTimer() { Stop(); }

    // (Re)starts the timer; allocates.
    void Start(int intervalMs, std::function<void()> handler);
    void Stop();
    bool IsRunning() const noexcept { return id != 0; }

    // Runs every due timer of the process; returns how many ran.
    static int Pump();
    // Milliseconds on the queue's clock.
    static int64_t Now();
    // Replaces the queue's clock (null: the steady clock).
    static void SetClock(int64_t (*clock)());

private:
    static void Fire(void* context);

    int id = 0;
    std::function<void()> handler;
};
