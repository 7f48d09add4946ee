# One static library per folder of src/, declared by that folder's CMakeLists.txt and named after
# it: src/core is vellaro_core, src/services/stores is vellaro_stores, src/features/main is
# vellaro_main. A library links only libraries of the layers below its own (layers.txt), so a test
# links just what it exercises and a layer builds on its own.
#
# vellaro_library(name [INTERFACE] [DEPENDS lib...] [LIBS target...])
#   DEPENDS names our libraries without the prefix; LIBS names outside targets.
# vellaro_sources(name file...)
#   adds files of the current folder to the library; each block of related files is one call.
function(vellaro_library name)
  cmake_parse_arguments(ARG "INTERFACE" "" "DEPENDS;LIBS" ${ARGN})
  list(TRANSFORM ARG_DEPENDS PREPEND vellaro_)
  if(ARG_INTERFACE)
    add_library(vellaro_${name} INTERFACE)
    target_include_directories(vellaro_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(vellaro_${name} INTERFACE ${ARG_DEPENDS} ${ARG_LIBS})
    return()
  endif()
  add_library(vellaro_${name} STATIC)
  target_include_directories(vellaro_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(vellaro_${name} PUBLIC ${ARG_DEPENDS} ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY VELLARO_LIBRARIES vellaro_${name})
endfunction()

function(vellaro_sources name)
  get_target_property(type vellaro_${name} TYPE)
  set(scope PRIVATE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  endif()
  foreach(f IN LISTS ARGN)
    target_sources(vellaro_${name} ${scope} ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
endfunction()
