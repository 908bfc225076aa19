# Benchmark programs of base/ (one zn_add_bench per program)
# strings
zn_add_bench(zn_bench_base_strings ${CMAKE_CURRENT_LIST_DIR}/base_strings.cpp)
# comparison, searching
zn_add_bench(zn_bench_base_compare ${CMAKE_CURRENT_LIST_DIR}/base_compare.cpp)
# formatter
zn_add_bench(zn_bench_base_formatter ${CMAKE_CURRENT_LIST_DIR}/base_formatter.cpp)
# containers
zn_add_bench(zn_bench_base_containers ${CMAKE_CURRENT_LIST_DIR}/base_containers.cpp)
# documents
zn_add_bench(zn_bench_base_documents ${CMAKE_CURRENT_LIST_DIR}/base_documents.cpp)
# string lists, item sorting
zn_add_bench(zn_bench_base_lists ${CMAKE_CURRENT_LIST_DIR}/base_lists.cpp)
# xml
zn_add_bench(zn_bench_base_xml ${CMAKE_CURRENT_LIST_DIR}/base_xml.cpp)
# text xml
zn_add_bench(zn_bench_base_textxml ${CMAKE_CURRENT_LIST_DIR}/base_textxml.cpp)
# units, notes, dates
zn_add_bench(zn_bench_base_units ${CMAKE_CURRENT_LIST_DIR}/base_units.cpp)
# keywords
zn_add_bench(zn_bench_base_keywords ${CMAKE_CURRENT_LIST_DIR}/base_keywords.cpp)
# events
zn_add_bench(zn_bench_base_events ${CMAKE_CURRENT_LIST_DIR}/base_events.cpp)
# help-text clean-up
zn_add_bench(zn_bench_base_htmltext ${CMAKE_CURRENT_LIST_DIR}/base_htmltext.cpp)
