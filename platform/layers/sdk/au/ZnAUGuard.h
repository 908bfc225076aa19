#pragma once

#include <new>

#include "platform/layers/sdk/au/ZnAUBase.h"

namespace zn::au
{

template <class Body>
OSStatus ZnAUGuard(Body&& body) noexcept
{
    try
    {
        return body();
    }
    catch (CAXException const& e)
    {
        return e.mError;
    }
    catch (std::bad_alloc const&)
    {
        return memFullErr;
    }
    catch (int e)
    {
        return OSStatus(e);
    }
    catch (short e)
    {
        return OSStatus(e);
    }
    catch (...)
    {
        return -1;
    }
}

} // namespace zn::au
