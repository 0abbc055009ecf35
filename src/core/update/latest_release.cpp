#include "core/update/latest_release.h"
