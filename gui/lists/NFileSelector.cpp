#include "gui/lists/NFileSelector.h"

#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"

// Least bodies until the folder tree control lands: the selector builds no children yet.

NFileSelector::NFileSelector(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& rootPath,
                             NFileFilter const* filter_, NSet<short> options_)
    : NPanel(parent_, id_, 0),
      filter(filter_),
      options(options_),
      rootIsFileSystemRoot(rootPath.IsEmpty() ||
                           (rootPath.GetLength() == 1 && rootPath.GetCharacter(0) == NChar(uint16_t('/'))))
{
}

NFileSelector::~NFileSelector() = default;

void NFileSelector::ReloadFileList(NStringT<60> const&)
{
}
void NFileSelector::SetRootPath(NStringT<60> const&, char)
{
}
void NFileSelector::SetSubPath(NStringT<60> const&, NStringT<60> const&)
{
}
void NFileSelector::SetFilePath(NStringT<60> const&)
{
}
void NFileSelector::SetFilter(NFileFilter const* newFilter)
{
    filter = newFilter;
}
void NFileSelector::GetFilePathMultiSelect(NStringList&) const
{
}
NStringT<60> NFileSelector::GetFolderPath() const
{
    return NStringT<60>();
}
void NFileSelector::InitializeControl()
{
    NControl::InitializeControl();
}
void NFileSelector::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
}
int NFileSelector::AcceptFiles(NStringList&)
{
    return 0;
}
void NFileSelector::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
}
void NFileSelector::OnTreeSelChange(NOnNotifyParams&)
{
}
void NFileSelector::OnFileDblClickHandler(NOnNotifyParams&)
{
}
void NFileSelector::OnFileDblClickHandler(NOnClickParams&)
{
}
void NFileSelector::OnNextFile(NOnNotifyParams&)
{
}
void NFileSelector::OnNextFile(NOnClickParams&)
{
}
void NFileSelector::OnRandomFile(NOnNotifyParams&)
{
}
void NFileSelector::OnRandomFile(NOnClickParams&)
{
}
void NFileSelector::OnFileClickHandler(NOnClickParams&)
{
}
void NFileSelector::SelectFileRow(NStringT<60> const&)
{
}
NStringT<60> NFileSelector::GetCurrentFileName() const
{
    return NStringT<60>();
}
void NFileSelector::RaiseStepNotifications()
{
}
void NFileSelector::BuildNavigationButtons()
{
}
void NFileSelector::StepBy(NControl*)
{
}
