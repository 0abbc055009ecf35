/*
 * Registers the program for video types by bringing two per-user text files up to date. write()
 * gets the types from videoMimeTypes() and builds the desktop entry from scratch, but merges the
 * association list line by line with what is on disk, since other programs have entries there too.
 * Both results pass through writeIfChanged(), so the merge must reproduce its own output exactly
 * for a repeated run to write nothing.
 */
#include "platform/file_association.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/video_file_types.h"

namespace platform {

namespace {

const QString kAddedSection = QStringLiteral("[Added Associations]");

QString homeFolder() {
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty() && QFileInfo(home).isAbsolute())
        return home;
    return QDir::homePath();
}

// The XDG base-directory rules ignore a relative value.
QString xdgFolder(const char* variable, const QString& fallbackBelowHome) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QFileInfo(value).isAbsolute())
        return QDir::cleanPath(value);
    return QDir::cleanPath(homeFolder() + QLatin1Char('/') + fallbackBelowHome);
}

// One argument of an Exec line: quoted, with the characters the quoting
// reserves escaped and "%" doubled; then the backslashes doubled once more,
// because the Exec value is itself an escaped string of the desktop file.
QString execArgument(const QString& argument) {
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += QLatin1Char('\\');
        // A single "%" would start a field code, like the %f that desktopEntry() appends.
        if (c == u'%')
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    // Has to come last, so that the backslashes added above are doubled as well: "$" becomes \$ in
    // the loop and \\$ here, and one backslash ends up as four.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return quoted;
}

// A missing file is no error: it gives empty content and `present` false. One that exists but
// cannot be opened throws, which stops write() from replacing a list it could not read.
QByteArray readIfPresent(const QString& path, bool* present) {
    QFile file(path);
    *present = file.exists();
    if (!*present)
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        throw FileAssociationError(
            QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return file.readAll();
}

// Writes `content` unless the file holds it already; true when written.
bool writeIfChanged(const QString& path, const QByteArray& content) {
    bool present = false;
    // `present` matters for empty content: a missing file also reads as empty, yet it still has to
    // be created.
    if (readIfPresent(path, &present) == content && present)
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileAssociationError(QStringLiteral("cannot create %1").arg(folder).toStdString());
    // QSaveFile writes to a temporary file and renames it on commit(), so a failed write leaves
    // the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw FileAssociationError(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
    return true;
}

bool isSectionHeader(const QString& line) {
    return line.trimmed().startsWith(QLatin1Char('['));
}

// A line without "=" gives an empty key and so matches no type; a commented-out entry keeps its
// "#" in the key and does not match either.
QString keyOf(const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

}  // namespace

FileAssociationWriter::Paths FileAssociationWriter::userPaths() {
    const QString data = xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
    const QString config = xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
    return {data + QStringLiteral("/applications/") + QLatin1String(kDesktopFileName),
            config + QStringLiteral("/mimeapps.list")};
}

QString FileAssociationWriter::desktopEntry(const QString& executable,
                                            const QStringList& mimeTypes) {
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=Zirv\n");
    // The %f is added outside execArgument(), which would double its "%" and turn it into plain
    // text.
    text += QStringLiteral("Exec=") + execArgument(executable) + QStringLiteral(" %f\n");
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("Categories=AudioVideo;Video;Player;\n");
    text += QStringLiteral("MimeType=") + mimeTypes.join(QLatin1Char(';')) + QStringLiteral(";\n");
    return text;
}

QString FileAssociationWriter::mergeAddedAssociations(const QString& existing,
                                                      const QString& desktopId,
                                                      const QStringList& mimeTypes) {
    QStringList lines = existing.split(QLatin1Char('\n'));
    // "a\n" splits into "a" and an empty text. Without dropping the latter, the line break added
    // at the end would make the file one line longer on each run.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the final line break

    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() == kAddedSection) {
            header = i;
            break;
        }
    }
    if (header < 0) {
        // A blank line sets the new section apart, unless the file is empty or already ends with
        // one.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(kAddedSection);
        header = lines.size() - 1;
    }
    // `end` is the next header or the end of the file. It stays valid through the loop below,
    // which changes lines in place and collects new ones in `missing`.
    qsizetype end = header + 1;
    while (end < lines.size() && !isSectionHeader(lines[end]))
        ++end;

    QStringList missing;
    for (const QString& mime : mimeTypes) {
        qsizetype at = -1;
        for (qsizetype i = header + 1; i < end; ++i) {
            if (keyOf(lines[i]) == mime) {
                at = i;
                break;
            }
        }
        if (at < 0) {
            missing.append(mime + QLatin1Char('=') + desktopId + QLatin1Char(';'));
            continue;
        }
        const qsizetype eq = lines[at].indexOf(QLatin1Char('='));
        const QString value = lines[at].mid(eq + 1).trimmed();
        QStringList ids;
        for (const QString& id : value.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            ids.append(id.trimmed());
        // Already listed, at whatever position: the line keeps its text and the user's order.
        if (ids.contains(desktopId))
            continue;
        // The program goes last, behind the handlers already there: "a.desktop" becomes
        // "a.desktop;zirv.desktop;", and an empty value becomes "zirv.desktop;".
        QString grown = value;
        if (!grown.isEmpty() && !grown.endsWith(QLatin1Char(';')))
            grown += QLatin1Char(';');
        lines[at] = lines[at].left(eq + 1) + grown + desktopId + QLatin1Char(';');
    }
    // New lines go after the section's last entry, before the blank line that
    // may separate it from the next section.
    qsizetype insertAt = end;
    // Stops right below the header at the latest, so a section holding only blank lines gets its
    // entries directly under its name.
    while (insertAt > header + 1 && lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    for (qsizetype i = 0; i < missing.size(); ++i)
        lines.insert(insertAt + i, missing[i]);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

int FileAssociationWriter::write(const QString& executable, const Paths& paths) {
    const QStringList mimeTypes = videoMimeTypes();
    int written = 0;
    // Should the list below fail, this entry stays on disk; the next call finds it unchanged and
    // goes straight on to the list.
    if (writeIfChanged(paths.desktopFile, desktopEntry(executable, mimeTypes).toUtf8()))
        ++written;

    bool present = false;
    // With no list yet, `existing` is empty and the merge yields just the section header and one
    // line per type.
    const QString existing = QString::fromUtf8(readIfPresent(paths.mimeAppsList, &present));
    const QString merged =
        mergeAddedAssociations(existing, QLatin1String(kDesktopFileName), mimeTypes);
    if (writeIfChanged(paths.mimeAppsList, merged.toUtf8()))
        ++written;
    return written;
}

}  // namespace platform
