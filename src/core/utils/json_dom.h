#pragma once

// The parsed document's types, complete, for the files that read members of
// replies and stored JSON. Everything else names them through json_read.h.
// The DOM part of simdjson's header only (cmake/simdjson_dom.cmake): the
// on-demand parser is not used here.
#include <simdjson_dom.h>

#include "core/utils/json_read.h"
