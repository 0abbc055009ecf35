// Build-time generator of the message catalogue.
//
//     zirv_l10n_gen <messages.tsv> <output folder>
//
// Reads the data table (its own header explains the columns) and writes, into
// the output folder, one id-based Qt Linguist file per language
// (zirv_<locale>.ts, the id is the message key, for `lrelease -idbased`), the
// typed accessors (app_messages.h) and a stamp file for the build to track.
// Files whose content did not change are left alone, so a changed translation
// does not recompile the accessors' users. Every fault of the table is
// reported as "<file>:<line>: <what>" on standard error, and then the exit
// code is 1 and nothing is written.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// One text column of the table and one generated .ts file. Only the plural count differs in
// treatment: a plural cell must split into exactly pluralForms parts.
struct Language {
    QString code;     // as in the table's header and the file names
    int pluralForms;  // the numerus forms Qt's rules give the language
};

// The order is a contract. It fixes the text columns of the table, the index into Message::texts
// and the index given to linguistFile. English has to stay first, because readRow copies it into
// pending rows and linguistFile takes it as the source text, and readRow also finds the zh column
// by its position.
const QList<Language>& languages() {
    static const QList<Language> list = {{QStringLiteral("en"), 2},
                                         {QStringLiteral("ja"), 1},
                                         {QStringLiteral("ko"), 1},
                                         {QStringLiteral("zh"), 1},
                                         {QStringLiteral("zh_TW"), 1}};
    return list;
}

// Decides the accessor's parameter and the placeholder. A text is a QString passed through, a
// number is a qint64 turned into digits before the call, and a plural is the int count that Qt
// puts in for %n and uses to pick the form.
enum class ArgumentType { text, number, plural };

// The place of an argument in Message::arguments gives its placeholder number: the first becomes
// %1, the second %2. Reordering the list without rebuilding the texts would swap the values shown.
struct Argument {
    QString name;
    ArgumentType type = ArgumentType::text;
};

// One accepted row. readRow gives texts one entry per language, in the order of languages(), even
// where it reported a fault, so later code may index it by language without a check.
struct Message {
    int line = 0;
    QString key;
    QString argumentSpec;  // as written, "-" made empty
    QString englishCell;   // as written, for the accessor's comment
    QList<Argument> arguments;
    // Per language, the forms in Qt's notation (%1, %2, %n); one form unless plural.
    QList<QStringList> texts;
    // Carried into kMessages and the accessor's comment, and marks the other languages'
    // translations as unfinished. Their texts are then copies of the English.
    bool pending = false;
    // Set only by the "=zh" shorthand. The zh_TW entry in texts still holds a full copy of the zh
    // text, so the .ts file needs no special case.
    bool sameInTraditional = false;
    // Looking at the first argument is enough, since readArguments rejects a plural that stands
    // beside other arguments.
    bool plural() const {
        return !arguments.isEmpty() && arguments.first().type == ArgumentType::plural;
    }
};

// Turns the table into checked messages. Faults go through fail(), which prints them and sets a
// flag, so reading goes on and one run can report many faults. The flag is not reset, so use one
// Reader per table.
class Reader {
public:
    explicit Reader(QString fileName) : _fileName(std::move(fileName)) {}

    std::optional<QList<Message>> read() {
        QFile file(_fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(0, QStringLiteral("cannot read the file"));
            return std::nullopt;
        }
        // The closing newline of the file yields one empty last element, which the loop skips like
        // other blank lines. The loop index therefore stays the true line number less one.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        bool headerSeen = false;
        QList<Message> messages;
        QSet<QString> keys;
        for (int i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            // Drops the carriage return of a CRLF file. Left in, it would end up in the last cell,
            // and a "pending" status would be unknown.
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const int number = i + 1;
            const QStringList cells = line.split(QLatin1Char('\t'));
            // The first line that is neither blank nor a comment has to be the header. A wrong
            // header is reported but the rows are still read, so their own faults show in the same
            // run.
            if (!headerSeen) {
                headerSeen = true;
                checkHeader(number, cells);
                continue;
            }
            std::optional<Message> m = readRow(number, cells);
            if (!m)
                continue;
            // The first row with a key is kept and later ones are faults. Two rows of one key
            // would give two accessors with the same name. A row that readRow gave up on does not
            // reserve its key.
            if (keys.contains(m->key)) {
                fail(number, QStringLiteral("the key %1 has a row already").arg(m->key));
                continue;
            }
            keys.insert(m->key);
            messages.append(std::move(*m));
        }
        if (!headerSeen)
            fail(0, QStringLiteral("no header row"));
        // Tested only after the last row, so that the faults of later rows are printed too. Past
        // this point the callers can rely on a table without reported faults.
        if (_failed)
            return std::nullopt;
        // Makes the output independent of the row order, so moving a row changes no generated
        // file. The comparison goes by character code, which puts upper case before lower:
        // "fileZip" sorts before "fileabc".
        std::sort(messages.begin(), messages.end(),
                  [](const Message& a, const Message& b) { return a.key < b.key; });
        return messages;
    }

private:
    // Built from languages(), so the expected header and the order in which readRow takes the
    // cells cannot drift apart.
    static QStringList headerCells() {
        QStringList cells = {QStringLiteral("key"), QStringLiteral("arguments")};
        for (const Language& l : languages())
            cells << l.code;
        cells << QStringLiteral("status");
        return cells;
    }

    void checkHeader(int line, const QStringList& cells) {
        if (cells != headerCells())
            fail(line, QStringLiteral("the header must be \"%1\"")
                           .arg(headerCells().join(QStringLiteral("\\t"))));
    }

    // Returns no message when the shape of the row, its key or its arguments are wrong, since the
    // texts cannot be checked without them. A fault in the status or a text is reported but still
    // returns the message, so the remaining cells are checked as well.
    std::optional<Message> readRow(int line, QStringList cells) {
        const qsizetype textColumns = languages().size();
        // The status cell may be left out together with its tab. With five languages a row has 7
        // or 8 cells, and a row of 7 gets an empty status here, so cells.last() below is the
        // status and not the zh_TW text.
        if (cells.size() == 2 + textColumns)
            cells << QString();
        if (cells.size() != 3 + textColumns) {
            fail(line, QStringLiteral("%1 cells, expected %2 or %3 (tab-separated)")
                           .arg(QString::number(cells.size()), QString::number(2 + textColumns),
                                QString::number(3 + textColumns)));
            return std::nullopt;
        }
        Message m;
        m.line = line;
        m.key = cells[0];
        // The key becomes a method name and stands unescaped inside string literals of the
        // generated header, so it is held to ASCII letters and digits.
        static const QRegularExpression keyShape(QStringLiteral("^[a-z][A-Za-z0-9]*$"));
        if (!keyShape.match(m.key).hasMatch()) {
            fail(line, QStringLiteral("the key \"%1\" is not lower camel case").arg(m.key));
            return std::nullopt;
        }
        const QString status = cells.last();
        if (status == QLatin1String("pending"))
            m.pending = true;
        else if (!status.isEmpty())
            fail(line, QStringLiteral("unknown status \"%1\" (empty or pending)").arg(status));
        if (!readArguments(line, cells[1], m))
            return std::nullopt;

        // Two leading cells, then zh at index 3 of languages(). Moving zh in that list means
        // changing this 3 too.
        const QString& zh = cells[2 + 3];
        for (qsizetype i = 0; i < textColumns; ++i) {
            const Language& language = languages()[i];
            QString cell = cells[2 + i];
            // The shorthand is resolved before the other checks, so the copied text is checked
            // like any other. In a pending row zh is empty, so "=zh" becomes an empty cell and
            // passes the test below. Writing the same text out by hand is refused, which keeps
            // sameInTraditional true to the table.
            if (language.code == QLatin1String("zh_TW") && cell == QLatin1String("=zh")) {
                m.sameInTraditional = true;
                cell = zh;
            } else if (language.code == QLatin1String("zh_TW") && !cell.isEmpty() && cell == zh) {
                fail(line, QStringLiteral("%1: zh_TW repeats zh; write =zh").arg(m.key));
            }
            // The English column is left out because a pending row still needs its English text.
            // It has been handled by now, so texts.first() exists.
            if (m.pending && i > 0) {
                if (!cell.isEmpty())
                    fail(line, QStringLiteral("%1: a pending row has only the English text, "
                                              "but %2 is filled")
                                   .arg(m.key, language.code));
                // A language of one plural form takes the English form for most counts.
                const QStringList& english = m.texts.first();
                // For "{n} file|{n} files" ja gets the single form "%n files", which matches its
                // one plural form. A message without a plural gets the English text unchanged.
                m.texts.append(m.plural() && language.pluralForms == 1 ? QStringList{english.last()}
                                                                       : english);
                continue;
            }
            if (cell.isEmpty()) {
                fail(line, QStringLiteral("%1: no %2 text (mark the row pending while only "
                                          "English exists)")
                               .arg(m.key, language.code));
                // The empty entry keeps texts in step with languages(). Without it the following
                // languages would move up one index, and a pending row with no English would have
                // no texts.first().
                m.texts.append(QStringList{QString()});
                continue;
            }
            if (i == 0)
                m.englishCell = cell;
            m.texts.append(readText(line, m, language, cell));
        }
        return m;
    }

    // Fills m.arguments from a cell such as "from:text,count:number". A message without arguments
    // needs "-": an empty cell splits into one empty part, which is not name:type and is refused.
    bool readArguments(int line, const QString& spec, Message& m) {
        if (spec == QLatin1String("-"))
            return true;
        m.argumentSpec = spec;
        // The name becomes a C++ parameter and is looked for in braces in the texts, so the same
        // narrow shape as for keys applies.
        static const QRegularExpression nameShape(QStringLiteral("^[a-z][A-Za-z0-9]*$"));
        QSet<QString> names;
        for (const QString& part : spec.split(QLatin1Char(','))) {
            const QStringList pair = part.split(QLatin1Char(':'));
            if (pair.size() != 2 || !nameShape.match(pair[0]).hasMatch()) {
                fail(line,
                     QStringLiteral("%1: the argument \"%2\" is not name:type").arg(m.key, part));
                return false;
            }
            Argument a{pair[0]};
            if (pair[1] == QLatin1String("text"))
                a.type = ArgumentType::text;
            else if (pair[1] == QLatin1String("number"))
                a.type = ArgumentType::number;
            else if (pair[1] == QLatin1String("plural"))
                a.type = ArgumentType::plural;
            else {
                fail(line,
                     QStringLiteral("%1: unknown argument type \"%2\" (text, number or plural)")
                         .arg(m.key, pair[1]));
                return false;
            }
            // A repeated name would give the accessor two parameters of the same name, and leave
            // the second no placeholder, as the first replaces every {name} in the text.
            if (names.contains(a.name)) {
                fail(line, QStringLiteral("%1: the argument %2 is named twice").arg(m.key, a.name));
                return false;
            }
            names.insert(a.name);
            m.arguments.append(a);
        }
        // The whole list is searched, not just the first entry, so that "name:text,count:plural"
        // is caught. This check is what plural() relies on.
        const bool anyPlural =
            std::any_of(m.arguments.begin(), m.arguments.end(),
                        [](const Argument& a) { return a.type == ArgumentType::plural; });
        if (anyPlural && m.arguments.size() != 1) {
            fail(line, QStringLiteral("%1: a plural message has its count as its only argument")
                           .arg(m.key));
            return false;
        }
        return true;
    }

    // The forms of one cell in Qt's notation, checked.
    QStringList readText(int line, const Message& m, const Language& language,
                         const QString& cell) {
        // Names the message and language in fault texts, such as "filesLeft ja", because a line
        // number alone does not tell which cell is meant.
        const QString where = m.key + QLatin1Char(' ') + language.code;
        // Unescaping comes before the split at "|". There is no escape for "|", so in a plural
        // cell it separates forms wherever it stands.
        std::optional<QString> unescaped = unescape(line, where, cell);
        if (!unescaped)
            return {QString()};
        // Has to run before the names are replaced, or the %1 and %n written below would be
        // reported themselves. "100% done" passes, while "100%1" and "%L2" are refused.
        static const QRegularExpression looksLikePlaceholder(QStringLiteral("%(?:[0-9n]|L[0-9n])"));
        if (looksLikePlaceholder.match(*unescaped).hasMatch())
            fail(line, QStringLiteral("%1: a literal %-sequence would be read as a placeholder; "
                                      "name arguments as {name}")
                           .arg(where));

        QStringList forms =
            m.plural() ? unescaped->split(QLatin1Char('|')) : QStringList{*unescaped};
        // Reported without stopping: the forms that are there are still checked for their
        // arguments.
        if (m.plural() && forms.size() != language.pluralForms)
            fail(line, QStringLiteral("%1: %2 plural form(s), %3 has %4")
                           .arg(where, QString::number(forms.size()), language.code,
                                QString::number(language.pluralForms)));
        // With "from:text,to:text" the cell "Move {from} to {to}" becomes "Move %1 to %2". The
        // numbers follow the order of the arguments cell and not that of the text, so a
        // translation may put {to} first and still get the right values.
        for (qsizetype f = 0; f < forms.size(); ++f) {
            QString& form = forms[f];
            for (qsizetype a = 0; a < m.arguments.size(); ++a) {
                const Argument& argument = m.arguments[a];
                const QString named = QLatin1Char('{') + argument.name + QLatin1Char('}');
                const QString qt = argument.type == ArgumentType::plural
                                       ? QStringLiteral("%n")
                                       : QLatin1Char('%') + QString::number(a + 1);
                // The form for a count of one may spell the number out.
                const bool mayOmit = argument.type == ArgumentType::plural && forms.size() > 1 &&
                                     f + 1 < forms.size();
                // "One file|{n} files" passes for English, as only the last form must hold the
                // count. A language with a single form has no form that may leave it out.
                if (!form.contains(named) && !mayOmit)
                    fail(line, QStringLiteral("%1: the text lacks {%2}").arg(where, argument.name));
                form.replace(named, qt);
            }
        }
        return forms;
    }

    std::optional<QString> unescape(int line, const QString& where, const QString& cell) {
        QString out;
        out.reserve(cell.size());
        for (qsizetype i = 0; i < cell.size(); ++i) {
            const QChar c = cell[i];
            if (c != QLatin1Char('\\')) {
                out += c;
                continue;
            }
            // A backslash at the end of the cell gets a null character here, which matches no
            // known escape and is refused.
            const QChar next = i + 1 < cell.size() ? cell[i + 1] : QChar();
            if (next == QLatin1Char('n'))
                out += QLatin1Char('\n');
            else if (next == QLatin1Char('t'))
                out += QLatin1Char('\t');
            else if (next == QLatin1Char('\\'))
                out += QLatin1Char('\\');
            else {
                fail(line, QStringLiteral("%1: unknown escape \"\\%2\" (\\n, \\t or \\\\)")
                               .arg(where, QString(next)));
                return std::nullopt;
            }
            // Steps over the escaped character. Otherwise the second backslash of "\\n" would
            // start an escape of its own.
            ++i;
        }
        return out;
    }

    void fail(int line, const QString& what) {
        _failed = true;
        const QString text = QFileInfo(_fileName).fileName() + QLatin1Char(':') +
                             QString::number(line) + QStringLiteral(": ") + what +
                             QLatin1Char('\n');
        std::fputs(text.toUtf8().constData(), stderr);
    }

    QString _fileName;
    bool _failed = false;
};

// Writes the .ts content of one language. It expects messages from Reader::read(), where texts has
// an entry for languageIndex and the number of forms fits the language. The writer escapes
// characters such as & and <, so the texts go in as they are.
QByteArray linguistFile(const QList<Message>& messages, qsizetype languageIndex) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE TS>"));
    xml.writeStartElement(QStringLiteral("TS"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
    xml.writeAttribute(QStringLiteral("language"), languages()[languageIndex].code);
    xml.writeAttribute(QStringLiteral("sourcelanguage"), QStringLiteral("en"));
    xml.writeStartElement(QStringLiteral("context"));
    xml.writeTextElement(QStringLiteral("name"), QString());
    for (const Message& m : messages) {
        xml.writeStartElement(QStringLiteral("message"));
        xml.writeAttribute(QStringLiteral("id"), m.key);
        if (m.plural())
            xml.writeAttribute(QStringLiteral("numerus"), QStringLiteral("yes"));
        // The English text stands as the source; with ids it is only a note.
        xml.writeTextElement(QStringLiteral("source"), m.texts.first().last());
        xml.writeStartElement(QStringLiteral("translation"));
        // The text below is then only the English copy made by readRow, so it is marked as still
        // to be translated. English itself is complete and stays unmarked.
        if (m.pending && languageIndex > 0)
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("unfinished"));
        const QStringList& forms = m.texts[languageIndex];
        // A plural message needs one numerusform element per form, even when the language has only
        // one. A plain message puts its text straight into the translation element.
        if (m.plural()) {
            for (const QString& form : forms)
                xml.writeTextElement(QStringLiteral("numerusform"), form);
        } else {
            xml.writeCharacters(forms.first());
        }
        xml.writeEndElement();  // translation
        xml.writeEndElement();  // message
    }
    xml.writeEndElement();  // context
    xml.writeEndElement();  // TS
    xml.writeEndDocument();
    return out;
}

// Builds the header from keys, arguments, flags and English cells only. A corrected Japanese text
// therefore gives the same bytes, and writeIfChanged leaves the file and its users alone, while a
// new English text does change it through the comment above its accessor.
QByteArray accessorsHeader(const QList<Message>& messages) {
    QString h;
    h += QStringLiteral(
        "// Generated by zirv_l10n_gen from src/core/utils/l10n/messages.tsv; edit the table,\n"
        "// not this file.\n"
        "#pragma once\n"
        "\n"
        "#include <QString>\n"
        "#include <QStringList>\n"
        "#include <QtGlobal>\n"
        "#include <array>\n"
        "#include <string_view>\n"
        "\n"
        "namespace l10n {\n"
        "\n"
        "// One row of the table.\n"
        "struct MessageInfo {\n"
        "    std::string_view key;\n"
        "    std::string_view arguments;  // \"name:type,...\" as in the table, empty for none\n"
        "    int argumentCount;\n"
        "    bool plural;\n"
        "    bool pending;            // English only so far\n"
        "    bool sameInTraditional;  // zh_TW shows the zh text\n"
        "};\n"
        "\n"
        "// Sorted by key.\n");
    h += QStringLiteral("inline constexpr std::array<MessageInfo, %1> kMessages{{\n")
             .arg(QString::number(messages.size()));
    for (const Message& m : messages) {
        // Key and argument cell need no escaping, since the Reader allows only letters, digits,
        // ":" and "," in them. A row may come out as {"moveFile", "from:text,to:text", 2, false,
        // false, false}.
        h += QStringLiteral("    {\"%1\", \"%2\", %3, %4, %5, %6},\n")
                 .arg(m.key, m.argumentSpec, QString::number(m.arguments.size()),
                      m.plural() ? QStringLiteral("true") : QStringLiteral("false"),
                      m.pending ? QStringLiteral("true") : QStringLiteral("false"),
                      m.sameInTraditional ? QStringLiteral("true") : QStringLiteral("false"));
    }
    h += QStringLiteral(
        "}};\n"
        "\n"
        "}  // namespace l10n\n"
        "\n"
        "// One accessor per message, over the catalogue's text(key), text(key, args)\n"
        "// and plural(key, count). Numbers become plain decimal digits.\n"
        "template <class Catalogue>\n"
        "class AppMessages {\n"
        "public:\n");
    for (const Message& m : messages) {
        // The cell as written: escapes stay escapes, so the line cannot run on.
        h += QStringLiteral("    // \"") + m.englishCell + QLatin1Char('"') +
             (m.pending ? QStringLiteral(" (pending)") : QString()) + QLatin1Char('\n');
        // Parameters are the declaration and values the list handed to text(). Both follow the
        // order of m.arguments, the same order that numbered %1 and %2 in readText, so each value
        // meets its own placeholder.
        QStringList parameters;
        QStringList values;
        for (const Argument& a : m.arguments) {
            switch (a.type) {
                case ArgumentType::text:
                    parameters << QStringLiteral("const QString& ") + a.name;
                    values << a.name;
                    break;
                case ArgumentType::number:
                    parameters << QStringLiteral("qint64 ") + a.name;
                    values << QStringLiteral("QString::number(") + a.name + QLatin1Char(')');
                    break;
                // Adds no value, because the call below passes the count to plural() directly and
                // not in a list.
                case ArgumentType::plural:
                    parameters << QStringLiteral("int ") + a.name;
                    break;
            }
        }
        // For key moveFile with "from:text,count:number" this gives text("moveFile", {from,
        // QString::number(count)}). For key filesLeft with "count:plural" it gives
        // plural("filesLeft", count).
        const QString call =
            m.plural() ? QStringLiteral("plural(\"%1\", %2)").arg(m.key, m.arguments.first().name)
            : m.arguments.isEmpty() ? QStringLiteral("text(\"%1\")").arg(m.key)
                                    : QStringLiteral("text(\"%1\", {%2})")
                                          .arg(m.key, values.join(QStringLiteral(", ")));
        h += QStringLiteral("    QString %1(%2) const { return catalogue().%3; }\n")
                 .arg(m.key, parameters.join(QStringLiteral(", ")), call);
    }
    // The class is meant as a base of the catalogue itself: catalogue() casts this to the derived
    // type, which holds only if Catalogue derives from AppMessages<Catalogue>. The protected
    // constructor and destructor keep it from being created or deleted on its own.
    h += QStringLiteral(
        "\n"
        "protected:\n"
        "    AppMessages() = default;\n"
        "    ~AppMessages() = default;\n"
        "\n"
        "private:\n"
        "    const Catalogue& catalogue() const { return static_cast<const Catalogue&>(*this); }\n"
        "};\n");
    return h.toUtf8();
}

// Returns true both when the file was written and when it already had this content. In the second
// case its time stamp stays, which spares the build a recompile. A missing file fails to open and
// is simply written. Both files are opened without text translation, so the comparison is byte for
// byte.
bool writeIfChanged(const QString& path, const QByteArray& content) {
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return true;
    existing.close();
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(content) != content.size()) {
        std::fprintf(stderr, "zirv_l10n_gen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

// Exits with 2 for a wrong call, 1 for a faulty table or a failed write, and 0 when all went well.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("usage: zirv_l10n_gen <messages.tsv> <output folder>\n", stderr);
        return 2;
    }
    // The whole table is read and checked before the output folder is touched, so a faulty table
    // leaves earlier output as it was.
    std::optional<QList<Message>> messages = Reader(args[1]).read();
    if (!messages)
        return 1;
    const QDir out(args[2]);
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "zirv_l10n_gen: cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    // The call stands to the left of && ok on purpose. The other way round, the first failure
    // would short-circuit the rest, and the remaining files would be neither written nor reported.
    bool ok = true;
    for (qsizetype i = 0; i < languages().size(); ++i)
        ok = writeIfChanged(out.filePath(QStringLiteral("zirv_%1.ts").arg(languages()[i].code)),
                            linguistFile(*messages, i)) &&
             ok;
    ok = writeIfChanged(out.filePath(QStringLiteral("app_messages.h")),
                        accessorsHeader(*messages)) &&
         ok;
    // Leaving here keeps the old stamp, so a failed run does not look finished to the build.
    if (!ok)
        return 1;
    // Always touched: the build's record that the table was read.
    QFile stamp(out.filePath(QStringLiteral("messages.stamp")));
    if (!stamp.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "zirv_l10n_gen: cannot write %s\n", qPrintable(stamp.fileName()));
        return 1;
    }
    stamp.write(QByteArray::number(messages->size()) + '\n');
    return 0;
}
