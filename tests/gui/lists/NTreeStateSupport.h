#pragma once

// What the tree state tests share: trees from "treecontrol" documents, a short form of a
// state element, the open and checked nodes by path, and a small lazily read node type
// over a folder layout held in memory that counts its reads.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NItemType.h"
#include "base/core/NListT.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/core/NStyle.h"
#include "gui/lists/NTreeControl.h"
#include "gui/lists/NTreeNodeTraits.h"
#include "params/values/NContent.h"
#include "tests/support/NStringTestUtil.h"

namespace treestatetest
{
inline std::unique_ptr<NXmlItem> Parse(std::string const& text)
{
    auto item = std::make_unique<NXmlItem>();
    NMemoryStream in;
    in.Write(text.data(), (long long)text.size());
    in.Seek(0, NStream::FromBeginning);
    item->LoadXML(in);
    return item;
}

// name[attribute=value ...]{children}, attributes and children in document order.
inline std::string Dump(NXmlItem const& item)
{
    std::string out = Utf8(item.name);
    if (item.attributes.first != nullptr)
    {
        out += "[";
        for (NAttribute const* a = item.attributes.first; a != nullptr; a = a->next)
            out += Utf8(a->name.GetString()) + "=" + Utf8(a->value.GetString()) + (a->next != nullptr ? " " : "");
        out += "]";
    }
    if (item.children.first != nullptr)
    {
        out += "{";
        for (NXmlItem const* c = item.children.first; c != nullptr; c = c->next)
            out += Dump(*c) + (c->next != nullptr ? " " : "");
        out += "}";
    }
    return out;
}

// A node's path below the root, "/" for the root itself.
template <class T>
std::string PathOf(T const* node, T const* root)
{
    if (node == nullptr)
        return "(none)";
    if (node == root)
        return "/";
    std::string path;
    for (T const* n = node; n != nullptr && n != root; n = n->parent)
        path = Utf8(NTreeNodeTraits<T>::Identifier(*n)) + (path.empty() ? "" : "/" + path);
    return path;
}

// The node at a path of identifiers ("/" the root), compared exactly; null when none.
template <class T>
T* At(T* root, std::string const& path)
{
    if (path == "/")
        return root;
    T* node = root;
    size_t start = 0;
    while (node != nullptr && start <= path.size())
    {
        size_t const end = path.find('/', start);
        std::string const step = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        T* next = nullptr;
        for (T* child : node->children)
            if (Utf8(NTreeNodeTraits<T>::Identifier(*child)) == step)
            {
                next = child;
                break;
            }
        node = next;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return node;
}

// Pre-order walk over the nodes present in memory.
template <class T, class F>
void Walk(T& node, F const& f)
{
    f(node);
    for (T* child : node.children)
        Walk(*child, f);
}

// The open nodes that have children in memory (an open leaf shows nothing), pre-order.
template <class T>
std::string Opened(T* root)
{
    std::string out;
    if (root != nullptr)
        Walk(*root, [&](T& n) {
            if ((n.state & NListItemState::Open) != 0 && n.children.GetCount() > 0)
                out += (out.empty() ? "" : " ") + PathOf<T>(&n, root);
        });
    return out;
}

// path=check for every node whose check state is not 0, pre-order.
template <class T>
std::string Checked(T* root)
{
    std::string out;
    if (root != nullptr)
        Walk(*root, [&](T& n) {
            if ((n.state & NListItemState::CheckMask) != 0)
                out += (out.empty() ? "" : " ") + PathOf<T>(&n, root) + "=" +
                       std::to_string(n.state & NListItemState::CheckMask);
        });
    return out;
}

// Whether node is the root or lies below it: a pointer that fails this points into a
// deleted subtree.
template <class T>
bool IsInTree(T const* node, T* root)
{
    bool found = false;
    if (root != nullptr)
        Walk(*root, [&](T& n) { found = found || &n == node; });
    return found;
}

// ---- a lazily read node type ----

// Folders by path ("" the top) and their sub-folder names; counts the reads.
struct FakeDisk
{
    std::map<std::string, std::vector<std::string>> folders;
    int reads = 0;
};

// A folder whose sub-folders are read from the fake disk on first need.
struct LazyNode
{
    LazyNode(FakeDisk& disk_, std::string path_, std::string name_)
        : disk(&disk_), path(std::move(path_)), name(std::move(name_))
    {
    }

    // Appends the sub-folders in the disk's order, linked as the tree expects.
    void LoadSubItems()
    {
        ++disk->reads;
        LazyNode* last = nullptr;
        for (std::string const& sub : disk->folders[path])
        {
            auto* const child = new LazyNode(*disk, path.empty() ? sub : path + "/" + sub, sub);
            child->parent = this;
            child->level = level + 1;
            child->previousSibling = last;
            if (last != nullptr)
                last->nextSibling = child;
            children.Add(child);
            last = child;
        }
    }
    bool IsEmpty() const
    {
        auto const f = disk->folders.find(path);
        return f == disk->folders.end() || f->second.empty();
    }

    LazyNode* parent = nullptr;
    LazyNode* nextSibling = nullptr;
    LazyNode* previousSibling = nullptr;
    int32_t level = 0;
    NListT<LazyNode, NItemType::Owned, 0, 0> children;
    uint32_t state = NListItemState::Enabled | NListItemState::HasCheckBox;
    bool loaded = false;
    FakeDisk* disk;
    std::string path;
    std::string name;
};
} // namespace treestatetest

template <>
struct NTreeNodeTraits<treestatetest::LazyNode>
{
    using Node = treestatetest::LazyNode;
    static constexpr bool kLazy = true;

    static bool HasChildren(Node& node) { return !node.IsEmpty(); }
    static void EnsureChildren(Node& node)
    {
        if (!node.loaded)
        {
            node.loaded = true;
            node.LoadSubItems();
        }
    }
    static void ForgetChildren(Node& node)
    {
        node.children.Clear(0, 1);
        node.loaded = false;
    }
    static NStringT<60> Identifier(Node const& node) { return Text(node.name); }
    static NContent Content(NControl&, Node& node, NListItemState::Set)
    {
        return NContent(Text(node.name), NSet<char>(char(16)));
    }
};

namespace treestatetest
{
using LazyTree = NTreeControlT<LazyNode>;

// A lazy tree over the disk with its root read.
inline std::unique_ptr<LazyTree> MakeLazyTree(NControl& parent, FakeDisk& disk)
{
    auto tree = std::make_unique<LazyTree>(parent, NStringT<60>("folders"));
    tree->SetRoot(new LazyNode(disk, "", "top"));
    tree->ActualiseState();
    return tree;
}
} // namespace treestatetest
