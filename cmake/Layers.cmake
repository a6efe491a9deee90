# The layers of the program as CMake targets.
#
# Domain folders (src/<name>/*.cpp) are plain C++ libraries that must never
# reach Qt: zl_check_domain_boundary() walks their link graph at configure
# time and stops the build when a Qt target or a Qt-layer library appears in
# it. Their include path is src/ only, so a Qt header does not even compile
# there.

set(ZL_SRC ${CMAKE_SOURCE_DIR}/src)
set(ZL_QT_LIBS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::SerialPort Qt6::Network Qt6::Multimedia)

# zl_use_pch(target kind): the sources of `target` start with the precompiled
# cmake/<kind>_pch.h. The first target of a kind compiles it and the later
# ones reuse that file, so each kind is compiled once per build folder. A
# precompiled header serves only code compiled with the same flags: the plain
# C++ targets (std, test), the Qt libraries (qt, position-independent code)
# and the Qt programs (qt_test, qt_program) each have their own.
function(zl_use_pch target kind)
  if(NOT ZEPHLOG_PCH)
    return()
  endif()
  # The moc output includes the headers it needs; most targets have nothing to
  # moc, and loading the precompiled header would be its whole cost.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                              TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  get_property(host GLOBAL PROPERTY ZL_PCH_HOST_${kind})
  if(host)
    target_precompile_headers(${target} REUSE_FROM ${host})
  else()
    set(header ${kind})
    if(kind STREQUAL "qt_program")
      set(header qt)
    endif()
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/${header}_pch.h)
    set_property(GLOBAL PROPERTY ZL_PCH_HOST_${kind} ${target})
  endif()
endfunction()

function(_zl_sources out dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

function(_zl_link_deps target)
  foreach(dep IN LISTS ARGN)
    target_link_libraries(${target} PUBLIC zl_${dep})
  endforeach()
endfunction()

# zl_domain_library(name dep...)
function(zl_domain_library name)
  _zl_sources(srcs ${ZL_SRC}/${name})
  if(srcs)
    add_library(zl_${name} STATIC ${srcs})
    target_include_directories(zl_${name} PUBLIC ${ZL_SRC})
    # What the fuzz targets run (ZL_FUZZ_COVERAGE, CMakeLists.txt).
    target_compile_options(zl_${name} PRIVATE ${ZL_FUZZ_COVERAGE})
    zl_use_pch(zl_${name} std)
    _zl_link_deps(zl_${name} ${ARGN})
  else()
    add_library(zl_${name} INTERFACE)
    target_include_directories(zl_${name} INTERFACE ${ZL_SRC})
    foreach(dep IN LISTS ARGN)
      target_link_libraries(zl_${name} INTERFACE zl_${dep})
    endforeach()
  endif()
  set_property(GLOBAL APPEND PROPERTY ZL_DOMAIN_TARGETS zl_${name})
endfunction()

function(_zl_qt_target target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PUBLIC ${ZL_QT_LIBS})
  zl_use_pch(${target} qt)
endfunction()

# zl_qt_library(name dep...): src/<name>/*.cpp with Qt.
function(zl_qt_library name)
  _zl_sources(srcs ${ZL_SRC}/${name})
  file(GLOB hdrs CONFIGURE_DEPENDS ${ZL_SRC}/${name}/*.h)
  add_library(zl_${name} STATIC ${srcs} ${hdrs})
  target_include_directories(zl_${name} PUBLIC ${ZL_SRC})
  _zl_qt_target(zl_${name})
  _zl_link_deps(zl_${name} ${ARGN})
endfunction()

# zl_ui_library(folder_ui dep...): the windows in src/<folder>/ui.
function(zl_ui_library name)
  string(REGEX REPLACE "_ui$" "" folder ${name})
  _zl_sources(srcs ${ZL_SRC}/${folder}/ui)
  if(srcs)
    file(GLOB hdrs CONFIGURE_DEPENDS ${ZL_SRC}/${folder}/ui/*.h)
    add_library(zl_${name} STATIC ${srcs} ${hdrs})
    target_include_directories(zl_${name} PUBLIC ${ZL_SRC})
    _zl_qt_target(zl_${name})
    _zl_link_deps(zl_${name} ${ARGN})
  else()
    add_library(zl_${name} INTERFACE)
    foreach(dep IN LISTS ARGN)
      target_link_libraries(zl_${name} INTERFACE zl_${dep})
    endforeach()
  endif()
endfunction()

function(_zl_collect_links target out)
  set(seen ${${out}})
  if(target IN_LIST seen)
    return()
  endif()
  list(APPEND seen ${target})
  if(TARGET ${target})
    get_target_property(type ${target} TYPE)
    set(props INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND props LINK_LIBRARIES)
    endif()
    foreach(p IN LISTS props)
      get_target_property(libs ${target} ${p})
      if(libs)
        foreach(l IN LISTS libs)
          _zl_collect_links(${l} seen)
        endforeach()
      endif()
    endforeach()
  endif()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(zl_check_domain_boundary)
  get_property(domain GLOBAL PROPERTY ZL_DOMAIN_TARGETS)
  foreach(t IN LISTS domain)
    set(all "")
    _zl_collect_links(${t} all)
    foreach(l IN LISTS all)
      if(l MATCHES "^Qt" OR l MATCHES "^zl_platform$" OR l MATCHES "_ui$")
        message(FATAL_ERROR "Domain library ${t} must not link ${l}: the domain layer is plain C++.")
      endif()
    endforeach()
  endforeach()
endfunction()
