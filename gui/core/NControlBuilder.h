#pragma once

// What the definition reader asks of the layout loader, which sits above this layer:
// build what an element names under a control, or a value from a "value" element. The
// loader implements it and the globals keep it, made by the factory the editor layer
// registers.

#include "system/module/NGlobals.h"
#include "system/module/NGlobalsOwned.h"

class NControl;
class NValue;
class NXmlItem;

class NControlBuilder : public NGlobalsOwned
{
public:
    // Main thread; allocates. Builds what the element's name is registered for (a control
    // under parent, or a layout of parent with its controls); false when the name is
    // registered for nothing. Errors of the built objects' readers pass through, and what
    // was built before them stays in the tree.
    virtual bool BuildChild(NControl& parent, NXmlItem& item, char insideLayout) = 0;
    // Main thread; allocates. A new value of the class the element's "type" names, owned
    // by the caller; null for a type no class has. Raises "Could not find required
    // attribute (type)." when the element has no "type".
    virtual NValue* CreateValue(NXmlItem& item) = 0;
};

// Main thread. The process's builder, made on first use; null while no layer has
// registered a factory for it.
inline NControlBuilder* NGetControlBuilder()
{
    NGlobals& globals = NGetGlobals();
    globals.CreateControlXmlLoader();
    return dynamic_cast<NControlBuilder*>(globals.controlXmlLoader);
}
