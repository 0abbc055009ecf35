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
// the mask, except through ProcessLauncher::startDetached (see OriginalFileMask).
void makeNewFilesPrivate();

// While one lives, the process creates files with the mask it had before
// makeNewFilesPrivate(): a program of others that we start (an external player,
// the desktop's opener) inherits it and writes its own files as it always does.
// The mask is the whole process's, so keep one only around starting a program;
// a file another thread creates meanwhile still lands in a 0700 folder.
class OriginalFileMask {
public:
    OriginalFileMask();
    ~OriginalFileMask();
    OriginalFileMask(const OriginalFileMask&) = delete;
    OriginalFileMask& operator=(const OriginalFileMask&) = delete;

private:
    int _kept = -1;  // the mask to put back; -1: nothing was changed
};

// Sets an existing file to 0600 or an existing folder to 0700, for what an
// older build (or another program) created with wider permissions. A missing
// path is left alone; false when the permissions could not be set.
bool makePrivate(const QString& path);

}  // namespace platform
