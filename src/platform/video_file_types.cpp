#include "platform/video_file_types.h"

namespace platform {

const QList<VideoFileType>& videoFileTypes() {
    // The MIME types are those of the shared MIME database, so an association
    // made here matches what file managers detect for the file.
    static const QList<VideoFileType> types{
        {"mkv", "video/x-matroska"},
        {"mp4", "video/mp4"},
        {"avi", "video/x-msvideo"},
        {"ts", "video/mp2t"},
        {"m2ts", "video/mp2t"},
        {"mov", "video/quicktime"},
        {"wmv", "video/x-ms-wmv"},
        {"flv", "video/x-flv"},
        {"webm", "video/webm"},
        {"m4v", "video/mp4"},
        {"rmvb", "application/vnd.rn-realmedia"},
        {"rm", "application/vnd.rn-realmedia"},
        {"mpg", "video/mpeg"},
        {"mpeg", "video/mpeg"},
        {"vob", "video/mpeg"},
    };
    return types;
}

bool isVideoFileExtension(const QString& extension) {
    for (const VideoFileType& type : videoFileTypes()) {
        if (extension == QLatin1String(type.extension))
            return true;
    }
    return false;
}

QStringList videoMimeTypes() {
    QStringList out;
    for (const VideoFileType& type : videoFileTypes()) {
        const QString mime = QString::fromLatin1(type.mimeType);
        if (!out.contains(mime))
            out.append(mime);
    }
    return out;
}

}  // namespace platform
