#pragma once

// Folder trees over a temporary folder: making folders and files, roots over
// them, opening nodes the way the tree control does, and the rows' names.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/core/NControl.h"
#include "gui/lists/NDirectoryTreeDynamic.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace dirtreetest
{
class DirectoryTree : public ::testing::Test
{
protected:
    std::string Path(std::string const& relative = std::string()) const
    {
        return relative.empty() ? folder.path : folder.path + "/" + relative;
    }
    // Makes the parents as needed.
    void Folder(std::string const& relative) const { std::filesystem::create_directories(Path(relative)); }
    void File(std::string const& relative, std::string const& bytes = std::string()) const
    {
        std::filesystem::path const path(Path(relative));
        std::filesystem::create_directories(path.parent_path());
        tooltest::WriteText(path.string(), bytes);
    }
    std::unique_ptr<NDirectoryTreeDynamic> Root(char includeFiles = 0, char details = 0) const
    {
        return std::make_unique<NDirectoryTreeDynamic>(Text(Path()), includeFiles, details, 0);
    }

    tooltest::TempFolder const folder{"zn_dirtree"};
};

// As the tree control opens a node: read once, until its children are forgotten.
inline void Open(NDirectoryTreeDynamic& node)
{
    NTreeNodeTraits<NDirectoryTreeDynamic>::EnsureChildren(node);
}

inline std::vector<std::string> DisplayNames(NDirectoryTreeDynamic const& node)
{
    std::vector<std::string> names;
    for (int i = 0; i < node.children.GetCount(); ++i)
        names.push_back(Utf8(node.children[i]->displayName));
    return names;
}

// The child of that name; fails the test when there is none.
inline NDirectoryTreeDynamic& Child(NDirectoryTreeDynamic& node, std::string const& name)
{
    for (int i = 0; i < node.children.GetCount(); ++i)
        if (Utf8(node.children[i]->name) == name)
            return *node.children[i];
    ADD_FAILURE() << "no child " << name;
    return node;
}

// Parent and sibling links follow the children list.
inline void ExpectLinkedInOrder(NDirectoryTreeDynamic const& node)
{
    int const count = node.children.GetCount();
    for (int i = 0; i < count; ++i)
    {
        NDirectoryTreeDynamic const* child = node.children[i];
        EXPECT_EQ(child->parent, &node) << i;
        EXPECT_EQ(child->previousSibling, i > 0 ? node.children[i - 1] : nullptr) << i;
        EXPECT_EQ(child->nextSibling, i + 1 < count ? node.children[i + 1] : nullptr) << i;
    }
}

// Listings use the given places while it lives.
class PlacesScope
{
public:
    explicit PlacesScope(NFilePlaces const& places) : previous(NDirectoryTreeDynamic::GetPlaces())
    {
        NDirectoryTreeDynamic::SetPlaces(&places);
    }
    ~PlacesScope() { NDirectoryTreeDynamic::SetPlaces(previous); }
    PlacesScope(PlacesScope const&) = delete;
    PlacesScope& operator=(PlacesScope const&) = delete;

private:
    NFilePlaces const* previous;
};

// A control that captions the root row as a folder tree control does.
class CaptionControl : public NControl, public NDirectoryRootCaption
{
public:
    NContent GetRootContent() override { return caption; }
    NContent caption{"Computer", NSet<char>(char(24))};
};
} // namespace dirtreetest
