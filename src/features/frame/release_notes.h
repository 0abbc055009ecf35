#pragma once

#include <QColor>
#include <QString>

// How the release notes are drawn.
struct ReleaseNotesStyle {
    QColor text;
    QColor heading;
    QColor link;
    QColor code;
    QColor codeBackground;
    double textScale = 1.0;
};

// The release notes of the update dialog: Markdown from the release feed,
// made into rich text for a Text item that loads nothing. Raw HTML is
// dropped (tags, comments, and what script and style elements hold, outside
// code), pictures are left out and links are only coloured, never followed.
namespace release_notes {

// The Markdown without its raw HTML; code spans and code blocks keep theirs.
QString withoutHtml(const QString& markdown);
// The notes as rich text in the given style.
QString toRichText(const QString& markdown, const ReleaseNotesStyle& style);

}  // namespace release_notes
