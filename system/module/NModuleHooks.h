#pragma once

// What higher layers do as modules come and go (the font library counts its
// users, the scratch pools are released), registered by those layers so the
// module code needs none of them.
using NModuleHook = void (*)();

// Any thread, static initialisation included; never allocates. Either hook may
// be null. Returns true, so a registration can initialise a constant. At most
// 16 registrations; more raise nothing and are dropped.
bool NAddModuleHooks(NModuleHook onModuleCreated, NModuleHook onModuleDestroyed) noexcept;

// Module constructor and destructor. Runs the hooks in registration order
// (destruction: reverse order); an exception from a hook is passed over.
void NRunModuleCreatedHooks() noexcept;
void NRunModuleDestroyedHooks() noexcept;
