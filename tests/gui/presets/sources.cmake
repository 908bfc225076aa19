# shared fixture
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetTestSupportTest.cpp
)

# store: the store file, fallbacks, damage, atomic saves, two instances, lock
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetStoreFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPresetStoreFileConcurrencyTest.cpp
)

# ident: identity and lookup, merging
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetStoreIdentityTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPresetStoreMergeTest.cpp
)

# load: loading, stepping, adding, replacing, clipboard, owners, naming dialog
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetStoreLoadTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPresetOwnersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPresetNamingXvfbTest.cpp
)

# pack: packing
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetStoreCompressTest.cpp
)

# names: random preset names from the word lists
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetStoreNamesTest.cpp
)

# random: the randomiser against its Python model
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetStoreRandomTest.cpp
)

# buttons: caption buttons, root menu, lister, the preset window's toggle
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetCaptionButtonsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPresetCaptionButtonsXvfbTest.cpp
)

# window: construction, tree handlers, state order, selection and navigation, the real window
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetWindowTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPresetWindowXvfbTest.cpp
)

# list: tree nodes, drops, filling, captions, search
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetWindowListTest.cpp
)

# edit: preset editing, folders, author report
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetWindowEditTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPresetWindowFoldersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPresetWindowAuthorsTest.cpp
)

# exchange: export and import of folders
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetWindowExchangeTest.cpp
)

# backup: backup and restore of every store
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetBackupTest.cpp
)
