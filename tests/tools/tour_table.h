#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The screenshot tour's table (tests/tour/screens.json):
//
//   {"layouts": [{"name": "desktop", "width": 1280, "height": 800},
//                {"name": "tv", "width": 1920, "height": 1080,
//                 "settings": {"layout_mode": "tv"}}],
//    "screens": [{"name": "start-login",
//                 "layouts": ["desktop", "tv"],          (all layouts when left out)
//                 "args": ["--player", {"itemId": "1001", ...}],
//                 "settings": {"app_locale": "en"},
//                 "serverArgs": ["--views-delay", "60000"],     (the fake server's options)
//                 "input": "tour-token-alice\n",         (the app's standard input)
//                 "steps": [{"cmd": "wait", "objectName": "loginPage"}]}]}
//
// An argument given as a JSON object is passed as its compact JSON text (a
// player window's launch record). Settings go into the profile's settings file
// before the app starts, the screen's over the layout's. Steps are commands of
// the app's automation channel, sent as they stand (a step with "expect" fails
// unless the reply's "value" equals it); in every text of the args,
// settings and steps "${server}" stands for the fake server's address.
struct TourLayout {
    QString name;
    QSize size;
    QJsonObject settings;
};

struct TourScreen {
    QString name;
    QStringList layouts;
    QStringList args;
    // Arguments of the fake server for this screen ("--views-delay", "2000").
    QStringList serverArgs;
    // What the app reads on its standard input (a player window's access
    // token and a line end); nothing when empty.
    QString input;
    QJsonObject settings;
    QList<QJsonObject> steps;
};

struct TourTable {
    QList<TourLayout> layouts;
    QList<TourScreen> screens;

    const TourLayout* layout(const QString& name) const;
};

// The table, or none with the reason in `error`.
std::optional<TourTable> loadTourTable(const QByteArray& text, QString* error);

// `value` with every "${name}" of `variables` replaced, in strings at any depth.
QJsonValue expandTourValue(const QJsonValue& value, const QMap<QString, QString>& variables);
QString expandTourText(QString text, const QMap<QString, QString>& variables);

// The settings a screen starts with in a layout: the layout's, then the screen's.
QJsonObject tourSettings(const TourLayout& layout, const TourScreen& screen);

// Whether the pointer is parked outside the window before the screen's
// picture is taken: always, unless a step put it over an item on purpose.
bool parksPointer(const TourScreen& screen);

// The lines of an app log that are warnings of its QML (a file, a line
// number and what went wrong, "qrc:/.../Page.qml:12:5: ..."), in order.
QStringList qmlWarnings(const QString& log);

// The pictures that came out the same: groups of two or more names (in
// the order given) whose digests are equal, in the order of their first
// member.
QList<QStringList> samePictures(const QList<std::pair<QString, QByteArray>>& digests);
