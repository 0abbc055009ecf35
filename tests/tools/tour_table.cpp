/*
 * Turns the tour's JSON table into layouts and screens, and holds the small rules the tour applies
 * around each visit. Loading runs in one direction: layouts are read first, because each screen's
 * layout names are checked against them, and the first mistake ends the load with its reason, so a
 * caller gets either a complete table or none. Placeholders stay unexpanded in the loaded table,
 * since their values are known only during a visit. The remaining functions work on their
 * arguments alone: they expand texts, merge settings, decide on parking the pointer, pick warnings
 * out of a log and group equal pictures.
 */
#include "tour_table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

// The automation channel's commands a step may use; "quit" is the tour's own.
const QStringList kStepCommands = {
    QStringLiteral("wait"),       QStringLiteral("click"), QStringLiteral("hover"),
    QStringLiteral("rightClick"), QStringLiteral("key"),   QStringLiteral("type"),
    QStringLiteral("resize"),     QStringLiteral("shot"),  QStringLiteral("property"),
    QStringLiteral("call"),       QStringLiteral("pixel"), QStringLiteral("push")};

// Always returns false, so a reader can report and leave in one statement; loadTourTable ignores
// the result and returns nullopt itself. A null `error` drops the reason.
bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

bool readLayout(const QJsonValue& v, TourLayout& out, QString* error) {
    const QJsonObject o = v.toObject();
    out.name = o.value(QLatin1String("name")).toString();
    if (!v.isObject() || out.name.isEmpty())
        return fail(error, QStringLiteral("a layout needs a \"name\""));
    // toInt() gives 0 for a missing value, a non-number or a fraction such as 1280.5, so the one
    // test below rejects them all.
    const int w = o.value(QLatin1String("width")).toInt();
    const int h = o.value(QLatin1String("height")).toInt();
    if (w < 1 || h < 1)
        return fail(error,
                    QStringLiteral("layout \"%1\" needs a width and a height").arg(out.name));
    out.size = QSize(w, h);
    const QJsonValue settings = o.value(QLatin1String("settings"));
    // Only a left-out key counts as undefined: an explicit null is refused.
    if (!settings.isUndefined() && !settings.isObject())
        return fail(
            error, QStringLiteral("the settings of layout \"%1\" are not an object").arg(out.name));
    out.settings = settings.toObject();
    return true;
}

// Appends to the lists of `out`, so it needs a fresh TourScreen, and `table` must already hold all
// its layouts. After a failure `out` may be partly filled.
bool readScreen(const QJsonValue& v, const TourTable& table, TourScreen& out, QString* error) {
    static const QRegularExpression fileName(QStringLiteral("^[a-z0-9][a-z0-9-]*$"));
    const QJsonObject o = v.toObject();
    out.name = o.value(QLatin1String("name")).toString();
    if (!v.isObject() || out.name.isEmpty())
        return fail(error, QStringLiteral("a screen needs a \"name\""));
    // It names the picture file.
    if (!fileName.match(out.name).hasMatch())
        return fail(error,
                    QStringLiteral("screen name \"%1\" is not lower-case letters, digits and "
                                   "dashes")
                        .arg(out.name));
    const QString where = QStringLiteral("screen \"%1\": ").arg(out.name);

    const QJsonValue layouts = o.value(QLatin1String("layouts"));
    if (layouts.isUndefined()) {
        for (const TourLayout& l : table.layouts)
            out.layouts << l.name;
    } else if (!layouts.isArray() || layouts.toArray().isEmpty()) {
        return fail(error, where + QStringLiteral("\"layouts\" is not a list of layout names"));
    } else {
        for (const QJsonValue& l : layouts.toArray()) {
            // A non-string entry reads as an empty text, which no layout can have as its name.
            // This check is also what lets the tour dereference the result of table->layout() for
            // a screen's layouts without testing it.
            if (!table.layout(l.toString()))
                return fail(error,
                            where + QStringLiteral("unknown layout \"%1\"").arg(l.toString()));
            // A repeated layout would run the same visit twice and enter its picture twice under
            // one name when pictures are compared.
            if (out.layouts.contains(l.toString()))
                return fail(error, where + QStringLiteral("layout \"%1\" twice").arg(l.toString()));
            out.layouts << l.toString();
        }
    }

    const QJsonValue args = o.value(QLatin1String("args"));
    if (!args.isUndefined() && !args.isArray())
        return fail(error, where + QStringLiteral("\"args\" is not a list"));
    // A left-out list gives an empty array here, so the loop simply does not run.
    for (const QJsonValue& a : args.toArray()) {
        if (a.isString())
            out.args << a.toString();
        else if (a.isObject())
            out.args << QString::fromUtf8(
                QJsonDocument(a.toObject()).toJson(QJsonDocument::Compact));
        else
            return fail(error,
                        where + QStringLiteral("an argument is neither a text nor an object"));
    }

    const QJsonValue serverArgs = o.value(QLatin1String("serverArgs"));
    if (!serverArgs.isUndefined() && !serverArgs.isArray())
        return fail(error, where + QStringLiteral("\"serverArgs\" is not a list"));
    for (const QJsonValue& a : serverArgs.toArray()) {
        if (!a.isString())
            return fail(error, where + QStringLiteral("a server argument is not a text"));
        // Of the placeholders, only "${clip}" is expanded in these: the server's address does not
        // exist until the server has started with them.
        out.serverArgs << a.toString();
    }

    const QJsonValue input = o.value(QLatin1String("input"));
    if (!input.isUndefined() && !input.isString())
        return fail(error, where + QStringLiteral("\"input\" is not a text"));
    // Left out, this stays empty, and the app is then started with the null device as its input.
    out.input = input.toString();

    const QJsonValue settings = o.value(QLatin1String("settings"));
    if (!settings.isUndefined() && !settings.isObject())
        return fail(error, where + QStringLiteral("\"settings\" is not an object"));
    out.settings = settings.toObject();

    const QJsonValue steps = o.value(QLatin1String("steps"));
    // Unlike the other lists, this one is required: a left-out key is not an array and fails here
    // too.
    if (!steps.isArray() || steps.toArray().isEmpty())
        return fail(error, where + QStringLiteral("\"steps\" is not a list of commands"));
    for (const QJsonValue& step : steps.toArray()) {
        const QString cmd = step.toObject().value(QLatin1String("cmd")).toString();
        // A step without a "cmd" gives an empty command, which is not in the list, so it fails the
        // same way.
        if (!step.isObject() || !kStepCommands.contains(cmd)) {
            return fail(
                error,
                where + QStringLiteral("unknown step \"%1\"")
                            .arg(QString::fromUtf8(
                                QJsonDocument(step.toObject()).toJson(QJsonDocument::Compact))));
        }
        out.steps << step.toObject();
    }
    return true;
}

}  // namespace

// The pointer refers into `layouts` and is good only while that list stays unchanged. Null means
// no such name, which the loader also uses to detect duplicates.
const TourLayout* TourTable::layout(const QString& name) const {
    for (const TourLayout& l : layouts) {
        if (l.name == name)
            return &l;
    }
    return nullptr;
}

std::optional<TourTable> loadTourTable(const QByteArray& text, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        fail(error, QStringLiteral("not JSON: %1 at offset %2")
                        .arg(parseError.errorString())
                        .arg(parseError.offset));
        return std::nullopt;
    }
    if (!doc.isObject()) {
        fail(error, QStringLiteral("not a JSON object"));
        return std::nullopt;
    }
    TourTable table;
    const QJsonValue layouts = doc.object().value(QLatin1String("layouts"));
    if (!layouts.isArray() || layouts.toArray().isEmpty()) {
        fail(error, QStringLiteral("\"layouts\" is not a list of layouts"));
        return std::nullopt;
    }
    for (const QJsonValue& v : layouts.toArray()) {
        TourLayout layout;
        if (!readLayout(v, layout, error))
            return std::nullopt;
        if (table.layout(layout.name)) {
            fail(error, QStringLiteral("layout \"%1\" twice").arg(layout.name));
            return std::nullopt;
        }
        table.layouts << layout;
    }
    const QJsonValue screens = doc.object().value(QLatin1String("screens"));
    // An empty list passes here, while empty "layouts" do not.
    if (!screens.isArray()) {
        fail(error, QStringLiteral("\"screens\" is not a list of screens"));
        return std::nullopt;
    }
    QSet<QString> names;
    for (const QJsonValue& v : screens.toArray()) {
        TourScreen screen;
        if (!readScreen(v, table, screen, error))
            return std::nullopt;
        // Screen and layout name together form the picture's file name and the visit's work
        // folder, both cleared at the start of a visit, so a second screen of the same name would
        // wipe the first one's results.
        if (names.contains(screen.name)) {
            fail(error, QStringLiteral("screen \"%1\" twice").arg(screen.name));
            return std::nullopt;
        }
        names.insert(screen.name);
        table.screens << screen;
    }
    return table;
}

// Replaces one variable after another in key order, so a value put in for "clip" is itself
// searched for "${server}" afterwards. A placeholder without a variable stays as it stands.
QString expandTourText(QString text, const QMap<QString, QString>& variables) {
    for (auto it = variables.begin(); it != variables.end(); ++it)
        text.replace(QStringLiteral("${") + it.key() + QLatin1Char('}'), it.value());
    return text;
}

// Rebuilds arrays and objects recursively. Object keys are kept as written, and numbers, booleans
// and null come back unchanged.
QJsonValue expandTourValue(const QJsonValue& value, const QMap<QString, QString>& variables) {
    if (value.isString())
        return expandTourText(value.toString(), variables);
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray())
            out.append(expandTourValue(v, variables));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            out.insert(it.key(), expandTourValue(it.value(), variables));
        return out;
    }
    return value;
}

// The merge is shallow: a key of the screen replaces the layout's whole value. With {"a": {"x": 1,
// "y": 2}} in the layout and {"a": {"x": 3}} in the screen, "a" ends as {"x": 3}.
QJsonObject tourSettings(const TourLayout& layout, const TourScreen& screen) {
    QJsonObject out = layout.settings;
    for (auto it = screen.settings.begin(); it != screen.settings.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// Only "hover" counts, wherever it comes among the steps; a screen that merely clicks still has
// its pointer parked.
bool parksPointer(const TourScreen& screen) {
    return std::none_of(screen.steps.begin(), screen.steps.end(), [](const QJsonObject& step) {
        return step.value(QLatin1String("cmd")).toString() == QLatin1String("hover");
    });
}

// The line number and the colon with a space after it must follow ".qml", so "Page.qml:12: x" is
// taken and "Page.qml: x" is not. Repeated lines are kept, so the size of the result counts
// occurrences.
QStringList qmlWarnings(const QString& log) {
    // "file.qml:12: ..." or "file.qml:12:5: ...", as the QML engine words them.
    static const QRegularExpression warning(QStringLiteral("\\.qml:\\d+(:\\d+)?: "));
    QStringList out;
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        if (warning.match(line).hasMatch())
            out << line.trimmed();
    }
    return out;
}

// `keys` and `groups` run in parallel: groups[i] holds the names seen with digest keys[i]. For
// a:X, b:Y, c:X the keys become X, Y and the groups (a, c), (b), of which only (a, c) is returned.
QList<QStringList> samePictures(const QList<std::pair<QString, QByteArray>>& digests) {
    QList<QStringList> groups;
    QList<QByteArray> keys;
    for (const auto& [name, digest] : digests) {
        const qsizetype at = keys.indexOf(digest);
        if (at < 0) {
            keys << digest;
            groups << QStringList{name};
        } else {
            groups[at] << name;
        }
    }
    QList<QStringList> out;
    // Filtered only at the end, because a group of one may still grow until the last digest is
    // read.
    for (const QStringList& group : std::as_const(groups)) {
        if (group.size() > 1)
            out << group;
    }
    return out;
}
