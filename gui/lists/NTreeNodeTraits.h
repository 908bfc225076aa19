#pragma once

// What the tree control template asks of a node type beyond its links (parent,
// nextSibling, previousSibling, level, children, state). The generic form fits nodes whose
// children are always present; lazily read node types specialise it next to their class.
// Main thread.

#include "base/strings/NString.h"
#include "gui/core/NStyle.h"
#include "params/values/NContent.h"

class NControl;

template <class T>
struct NTreeNodeTraits
{
    // Children are read on first use and forgotten on close.
    static constexpr bool kLazy = false;

    // Whether the node gets a cross and can be opened. Lazy nodes may read the disk.
    static bool HasChildren(T& node) { return node.children.GetCount() > 0; }
    // Makes the children present before a walk or an open.
    static void EnsureChildren(T&) {}
    // Deletes the children of a closed lazy node so they are read again when next opened.
    static void ForgetChildren(T&) {}
    // The name under which the tree's state records the node.
    static NStringT<60> Identifier(T const& node) { return node.content.GetText(); }
    // What the node's row shows; shared with the node.
    static NContent Content(NControl&, T& node, NListItemState::Set) { return node.content; }
};
