#pragma once

// The links of a node in a tree whose nodes own their children: T derives from NTreeT<T>
// (T names itself). Destroying a node destroys its children first, depth first. Any
// thread, one tree per thread; AddChild allocates when the list grows.

#include <cstdint>

#include "base/core/NItemType.h"
#include "base/core/NListT.h"

template <class T>
class NTreeT
{
public:
    NTreeT() noexcept = default;
    NTreeT(NTreeT const&) = delete;
    NTreeT& operator=(NTreeT const&) = delete;
    ~NTreeT() { children.Clear(); }

    // Appends child as the last child: its parent, level and both sibling links are set,
    // and the previous last child's next link. The node takes ownership.
    T& AddChild(T* child)
    {
        T* const last = children.GetCount() > 0 ? children[children.GetCount() - 1] : nullptr;
        // Owned before it is linked, so a failed growth leaves the tree as it was and
        // the child is not lost.
        try
        {
            children.Add(child);
        }
        catch (...)
        {
            delete child;
            throw;
        }
        child->parent = static_cast<T*>(this);
        child->level = level + 1;
        child->previousSibling = last;
        child->nextSibling = nullptr;
        if (last != nullptr)
            last->nextSibling = child;
        return *child;
    }

    // The first node of this sub-tree, depth first with a node before its children and
    // children in order, for which NTreeMatches(node, value) holds (a function of the node
    // type, found by argument-dependent lookup); null for none. Iterative, so any depth; no
    // allocation.
    template <class V>
    T* Search(V const& value) const
    {
        T* node = static_cast<T*>(const_cast<NTreeT*>(this));
        T* const top = node;
        while (node != nullptr)
        {
            if (NTreeMatches(*node, value))
                return node;
            if (node->children.GetCount() > 0)
            {
                node = node->children[0];
                continue;
            }
            while (node != top && node->nextSibling == nullptr)
                node = node->parent;
            if (node == top)
                return nullptr;
            node = node->nextSibling;
        }
        return nullptr;
    }

    T* parent = nullptr;
    T* nextSibling = nullptr;
    T* previousSibling = nullptr;
    // 0 for the root.
    int32_t level = 0;
    NListT<T, NItemType::Owned, 0, 0> children;
};
