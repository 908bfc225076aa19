#pragma once

// A fixture base whose tests run twice: on the scripted window system and, headless, on
// the Linux window system behind the same script (NScriptedWindowSystem.h). Window
// managers made while a test runs take its choice.

#include <gtest/gtest.h>

#include <string>

#include "tests/gui/core/NScriptedWindowSystem.h"

namespace guitest
{
class BothWindowSystems : public ::testing::TestWithParam<bool>
{
protected:
    BothWindowSystems() { runHeadless = GetParam(); }
    ~BothWindowSystems() override { runHeadless = false; }
};

inline std::string WindowSystemName(::testing::TestParamInfo<bool> const& info)
{
    return info.param ? "Headless" : "Scripted";
}
} // namespace guitest

// Runs the suite's TEST_P bodies on both window systems.
#define ZN_ON_BOTH_WINDOW_SYSTEMS(suite)                                                                               \
    INSTANTIATE_TEST_SUITE_P(WindowSystems, suite, ::testing::Values(false, true), guitest::WindowSystemName)
