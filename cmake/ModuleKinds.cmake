# The module kinds the product declares: every family's kind list, copied in
# this order into one generated file that the grid's registry is built from,
# so the grid knows every kind (and names it when its family is missing)
# without including the families. A family with a new list adds it here.
set(ZN_MODULE_KIND_LISTS
  modules/dynamics/NDynamicsKinds.inc
  modules/building_blocks/NBuildingBlockKinds.inc
  modules/modulation/wobbler/NWobblerKinds.inc
  modules/modulation/chorus/NChorusKinds.inc
  modules/modulation/flanger/NFlangerKinds.inc
  modules/modulation/phaser/NPhaserKinds.inc
  modules/rotary/NRotaryKinds.inc
  modules/delay/NDelayKinds.inc
)
set(_zn_kinds "// Generated from the families' kind lists (cmake/ModuleKinds.cmake); do not edit.\n")
foreach(list_file IN LISTS ZN_MODULE_KIND_LISTS)
  set(_zn_path ${PROJECT_SOURCE_DIR}/${list_file})
  if(NOT EXISTS ${_zn_path})
    message(FATAL_ERROR "Missing ${_zn_path}")
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_zn_path})
  file(READ ${_zn_path} _zn_text)
  string(APPEND _zn_kinds "${_zn_text}")
endforeach()
set(ZN_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${ZN_GENERATED_DIR}/NModuleKindList.inc CONTENT "${_zn_kinds}" @ONLY)
target_include_directories(zn_common INTERFACE ${ZN_GENERATED_DIR})
