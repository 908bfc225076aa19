#pragma once

// Helpers of the file-system tests: a sandbox that replaces the home and
// data folders for the whole test program, temporary trees, byte files and
// texts in both directions.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/strings/NString.h"
#include "base/strings/NStringList.h"

namespace filestest
{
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

// UTF-8 bytes of a text and back.
std::string Utf8(NStringT<60> const& text);
NStringT<60> Text(std::string const& utf8);
std::vector<std::string> ToVector(NStringList const& list);

// A fresh folder, removed with everything in it afterwards.
class TempTree
{
public:
    TempTree();
    ~TempTree();
    TempTree(TempTree const&) = delete;
    TempTree& operator=(TempTree const&) = delete;

    std::string Path(std::string const& relative = std::string()) const;
    // Makes the parents as needed.
    void File(std::string const& relative, std::string const& bytes = std::string()) const;
    void Folder(std::string const& relative) const;

    std::string root;
};

std::string ReadAll(std::string const& path);
bool PathExists(std::string const& path);   // lstat: links count, even dangling ones
unsigned ModeOf(std::string const& path);   // permission bits

// Removes a tree without following links.
void RemoveTree(std::string const& path);

// Sets (or, with null, unsets) a variable for a scope.
class ScopedEnv
{
public:
    ScopedEnv(char const* name, char const* value);
    ~ScopedEnv();
    ScopedEnv(ScopedEnv const&) = delete;
    ScopedEnv& operator=(ScopedEnv const&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};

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
