#pragma once

// The tree control's saved open, check and selection state. Main thread; allocates.

#include "gui/lists/NTreeControl.h"

template <class T>
bool NTreeControlT<T>::SaveState(NXmlItem& item)
{
    return NListBoxBase::SaveState(item);
}

template <class T>
void NTreeControlT<T>::LoadState(NXmlItem& item)
{
    NListBoxBase::LoadState(item);
}

template <class T>
bool NTreeControlT<T>::SaveTreeState(T&, NXmlItem&)
{
    return false;
}

template <class T>
void NTreeControlT<T>::LoadTreeState(T&, NXmlItem&)
{
}

template <class T>
bool NTreeControlT<T>::SaveTreeCheckState(T&, NXmlItem&)
{
    return false;
}

template <class T>
bool NTreeControlT<T>::SaveTreePath(T*, NXmlItem&, NStringT<60> const&)
{
    return false;
}

template <class T>
T* NTreeControlT<T>::LoadTreePath(NXmlItem&, NStringT<60> const&)
{
    return nullptr;
}

template <class T>
void NTreeControlT<T>::SetDefaultItemStates(T&)
{
}

template <class T>
int NTreeControlT<T>::GetItemByID(T&, NStringT<60> const&)
{
    return -1;
}
