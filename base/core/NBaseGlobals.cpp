/*
 * Builds the shared base globals on the first call, thread-safely.
 */
#include "base/core/NBaseGlobals.h"

#include "base/xml/NXmlItem.h"

NBaseGlobals& NGetBaseGlobals()
{
    static NBaseGlobals globals;
    return globals;
}
