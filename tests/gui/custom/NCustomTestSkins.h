#pragma once

// The editor tests' skin pictures (tests/gui/custom/data/, drawn by
// scripts/gen/gen_custom_test_skins.py) registered in a bitmap repository under a name, as
// the product's embedded images are.

#include <memory>
#include <string>

#include "graphics/NBitmapRepository.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"

namespace customskins
{
// The path of a picture the script wrote.
inline std::string PicturePath(std::string const& file)
{
    return zntest::SourceFile("tests/gui/custom/data/" + file + ".png");
}

// Registers data/<file>.png under name (the file's name when empty); a name already there
// keeps its picture, as the repository does for embedded images.
inline void Register(NBitmapRepository& repository, std::string const& file, std::string const& name = {})
{
    NStringT<60> const key = Text(name.empty() ? file : name);
    if (repository.Get(key) != nullptr)
        return;
    auto entry = std::make_unique<NBitmapOnDemand>();
    entry->Preload(Text(PicturePath(file)), NColorizationSettings(), 0);
    repository.Add(key, entry.release());
}
} // namespace customskins
