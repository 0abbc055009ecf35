/*
 * Turns Markdown into styled HTML in two stages. withoutHtml walks the text line by line, copies
 * code as it stands and passes each group of prose lines through the strippers, which drop raw
 * HTML outside code spans. toRichText parses that result into a QTextDocument, removes the
 * pictures, notes the position and format of each text run, and then restyles the runs and exports
 * the document. The stripping has to come before parsing, because it works on the Markdown source.
 */
#include "features/frame/release_notes.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <algorithm>

namespace {

// Raw HTML inside one line of prose: elements whose content is never text,
// comments, and any start or end tag. An autolink (<https://…>) is no tag.
QString stripProse(QString text) {
    // The back reference ties the end tag to the name that opened the element, so a </style>
    // inside a script does not end it. The lazy match stops at the first fitting end tag, which
    // keeps text between two scripts.
    static const QRegularExpression hidden(
        QStringLiteral("<(script|style|iframe|object|template)\\b[^>]*>.*?</\\1\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // A letter has to follow the bracket, so "1 < 2" and "<3" stay as text.
    static const QRegularExpression tag(QStringLiteral(
        "</?[A-Za-z][A-Za-z0-9-]*(?:\\s[^<>]*)?/?>|<![A-Za-z][^<>]*>|<\\?[^<>]*\\?>"));
    // Elements go with their content before single tags are removed. With tag first,
    // "a<script>x</script>b" would become "axb"; in this order it becomes "ab".
    text.remove(hidden);
    text.remove(comment);
    text.remove(tag);
    return text;
}

// The prose of a paragraph group with its code spans kept as they stand.
QString stripOutsideCodeSpans(const QString& text) {
    // Text outside code gathers in prose and is stripped only when a span or the end of the text
    // is reached, so a tag is seen whole and not character by character.
    QString out;
    int i = 0;
    QString prose;
    while (i < text.size()) {
        if (text.at(i) != QLatin1Char('`')) {
            prose += text.at(i++);
            continue;
        }
        int run = 0;
        while (i + run < text.size() && text.at(i + run) == QLatin1Char('`'))
            ++run;
        const QString fence(run, QLatin1Char('`'));
        int close = text.indexOf(fence, i + run);
        // A closing run of exactly the same length ends the span.
        while (close >= 0 && close + run < text.size() && text.at(close + run) == QLatin1Char('`'))
            close = text.indexOf(fence, close + run + 1);
        // Backticks that nothing closes are ordinary text. The scan goes on right after them, so
        // tags further on are still dropped: "a ` <b>x</b>" gives "a ` x".
        if (close < 0) {
            prose += fence;
            i += run;
            continue;
        }
        // The prose before the span is written first to keep the order of the text; the span then
        // follows with its backticks, unstripped.
        out += stripProse(prose);
        prose.clear();
        out += text.mid(i, close + run - i);
        i = close + run;
    }
    out += stripProse(prose);
    return out;
}

// Leading spaces are ignored. The marker handed back is the bare three characters even when the
// line holds more, such as a language name, so that the caller can look for the same kind of fence
// at the end. marker may be null.
bool isFence(const QString& line, QString* marker) {
    const QString trimmed = line.trimmed();
    for (const QString& m : {QStringLiteral("```"), QStringLiteral("~~~")}) {
        if (trimmed.startsWith(m)) {
            if (marker)
                *marker = m;
            return true;
        }
    }
    return false;
}

bool isIndentedCode(const QString& line) {
    return line.startsWith(QStringLiteral("    ")) || line.startsWith(QLatin1Char('\t'));
}

}  // namespace

namespace release_notes {

QString withoutHtml(const QString& markdown) {
    // The copy is needed because replace works in place. With line ends reduced to \n, no line
    // keeps a trailing \r after the split.
    const QStringList lines = QString(markdown)
                                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                  .split(QLatin1Char('\n'));
    QStringList out;
    QStringList prose;
    // Moves the gathered prose to the output. An empty group has to return early, since splitting
    // an empty string yields one empty line and would add a line the notes never had.
    auto flush = [&] {
        if (prose.isEmpty())
            return;
        // Tags may span lines within a paragraph group.
        out += stripOutsideCodeSpans(prose.join(QLatin1Char('\n'))).split(QLatin1Char('\n'));
        prose.clear();
    };
    QString fence;
    // The start of the text counts as following a blank line, so an indented first line is taken
    // as code.
    bool previousBlank = true;
    for (const QString& line : lines) {
        // Inside a fence lines are copied untouched until one starts with the same marker. A fence
        // that is never closed runs to the end of the notes.
        if (!fence.isEmpty()) {
            out << line;
            if (line.trimmed().startsWith(fence))
                fence.clear();
            continue;
        }
        QString marker;
        if (isFence(line, &marker)) {
            flush();
            fence = marker;
            out << line;
            previousBlank = false;
            continue;
        }
        // Indentation means code only after a blank line; after prose it is a continuation and
        // gets stripped. previousBlank stays true here, so the following indented lines count as
        // code too.
        if (previousBlank && prose.isEmpty() && isIndentedCode(line) && !line.trimmed().isEmpty()) {
            out << line;
            continue;
        }
        if (line.trimmed().isEmpty()) {
            // Ending the group at a blank line keeps a "<" in one paragraph from pairing with a
            // ">" in the next.
            flush();
            out << line;
            previousBlank = true;
            continue;
        }
        prose << line;
        previousBlank = false;
    }
    // Notes that end in prose have no blank line or fence to trigger the last write.
    flush();
    return out.join(QLatin1Char('\n'));
}

QString toRichText(const QString& markdown, const ReleaseNotesStyle& style) {
    QTextDocument doc;
    doc.setMarkdown(withoutHtml(markdown),
                    QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                    QTextDocument::MarkdownNoHTML));

    // Pictures are left out: collect them first, then remove from the end.
    QList<QPair<int, int>> pictures;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                pictures.append({fragment.position(), fragment.length()});
        }
    }
    // Removing text shifts what comes after it. With pictures at 5 and 20, taking out 20 first
    // leaves position 5 valid.
    std::sort(pictures.begin(), pictures.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [position, length] : pictures) {
        QTextCursor cursor(&doc);
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }

    // A zero or negative scale falls back to 1, as it would give unusable pixel sizes.
    const double scale = style.textScale > 0 ? style.textScale : 1.0;
    struct Run {
        int position;
        int length;
        QTextCharFormat format;
        int level;
        bool codeBlock;
    };
    // Runs are collected before their character formats change, since restyling can split or merge
    // the fragments being iterated. Restyling alters no characters, so the stored positions stay
    // valid.
    QList<Run> runs;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat blockFormat = block.blockFormat();
        const bool codeBlock = blockFormat.hasProperty(QTextFormat::BlockCodeFence) ||
                               blockFormat.hasProperty(QTextFormat::BlockCodeLanguage) ||
                               blockFormat.nonBreakableLines();
        // Headings are drawn by their text's format alone, so that the rich
        // text's own heading sizes do not apply; list markers take the
        // block's format: the body size and colour.
        QTextCursor blockCursor(block);
        QTextBlockFormat format = blockFormat;
        format.setHeadingLevel(0);
        if (codeBlock)
            format.setBackground(style.codeBackground);
        blockCursor.setBlockFormat(format);
        QTextCharFormat marker;
        marker.setProperty(QTextFormat::FontPixelSize, int(13 * scale));
        marker.setForeground(style.text);
        blockCursor.setBlockCharFormat(marker);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            runs.append({fragment.position(), fragment.length(), fragment.charFormat(),
                         blockFormat.headingLevel(), codeBlock});
        }
    }
    for (const Run& run : std::as_const(runs)) {
        QTextCharFormat format = run.format;
        if (run.level >= 1) {
            format.setFontWeight(QFont::Bold);
            // Levels 1, 2 and 3 get 16, 15 and 14 pixels, deeper ones the body's 13. The scaled
            // size is cut to a whole number: level 1 at scale 1.1 is 17.6 and becomes 17.
            format.setProperty(QTextFormat::FontPixelSize,
                               int((run.level <= 3 ? 17 - run.level : 13) * scale));
            format.setForeground(style.heading);
        } else {
            format.setProperty(QTextFormat::FontPixelSize, int(13 * scale));
            format.setForeground(style.text);
        }
        // The checks read the run's original format, and their order sets which colour wins: a
        // link overrides the heading or body colour, and inline code overrides the link. Text in a
        // code block is skipped below because its block already carries the background.
        if (run.format.isAnchor()) {
            // Coloured, never followed.
            format.setAnchor(false);
            format.setAnchorHref(QString());
            format.setAnchorNames({});
            format.setForeground(style.link);
        }
        if (run.format.fontFixedPitch() && !run.codeBlock) {
            format.setForeground(style.code);
            format.setBackground(style.codeBackground);
        }
        // Sizes left by the parser are cleared so that the pixel size is the only one on the run.
        // setCharFormat then replaces the old format; merging would bring the cleared properties
        // back.
        format.clearProperty(QTextFormat::FontPointSize);
        format.clearProperty(QTextFormat::FontSizeAdjustment);
        QTextCursor cursor(&doc);
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    return doc.toHtml();
}

}  // namespace release_notes
