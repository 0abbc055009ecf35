/*
 * Appends ids to a request path, each passed through one percent-encoding function.
 */
#include "core/api/api_path.h"

#include <QUrl>

QString ApiPath::segment(const QString& value) {
    // The encoded bytes are plain ASCII, so reading them as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

ApiPath& ApiPath::id(const QString& value) {
    _path += QLatin1Char('/');
    _path += segment(value);
    return *this;
}

ApiPath& ApiPath::id(qint64 number) {
    _path += QLatin1Char('/');
    _path += QString::number(number);
    return *this;
}

ApiPath& ApiPath::encoded(const QString& value) {
    _path += segment(value);
    return *this;
}
