// Filling the preset list and the folder captions, with search, favourites and display sort.

#include "base/strings/NKeywordFilter.h"
#include "gui/presets/NPresetWindow.h"

void NPresetManager::NPresetWindow::InitializeControl()
{
    NWindow::InitializeControl();
}

void NPresetManager::NPresetWindow::Actualise()
{
    NWindow::Actualise();
}

template <class Iterator>
int NPresetManager::NPresetWindow::FillPresetList(Iterator&, NKeywordFilter*)
{
    return 0;
}

template int NPresetManager::NPresetWindow::FillPresetList<NXmlItem::IteratorName>(NXmlItem::IteratorName&,
                                                                                   NKeywordFilter*);
template int NPresetManager::NPresetWindow::FillPresetList<NXmlItem::IteratorRecursive>(NXmlItem::IteratorRecursive&,
                                                                                        NKeywordFilter*);

void NPresetManager::NPresetWindow::SetFolderContent(NPresetTree&, NKeywordFilter*) {}
void NPresetManager::NPresetWindow::GetFolderCountSearch(NXmlItem&, NKeywordFilter*, int& total, int& matching)
{
    total = 0;
    matching = 0;
}
void NPresetManager::NPresetWindow::ActualiseInfo() {}
void NPresetManager::NPresetWindow::ReloadTree() {}
void NPresetManager::NPresetWindow::MarkSelectedPreset(NXmlItem&) {}
