#pragma once

// Every exported entry of the plug-in library calls NStartLibrary() before it forwards to its
// face. It registers the editor layers (the window layer, the loader, the value panels, the
// message-box presenter ...) once per process; nothing is registered by static initialisers, so
// loading the library registers nothing. Tests and tools call it explicitly.
//
// Thread-safe: concurrent first calls from several host threads run the body once and the
// others wait for it to finish, so no entry forwards before the layers are in place.
void NStartLibrary();

// How many times the body has run in this process (0 before the first entry, then 1).
int NStartLibraryCount();
