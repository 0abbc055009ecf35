#pragma once

#include <QString>

namespace platform {

// The folder that receives the "zirv" data root when the program is neither in
// test mode nor portable. Windows names it with APPDATA; on Linux a non-empty
// APPDATA still wins (tests point it at a temporary folder), otherwise it is the
// user's XDG data home: $XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share. Never empty and never relative, so the program does not write
// into whatever folder it was started from.
QString dataFolderBase();

}  // namespace platform
