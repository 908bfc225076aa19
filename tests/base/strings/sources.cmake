# storage, conversions, number texts
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NStringTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStringConvertTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStringNumbersTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTextPoolTest.cpp
)
# comparison, diacritics, searching, splitting
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCharDiacriticsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStringCompareTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStringSearchTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStringReplaceAllCharactersTest.cpp
)
# formatter and scanner
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NStringFormatterTest.cpp
)
# string lists
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NStringListTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NKeywordFilterTest.cpp
)
# units, notes, dates
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NUnitTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDateTimeTest.cpp
)
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NStringShortenTest.cpp)
