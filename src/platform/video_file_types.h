#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// A video file type the program opens when the system hands it a file: its
// extension (lower case, without the dot) and the MIME type the desktop files
// under on Linux.
struct VideoFileType {
    const char* extension;
    const char* mimeType;
};

// The 15 types, in the order the program has always listed them.
const QList<VideoFileType>& videoFileTypes();

// True for a lower-case extension of the table.
bool isVideoFileExtension(const QString& extension);

// The MIME types of the table, each once, in table order.
QStringList videoMimeTypes();

}  // namespace platform
