#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace platform {

// A file of the association that could not be read or written.
class FileAssociationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Makes the program a handler of its video types for the current user, the
// freedesktop way: a desktop entry in $XDG_DATA_HOME/applications naming the
// types, and the types under [Added Associations] in $XDG_CONFIG_HOME's
// mimeapps.list, so file managers offer the program in "Open with" without it
// becoming anyone's default. Only files whose content would change are
// written, so a program that registers on every start leaves them alone.
class FileAssociationWriter {
public:
    static constexpr const char* kDesktopFileName = "zirv.desktop";

    struct Paths {
        QString desktopFile;
        QString mimeAppsList;
    };

    // The current user's files: $XDG_DATA_HOME (else ~/.local/share) and
    // $XDG_CONFIG_HOME (else ~/.config), each only when absolute.
    static Paths userPaths();

    // The desktop entry that starts `executable` with one file.
    static QString desktopEntry(const QString& executable, const QStringList& mimeTypes);

    // `existing` (a mimeapps.list, possibly empty) with `desktopId` added once
    // to each type's line of [Added Associations]; every other line, section
    // and entry stays as it was, and no default is set.
    static QString mergeAddedAssociations(const QString& existing, const QString& desktopId,
                                          const QStringList& mimeTypes);

    // Brings both files up to date for `executable`; returns how many it wrote
    // (0 when both were already right). Throws FileAssociationError.
    static int write(const QString& executable, const Paths& paths);
};

}  // namespace platform
