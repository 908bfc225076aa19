# the equaliser's band graph, the saturator's curve and the wobbler's visualiser
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEqualizerBandGraphType.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSaturatorGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVisualizerShapeGraph.cpp
)
# the comb's tap graph and its graph editor
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCombTapGraph.cpp
)
# the equaliser's auto-listen graph and its graph editor
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAutoListenGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEqualizerGraphEditor.cpp
)
# the equaliser's frequency areas overlay
list(APPEND ZN_AREA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NAreasGraphT.cpp)
# the saturator's graph editor
list(APPEND ZN_AREA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NSaturatorGraphEditor.cpp)
# the crossover's band-limit bar
list(APPEND ZN_AREA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NBandLimitBarGraph.cpp)
