# simdjson's installed header is one amalgamated file: its DOM part first, then
# the on-demand parser once for every instruction set it supports. The readers
# use only the DOM, which in simdjson's own sources is a header of its own
# (include/simdjson/dom.h), so that part is cut out of the installed header
# here, and a file that reads JSON compiles about a third of the text (roughly
# 100 MB less compile memory). Every section keeps its own include guard, so a
# file may include both this header and <simdjson.h>, in either order.
#   zirv_simdjson_dom(<target>)   gives <target> <simdjson_dom.h>
set(ZIRV_SIMDJSON_DOM_DIR ${CMAKE_BINARY_DIR}/generated/simdjson_dom)

function(zirv_make_simdjson_dom)
  get_target_property(dirs simdjson::simdjson INTERFACE_INCLUDE_DIRECTORIES)
  find_file(ZIRV_SIMDJSON_HEADER simdjson.h PATHS ${dirs} NO_CACHE)
  if(NOT ZIRV_SIMDJSON_HEADER)
    find_file(ZIRV_SIMDJSON_HEADER simdjson.h NO_CACHE REQUIRED)
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${ZIRV_SIMDJSON_HEADER})
  file(READ ${ZIRV_SIMDJSON_HEADER} text)
  set(guard "#ifndef SIMDJSON_H\n#define SIMDJSON_H\n")
  string(FIND "${text}" "${guard}" guard_at)
  string(FIND "${text}" "/* end file include/simdjson/dom.h */" end_at)
  if(guard_at LESS 0 OR end_at LESS 0)
    # Another layout of the header: the whole of it.
    message(STATUS "simdjson.h has no separate DOM part; the readers include all of it")
    set(dom "#pragma once\n#include <simdjson.h>\n")
  else()
    string(SUBSTRING "${text}" 0 ${end_at} dom)
    string(REPLACE "${guard}" "#ifndef ZIRV_SIMDJSON_DOM_H\n#define ZIRV_SIMDJSON_DOM_H\n" dom "${dom}")
    string(APPEND dom "#endif  // ZIRV_SIMDJSON_DOM_H\n")
  endif()
  # Written afresh only when it changes, so a new configure rebuilds nothing.
  file(WRITE ${ZIRV_SIMDJSON_DOM_DIR}/simdjson_dom.h.new "${dom}")
  file(COPY_FILE ${ZIRV_SIMDJSON_DOM_DIR}/simdjson_dom.h.new ${ZIRV_SIMDJSON_DOM_DIR}/simdjson_dom.h
       ONLY_IF_DIFFERENT)
  file(REMOVE ${ZIRV_SIMDJSON_DOM_DIR}/simdjson_dom.h.new)
endfunction()
zirv_make_simdjson_dom()
