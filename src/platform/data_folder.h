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

// From this call on, every file and folder the process creates is its user's
// only (umask 077: files 0600, folders 0700), whoever creates it: our code, Qt,
// SQLite or libmpv. Called first thing at start-up. Processes we start inherit
// the mask.
void makeNewFilesPrivate();

// Sets an existing file to 0600 or an existing folder to 0700, for what an
// older build (or another program) created with wider permissions. A missing
// path is left alone; false when the permissions could not be set.
bool makePrivate(const QString& path);

}  // namespace platform
