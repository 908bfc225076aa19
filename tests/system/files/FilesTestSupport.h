#pragma once

// Helpers of the file-system tests: a sandbox that replaces the home and
// data folders for the whole test program, temporary trees and texts from
// UTF-8.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/strings/NString.h"
#include "base/strings/NStringList.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace filestest
{
using tooltest::RemoveTree;  // removes a tree without following links
using tooltest::ScopedEnv;
using tooltest::Utf8;

// Set before main: HOME, TESSARYN_USER_DATA, TESSARYN_SHARED_DATA,
// XDG_CONFIG_HOME and XDG_DATA_HOME all point into one temporary folder, so
// no test reaches the real home. The user-folder list there names the
// documents folder "$HOME/Docs Folder".
struct Sandbox
{
    std::string root;
    std::string home;
    std::string userData;
    std::string sharedData;
};
Sandbox const& GetSandbox();

std::vector<std::string> ToVector(NStringList const& list);

// A fresh folder, removed with everything in it afterwards.
class TempTree
{
public:
    TempTree();

    std::string Path(std::string const& relative = std::string()) const;
    // Makes the parents as needed.
    void File(std::string const& relative, std::string const& bytes = std::string()) const;
    void Folder(std::string const& relative) const;

private:
    tooltest::TempFolder const folder;

public:
    std::string const root;
};

inline std::string ReadAll(std::string const& path) { return tooltest::ReadText(path); }
bool PathExists(std::string const& path);   // lstat: links count, even dangling ones
unsigned ModeOf(std::string const& path);   // permission bits

// Sets the file-creation mask for a scope.
class ScopedUmask
{
public:
    explicit ScopedUmask(unsigned mask);
    ~ScopedUmask();

private:
    unsigned previous;
};
} // namespace filestest
