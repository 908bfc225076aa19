/*
 * Builds the exception from finished texts and raises two fixed errors, each with an empty context
 * and code 0.
 */
#include "base/core/NException.h"

NException::NException(NStringT<60> const& context_, NStringT<60> const& message_, int code_)
    : context(context_), message(message_), code(code_)
{
}

NException::~NException() = default;

void NThrowCouldNotAcquireLock()
{
    throw NException(NStringT<60>(), NStringT<60>("Could not acquire lock."), 0);
}

void NThrowIndexOutOfRange()
{
    throw NException(NStringT<60>(), NStringT<60>("Index out of range."), 0);
}
