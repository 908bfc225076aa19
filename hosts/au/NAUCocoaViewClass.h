#pragma once

// Makes the view-factory class "ZentraveCocoaView" known by name, as the object runtime
// would. The library's start function calls it: nothing runs when the library is loaded.
void NAURegisterCocoaViewClass();
