#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/events/NEvent.h"

using NotifyEvent = NEvent<NOnNotifyParams, NHandlerNoAdditionals>;
using ItemEvent = NEvent<NOnItemParams<int>, NHandlerNoAdditionals>;

// Takes the event lock as the initialised globals do, and restores the flag.
class NEventLockedTest : public ::testing::Test
{
protected:
    void SetUp() override { wasInitialized = NGlobalsInitialized.exchange(1); }
    void TearDown() override { NGlobalsInitialized.store(wasInitialized); }

    char wasInitialized = 0;
};

// A receiver that logs "name:detail" and can misbehave on request.
struct LogTarget : NEventTarget
{
    LogTarget(std::vector<std::string>& log_, std::string name_) : log(&log_), name(std::move(name_)) {}

    void OnNotify(NOnNotifyParams& p) { log->push_back(name + ":" + std::to_string(p.detail)); }
    void OnItem(NOnItemParams<int>& p) { log->push_back(name + ":item" + std::to_string(p.item)); }
    void OnThrowNException(NOnNotifyParams&) { throw NException("", "failed", 0); }
    void OnThrowOther(NOnNotifyParams&) { throw 42; }

    std::vector<std::string>* log;
    std::string name;
};
