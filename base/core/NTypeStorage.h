#pragma once

// A value held inline or bound to an outside variable: the own value, a
// pointer to the value in use and a set flag. Built empty it points at its
// own value with the flag clear; built from a value it holds that value with
// the flag set; built from a pointer it is bound to that variable. A is the
// type in which values are passed. One thread at a time; no allocation.
template <class T, class A>
class NTypeStorage
{
public:
    NTypeStorage() : value(), pointer(&value), isSet(false) {}
    NTypeStorage(A initial) : value(initial), pointer(&value), isSet(true) {}
    explicit NTypeStorage(T* outside) : value(), pointer(outside != nullptr ? outside : &value), isSet(false) {}
    // A copy of an unbound storage points at its own value.
    NTypeStorage(NTypeStorage const& other)
        : value(other.value), pointer(other.IsBound() ? other.pointer : &value), isSet(other.isSet)
    {
    }
    NTypeStorage& operator=(NTypeStorage const& other)
    {
        if (this != &other)
        {
            value = other.value;
            pointer = other.IsBound() ? other.pointer : &value;
            isSet = other.isSet;
        }
        return *this;
    }

    bool IsBound() const { return pointer != &value; }
    T& Get() { return *pointer; }
    T const& Get() const { return *pointer; }

    T value;
    T* pointer;
    bool isSet;
};
