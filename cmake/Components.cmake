# The library `app` is assembled from a few static components, one per layer, so that a test
# links only the layers it exercises and a layer can be built on its own.
#
#   core      values, JSON, logging, coroutine helpers
#   platform  our platform interfaces and their Qt/X11/SQLite implementations
#   stores    settings, profile, history and the other store services
#   projects  snapshot, redaction, stack detection, audit, linked projects
#   analysis  answer format, guards, prompt builder, model clients, quality
#   theme     palette, fonts, shared controls
#   shell     start-up, state, messaging and every screen
set(VELLARO_COMPONENTS core platform stores projects analysis theme shell)

function(vellaro_component name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS" ${ARGN})
  # A component may still be empty while its layer is being built; the stub keeps it linkable.
  set(stub ${PROJECT_BINARY_DIR}/components/${name}.cpp)
  file(WRITE ${stub} "// component ${name}\n")
  add_library(vellaro_${name} STATIC ${stub})
  target_include_directories(vellaro_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(vellaro_${name} PUBLIC vellaro_${dep})
  endforeach()
  target_link_libraries(vellaro_${name} PUBLIC ${ARG_LIBS})
endfunction()

# vellaro_sources(component file...): adds the files of the current directory to a component.
function(vellaro_sources component)
  foreach(f IN LISTS ARGN)
    target_sources(vellaro_${component} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
endfunction()
