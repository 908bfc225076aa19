#pragma once

// A handle to data shared by its copies: one block holds an atomic count and the data,
// and a holder that changes the data first makes the block its own (copying it only
// while it is shared). Copies may be made and dropped on any thread; the data is
// changed only through a block the holder owns alone.

#include <atomic>
#include <cstdint>

template <class T>
class NRefCountedObject
{
public:
    NRefCountedObject() noexcept = default;
    NRefCountedObject(NRefCountedObject const& other) noexcept : block(other.block)
    {
        if (block != nullptr)
            block->count.fetch_add(1, std::memory_order_relaxed);
    }
    NRefCountedObject(NRefCountedObject&& other) noexcept : block(other.block) { other.block = nullptr; }
    NRefCountedObject& operator=(NRefCountedObject const& other) noexcept
    {
        if (other.block != nullptr)
            other.block->count.fetch_add(1, std::memory_order_relaxed);
        Release();
        block = other.block;
        return *this;
    }
    NRefCountedObject& operator=(NRefCountedObject&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            block = other.block;
            other.block = nullptr;
        }
        return *this;
    }
    virtual ~NRefCountedObject() { Release(); }

    // Null for an empty handle.
    T const* GetData() const noexcept { return block != nullptr ? &block->data : nullptr; }
    // Makes the block this handle's own (creating default data) and hands it out.
    T& Modify()
    {
        if (block == nullptr)
            return NewData();
        if (block->count.load(std::memory_order_acquire) != 1)
        {
            Block* const own = new Block(block->data);
            Release();
            block = own;
        }
        return block->data;
    }
    // Handles sharing the block (0 for none).
    int GetShareCount() const noexcept
    {
        return block != nullptr ? int(block->count.load(std::memory_order_acquire)) : 0;
    }

protected:
    // A new block of default data for this handle alone.
    T& NewData()
    {
        Release();
        block = new Block();
        return block->data;
    }

private:
    struct Block
    {
        std::atomic<int32_t> count{1};
        T data;
        Block() = default;
        explicit Block(T const& d) : data(d) {}
    };
    void Release() noexcept
    {
        // acq_rel: the last holder must see every other holder's reads finished.
        if (block != nullptr && block->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete block;
        block = nullptr;
    }

    Block* block = nullptr;
};
