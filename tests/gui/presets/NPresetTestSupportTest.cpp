/*
 * Initializes a manager under the name "Fixture" and checks that file 0 lies in the user folder,
 * file 1 in the shared one, and the store is registered.
 */
#include "tests/gui/presets/NPresetTestSupport.h"

using presettest::PresetStoreTest;

// The fixture's folders are where the store reads and writes.
TEST_F(PresetStoreTest, FoldersAreTheStoresDataFolders)
{
    presettest::TestOwner owner;
    NPresetManager manager;
    manager.Initialize(owner, Text("Fixture"), nullptr, NStringT<60>());
    EXPECT_EQ(Utf8(manager.GetPresetFilePath(0)), user + "/Fixture.presets");
    EXPECT_EQ(Utf8(manager.GetPresetFilePath(1)), shared + "/Fixture.presets");
    EXPECT_EQ(NPresetManager::GetStoreBackend(), &NPresetStore::Instance());
}
