// Kept apart so that code which never formats a message does not need the
// formatter linked in.
#include "base/core/NException.h"

NException::NException(NStringT<60> const& context_, NStringFormatter const& message_, int code_)
    : context(context_), code(code_)
{
    message = message_;
}
