#pragma once

// Collects what the fatal-exception hook reports while it lives. Main thread; one at a
// time.

#include <string>
#include <vector>

#include "base/core/NException.h"
#include "tests/support/NStringTestUtil.h"

namespace tooltest
{
class FatalReports
{
public:
    FatalReports()
    {
        Sink() = &messages;
        NFatalExceptionObserver.store(&Record);
    }
    ~FatalReports()
    {
        NFatalExceptionObserver.store(nullptr);
        Sink() = nullptr;
    }
    FatalReports(FatalReports const&) = delete;
    FatalReports& operator=(FatalReports const&) = delete;

    std::vector<std::string> messages;

private:
    static std::vector<std::string>*& Sink()
    {
        static std::vector<std::string>* sink = nullptr;
        return sink;
    }
    static void Record(NStringT<60> const& message)
    {
        if (Sink() != nullptr)
            Sink()->push_back(Narrow(message));
    }
};
} // namespace tooltest
