#include "system/files/NDirectoryTreeBase.h"

#include "base/paths/NPathFormat.h"

NDirectoryTreeBase::NDirectoryTreeBase(NFileDescriptor const& entry)
    : name(entry.name),
      displayName(entry.isPlace ? NPathFormat<0>::ExtractFileName(entry.name) : entry.name),
      isFolder(entry.isDirectory),
      isPlace(entry.isPlace),
      priority(entry.priority)
{
}

NDirectoryTreeBase::~NDirectoryTreeBase()
{
    delete extension;
}
