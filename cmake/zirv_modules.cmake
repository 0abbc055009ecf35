# Libraries by layer (cmake/layers.txt) and the test executables.
set(ZIRV_LAYER_TABLE ${PROJECT_SOURCE_DIR}/cmake/layers.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZIRV_LAYER_TABLE})

# The folders the layer table gives a library.
function(zirv_layer_folders library out)
  file(STRINGS ${ZIRV_LAYER_TABLE} rows REGEX "^[a-z]")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "[ \t]+" ";" cells "${row}")
    list(POP_FRONT cells layer lib)
    if(lib STREQUAL library)
      set(${out} ${cells} PARENT_SCOPE)
      return()
    endif()
    # A feature's library (zirv_player) has the one feature folder (features/player).
    if(lib STREQUAL "zirv_<feature>" AND library MATCHES "^zirv_(.+)$")
      set(folder "features/${CMAKE_MATCH_1}")
      if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder})
        set(${out} ${folder} PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  message(FATAL_ERROR "${library} is not a library of ${ZIRV_LAYER_TABLE}")
endfunction()

# A library's headers keep their src/ names ("core/api/emby_api.h") but are
# reached through a folder of the library's own that links only its folders:
# a file then sees its own library and the ones it links (the lower layers),
# and an include that points up the layers does not compile.
function(zirv_header_root target library)
  zirv_layer_folders(${library} folders)
  set(root ${CMAKE_BINARY_DIR}/include/${library})
  # Made afresh, so a folder that left the library does not stay visible.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS folders)
    set(source ${PROJECT_SOURCE_DIR}/src/${folder})
    if(NOT IS_DIRECTORY ${source})
      continue()
    endif()
    set(inside FALSE)
    foreach(other IN LISTS folders)
      string(FIND "${folder}" "${other}/" at)
      if(at EQUAL 0)
        set(inside TRUE)  # comes with the folder around it
      endif()
    endforeach()
    if(inside)
      continue()
    endif()
    set(link ${root}/${folder})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source} ${link} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# One layer of the core: an object library, compiled once for both the static
# zirv_core (the app) and the shared zirv_core_shared (the tests). Its sources
# are listed by the CMakeLists.txt of its folders.
#   zirv_layer(zirv_api DEPS zirv_domain Qt6::Network ...)
function(zirv_layer library)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(${library} OBJECT)
  zirv_header_root(${library} ${library})
  target_link_libraries(${library} PUBLIC ${ARG_DEPS})
endfunction()

# A layer with no sources yet: its headers and its links only.
function(zirv_empty_layer library)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(${library} INTERFACE)
  zirv_header_root(${library} ${library})
  target_link_libraries(${library} INTERFACE ${ARG_DEPS})
endfunction()

# One test executable per source (a path below tests/); LIBS are linked beside
# the test support and the shared core. Tests without LIBS reuse the tests'
# precompiled header (with QtTest); the others the core's (Qt and QCoro), unless
# they link libmpv.
#   zirv_add_test(core/api/tst_emby_api.cpp [LIBS Qt6::Quick ...])
# RUNS (optional): the binary runs as several ctest tests side by side instead
# of one, each "<test name>=<test function>[,<test function>...]".
function(zirv_add_test source)
  cmake_parse_arguments(ARG "" "" "LIBS;RUNS" ${ARGN})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE zirv_test_support ${ARG_LIBS})
  if(NOT ARG_LIBS)
    # (More libraries bring definitions the precompiled header was not made with.)
    target_precompile_headers(${name} REUSE_FROM zirv_test_pch)
  elseif(NOT ARG_LIBS MATCHES "zirv_player|zirv_app$|MPV")
    # Qt and QCoro as the core parsed them (QtTest is parsed by the test): the
    # definitions of Qt's GUI modules do not touch those headers, libmpv's
    # _REENTRANT does.
    target_precompile_headers(${name} REUSE_FROM zirv_base)
  endif()
  # The test's moc output is included by its source; the file left is empty.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  set(runs ${ARG_RUNS})
  if(NOT runs)
    set(runs "${name}=")
  endif()
  foreach(run IN LISTS runs)
    string(FIND "${run}" "=" at)
    string(SUBSTRING "${run}" 0 ${at} test)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${run}" ${at} -1 functions)
    string(REPLACE "," ";" functions "${functions}")
    add_test(NAME ${test} COMMAND ${name} ${functions})
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "ZIRV_TEST_MODE=true;QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;ZIRV_TEST_RUN=${CMAKE_BINARY_DIR}"
      TIMEOUT 300)
    if(ZIRV_SANITIZE)
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${ZIRV_SANITIZE_ENVIRONMENT})
      # The sanitizers make a test two to three times slower, and more so on a
      # busy machine.
      set_tests_properties(${test} PROPERTIES TIMEOUT 900)
    endif()
  endforeach()
endfunction()

# Writes "<source folder>\t<source>;<source>;…" for every target of the project,
# so that a test finds the files of src/ and tests/ that no target builds.
function(zirv_write_source_list file)
  set(dirs ${PROJECT_SOURCE_DIR})
  set(lines "")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      string(APPEND lines
        "$<TARGET_PROPERTY:${target},SOURCE_DIR>\t$<TARGET_PROPERTY:${target},SOURCES>\n")
    endforeach()
  endwhile()
  file(GENERATE OUTPUT ${file} CONTENT "${lines}")
endfunction()

# Each header of TARGETS with Q_OBJECT, Q_GADGET or Q_NAMESPACE has its moc
# output compiled by the source beside it (`#include "moc_<name>.cpp"` at its
# end), in the unit that already parses the header: AUTOMOC would otherwise
# gather every header's moc output into one mocs_compilation.cpp per target,
# which then parses all of the target's headers at once. A header without a
# source of its own stays there.
#   zirv_check_moc_includes(zirv_shared zirv_player ...)
function(zirv_check_moc_includes)
  set(missing "")
  foreach(target IN LISTS ARGN)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.h$" OR source MATCHES "^\\$<")
        continue()
      endif()
      if(NOT IS_ABSOLUTE ${source})
        set(source ${dir}/${source})
      endif()
      file(STRINGS ${source} meta REGEX "^[ \t]*(Q_OBJECT|Q_GADGET|Q_NAMESPACE)([ \t]|$)")
      if(NOT meta)
        continue()
      endif()
      string(REGEX REPLACE "\\.h$" ".cpp" unit ${source})
      if(NOT EXISTS ${unit})
        continue()
      endif()
      get_filename_component(name ${source} NAME_WE)
      file(STRINGS ${unit} found REGEX "^#include \"moc_${name}\\.cpp\"")
      if(NOT found)
        file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${unit})
        list(APPEND missing "${shown} (#include \"moc_${name}.cpp\")")
      endif()
    endforeach()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " shown)
    message(SEND_ERROR "These sources do not include their header's moc output:\n  ${shown}")
  endif()
endfunction()
