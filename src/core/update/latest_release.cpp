#include "core/update/latest_release.h"

#include "moc_latest_release.cpp"
