#include "tests/gui/presets/NPresetTestSupport.h"

// The fixture's folders are the data folders the store sees.
using presettest::PresetStoreTest;

TEST_F(PresetStoreTest, GivesEveryTestItsOwnDataFolders)
{
    EXPECT_EQ(std::string(std::getenv("TESSARYN_USER_DATA")), user);
    EXPECT_EQ(std::string(std::getenv("TESSARYN_SHARED_DATA")), shared);
    EXPECT_EQ(NPresetManager::GetStoreBackend(), &NPresetStore::Instance());
}
