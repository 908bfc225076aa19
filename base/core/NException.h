#pragma once

#include <cstdint>

#include "base/strings/NString.h"

class NStringFormatter;

// The one exception type of the system: raised by value, caught as NException&.
// No base class on purpose; entry points catch it explicitly.
class NException
{
public:
    // Any thread; the texts share their storage with the arguments.
    NException(NStringT<60> const& context, NStringT<60> const& message, int code);
    // Any thread; the message is the formatter's finished text.
    NException(NStringT<60> const& context, NStringFormatter const& message, int code);
    NException(NException const&) = default;
    NException& operator=(NException const&) = default;
    virtual ~NException();

    NStringT<60> context;
    NStringT<60> message;
    int32_t code = 0;
};

// Any thread. The hook through which entry points and event dispatch report a
// caught exception's text: the registered reporter, nothing while none is registered.
// Registered once at start-up (tests set it around a case), never while others report.
inline void (*NFatalExceptionReporter)(NStringT<60> const& text) = nullptr;
inline void NFATALEXCEPTION(NStringT<60> const& text)
{
    if (NFatalExceptionReporter != nullptr)
        NFatalExceptionReporter(text);
}
