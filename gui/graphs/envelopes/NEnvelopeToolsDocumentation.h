#pragma once

// The documentation texts the envelope tools append to their help: "F_Expressions", the
// operators and functions of the expression language (resources/documentation/).

// Main thread, after NGlobals::Initialize; allocates. Adds the texts to the globals'
// documentation unless a key is there already; a second call changes nothing.
void NRegisterEnvelopeToolsDocumentation();
