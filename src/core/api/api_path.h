#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

// A request path built from fixed parts and ids. Ids come from server replies
// and from other sessions' messages, so each one is percent-encoded into
// exactly one segment: a "/", "?" or "#" inside an id can neither reach
// another route nor start the query.
//
//     QString path = ApiPath(u"/Users").id(userId).add(u"/Items").id(itemId);
//     // "/Users/u1/Items/a%2Fb"
class ApiPath {
public:
    explicit ApiPath(QStringView fixed) : _path(fixed.toString()) {}

    // Fixed text of the route, as it stands ("/Items", "/Stream.").
    ApiPath& add(QStringView fixed) {
        _path += fixed;
        return *this;
    }
    // "/" and the id as one encoded segment.
    ApiPath& id(const QString& value);
    // "/" and a number in decimal (an image or stream index).
    ApiPath& id(qint64 number);
    // The value encoded like an id, without a "/" in front (the format after "Stream.").
    ApiPath& encoded(const QString& value);

    const QString& toString() const { return _path; }
    operator QString() const { return _path; }

    // Every character but the letters, the digits and - . _ ~ as the %XX forms
    // of its UTF-8 bytes.
    static QString segment(const QString& value);

private:
    QString _path;
};
