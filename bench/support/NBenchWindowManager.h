#pragma once

// A window manager over the headless window system for the window benchmarks: registered
// while it lives, with the headless back end reset on either side.
#include "gui/core/NWindowManager.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"

namespace benchwindows
{
class HeadlessManager : public NWindowManager
{
public:
    HeadlessManager()
    {
        NHeadlessBackend::Get().Reset();
        NWindowManager::Register(this);
        system.Initialize(*this);
    }
    ~HeadlessManager() override
    {
        NWindowManager::Register(nullptr);
        NHeadlessBackend::Get().Reset();
    }
    HeadlessManager(HeadlessManager const&) = delete;
    HeadlessManager& operator=(HeadlessManager const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }
    NWindowSystemCocoa system;
};
} // namespace benchwindows
