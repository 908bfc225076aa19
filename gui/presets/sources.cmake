# the store: registration, nesting depth
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetStore.cpp
)

# store file: names and places, loading with change test and damage, the save step
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetStoreFile.cpp
)

# identity: navigation list, IDs, lookup, content ID, exchange index
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetStoreIdentity.cpp
)

# loading, stepping, adding, replacing, clipboard
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetStoreLoad.cpp
)

# packing
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetStoreCompress.cpp
)

# merging
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetStoreMerge.cpp
)

# random names from the word lists
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetStoreNames.cpp
)

# the randomiser
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetStoreRandom.cpp
)

# caption buttons
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetStoreButtons.cpp
)

# lister contents, root menu and the preset window toggle
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetStoreRootMenu.cpp
)

# the preset window: construction, tree handlers, state order
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetWindow.cpp
)

# window: selection, navigation, the online exchange's buttons
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetWindowSelect.cpp
)

# list: the folder nodes, the tree control and the preset list box
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetTreeControl.cpp
)

# list: filling, folder captions and search
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetWindowList.cpp
)

# edit: preset editing, folders, author report
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetWindowEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPresetWindowFolders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPresetWindowAuthors.cpp
)

# exchange: export and import of folders
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetWindowExchange.cpp
)

# backup: backup and restore of every store
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetBackup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPresetWindowBackup.cpp
)
