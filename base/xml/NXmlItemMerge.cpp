#include <memory>
#include <vector>

#include "base/core/NRandT.h"
#include "base/xml/NXmlItem.h"

namespace
{
uint32_t Draw() noexcept
{
    return NRandT<NRandBase, unsigned int>::Global.Get();
}

void AppendChild(NXmlItem& parent, NXmlItem* child) noexcept
{
    parent.children.Append(child);
    child->parent = &parent;
}

// One level of the merge: the item, its partner, the child being walked and,
// while a paired child is merged one level down, its partner.
struct Level
{
    NXmlItem* self;
    NXmlItem* other;
    NXmlItem* child;
    NXmlItem* pending;
};

void Enter(std::vector<Level>& levels, NXmlItem& self, NXmlItem& other)
{
    if ((Draw() & 1) != 0)
        self.value = other.value;
    levels.push_back(Level{&self, &other, self.children.first, nullptr});
}

// Unpaired children of other may join without their children; other's
// attributes may join.
void Leave(Level const& level)
{
    for (NXmlItem* o = level.other->children.first; o != nullptr; o = o->next)
    {
        if ((Draw() & 1) != 0)
        {
            auto copy = std::make_unique<NXmlItem>();
            copy->name = o->name;
            copy->value = o->value;
            copy->attributes = o->attributes;
            AppendChild(*level.self, copy.release());
        }
    }
    for (NAttribute const* a = level.other->attributes.first; a != nullptr; a = a->next)
    {
        if (Draw() % 3u == 0)
            level.self->SetAttribute(a->name, a->value);
    }
}

void Merge(NXmlItem& item, NXmlItem& other, char recursive)
{
    // An explicit stack keeps deep trees off the call stack.
    std::vector<Level> levels;
    Enter(levels, item, other);
    while (!levels.empty())
    {
        Level& level = levels.back();
        if (level.pending != nullptr)
        {
            // The paired child came back from its own merge.
            NXmlItem* const o = level.pending;
            level.pending = nullptr;
            NXmlItem* const c = level.child;
            o->Delete();
            level.child = c->next;
            continue;
        }
        NXmlItem* const c = level.child;
        if (c == nullptr)
        {
            Leave(level);
            levels.pop_back();
            continue;
        }
        bool const sameNext = c->next != nullptr && NXmlItem::NamesMatch(c->next->name, c->name);
        NXmlItem* const o = level.other->GetExistingSubItem(c->name);
        if (o == nullptr)
        {
            level.child = c->next;
            continue;
        }
        uint32_t const k = Draw() & 7;
        if (k == 1)
            *c = *o;
        else if (k == 2 && sameNext)
        {
            if ((Draw() & 1) != 0)
            {
                NXmlItem* const following = c->next;
                c->Delete();
                o->Delete();
                level.child = following;
                continue;
            }
            AppendChild(*level.self, new NXmlItem(*o));
        }
        else if (k != 0 && recursive != 0)
        {
            level.pending = o;
            NXmlItem* const self = level.child;
            Enter(levels, *self, *o); // invalidates level
            continue;
        }
        o->Delete();
        level.child = c->next;
    }
}
} // namespace

void NXmlItem::RandomMerge(NXmlItem& other, char recursive)
{
    if (this == &other || IsWithin(this, &other) || IsWithin(&other, this))
    {
        // Merging a tree with itself or a part of it would destroy children
        // that the walk still stands on: merge a snapshot instead.
        NXmlItem snapshot(other);
        Merge(*this, snapshot, recursive);
        return;
    }
    Merge(*this, other, recursive);
}
