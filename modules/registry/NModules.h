#pragma once

// Hands every effect module's factory to the module registry. The faces and
// the test host call it before they create a plug-in; the library is static,
// so nothing registers itself from a static initialiser. Idempotent and
// thread-safe; main thread in practice.
void NRegisterModules();
