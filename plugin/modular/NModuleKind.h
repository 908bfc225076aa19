#pragma once

#include <span>
#include <vector>

#include "plugin/modular/NPluginDescriptor.h"

// Everything a grid needs to know about one module kind, in one record: the
// names, the group the registry files it under, the factory (and the one a
// zero-latency registry uses instead, when the kind has one), the default
// connections of a new cell, the variant a declared kind's factory receives in
// its creation parameters (an added kind's factory is called as it is) and a
// line of documentation. Plain data; the texts are literals.
struct NModuleKind
{
    char const* name;
    // Empty: the name.
    char const* id;
    // Empty: the id.
    char const* fullName;
    char const* category;
    NPluginFactory factory;
    // Null: the plain factory in either registry.
    NPluginFactory zeroLatencyFactory;
    // Negative: variable, as NPluginDescriptor counts them.
    int inputs;
    int outputs;
    int variant;
    char const* documentation;
};

// Hands one kind to every registry built from now on. A kind the product
// declares (a line of a family's kind list) gets its factory; any other kind
// is added after the declared ones, in its category's place. Registering a
// name again replaces the earlier record. Main thread, before any grid that
// should offer the kind is built.
void NRegisterModuleKind(NModuleKind const& kind);
// Takes back a kind added by NRegisterModuleKind; a declared kind loses its
// factory again. Main thread.
void NUnregisterModuleKind(char const* name);

// The records a registry is built from: the declared kinds, the caller's own
// (more) and the added ones, in registry order: by group in the product's
// group order (other groups after, by their text), then by name. A declared
// kind's factory creates it through the one its family registered, and raises
// an NException naming the kind until then. Main thread.
std::vector<NModuleKind> NModuleKinds(std::span<NModuleKind const> more = {});

// Every registration made so far: the declared kinds' factories and the added kinds. Taking them
// leaves the registry as the program starts; putting them back restores it exactly, so that code
// which must see unregistered kinds can run after the families registered theirs. Main thread.
struct NModuleKindRegistrations
{
    std::vector<NPluginFactory> declared;
    std::vector<NModuleKind> added;
};
NModuleKindRegistrations NTakeModuleKindRegistrations();
void NRestoreModuleKindRegistrations(NModuleKindRegistrations const& saved);

// A family's kind list is a run of lines
//   ZN_MODULE_KIND(factory, name, id, fullName, category, inputs, outputs, variant, documentation)
// read twice: the build copies every family's list into the grid's table of
// declared kinds, and the family's registration function expands it with
// ZN_REGISTER_MODULE_KIND, which hands each kind its factory <factory>_Create.
#define ZN_REGISTER_MODULE_KIND(factory, name, id, fullName, category, inputs, outputs, variant, documentation) \
    NRegisterModuleKind(NModuleKind{name, id, fullName, category, &factory##_Create, nullptr, inputs, outputs,   \
                                    variant, documentation});
