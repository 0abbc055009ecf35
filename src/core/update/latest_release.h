#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <optional>

// One downloadable file of a release.
struct ReleasePackage {
    QString name;
    QString downloadUrl;
    // Bytes; 0 when the feed gives none.
    qint64 size = 0;

    bool operator==(const ReleasePackage&) const = default;
};

// The newest release the release check found: its tag as the feed gives it
// (trimmed, never empty), its optional notes (Markdown) and its packages.
struct LatestRelease {
    Q_GADGET
    Q_PROPERTY(QString tag MEMBER tag)
    Q_PROPERTY(bool hasNotes READ hasNotes)
    Q_PROPERTY(QString notes READ notesText)
public:
    QString tag;
    std::optional<QString> notes;
    QList<ReleasePackage> packages;

    bool hasNotes() const { return notes && !notes->trimmed().isEmpty(); }
    QString notesText() const { return notes.value_or(QString()); }
    bool operator==(const LatestRelease&) const = default;
};

Q_DECLARE_METATYPE(LatestRelease)
