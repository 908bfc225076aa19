# storage, conversions, number texts
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NString.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStringConvert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStringNumbers.cpp
)
# comparison, diacritics, searching, splitting
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCharDiacritics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCharFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStringCompare.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStringSearch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStringShorten.cpp
)
# formatter and scanner
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NStringFormatter.cpp
)
# string lists
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NStringList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStringSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NKeywordFilter.cpp
)
# units, notes, dates
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NUnitText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLocale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDateTime.cpp
)
# texts shared by every instance
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTextPool.cpp
)
