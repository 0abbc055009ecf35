/*
 * Reads the project's C++ files as text and fails when their include lines break the layering. The
 * layer table is parsed into ranked folders, a path is matched to its folder, and check() places
 * both ends of each quoted include and compares their ranks. One test runs it over the real tree,
 * another over small trees in a temporary folder with a copy of the same table, so the checker is
 * tested as well. Two further tests walk the tree themselves: one limits who may include certain
 * headers, the other looks for files that no target lists.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "support/test_main.h"

// The include rules of cmake/layers.txt, checked over the #include "…" lines of
// src/ and tests/: a source file may include its own folder, the folders before
// it in its layer and every lower layer; a test (tests/<folder> mirrors
// src/<folder>) may include its own layer and the lower ones; features never
// include one another.
namespace {

// One listed folder with its rank. A smaller layerIndex is a lower layer; order means something
// only between folders of the same layerIndex.
struct Folder {
    QString path;  // below src/; "features/*" stands for each feature folder
    QString layer;
    int layerIndex = 0;
    int order = 0;  // place within the layer
};

// Where a file stands in the table. The feature stays empty for a folder listed by its plain path,
// and check() relies on that to apply the rule between features only where both sides have one.
struct Place {
    Folder folder;
    QString feature;  // the feature folder ("features/home") for the features layer
};

// The rows of the table in file order, lowest layer first, so moving a row changes what is
// allowed. It is filled once by read() and only queried afterwards.
class LayerTable {
public:
    // A malformed row or a missing file is reported by check() as a violation.
    static LayerTable read(const QString& file) {
        LayerTable table;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            // The table stays empty here, so check() reports this line and then also every source
            // file it finds below src/, since none of them has a place.
            table._errors << QStringLiteral("cannot read ") + file;
            return table;
        }
        int layerIndex = 0;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            // The line is trimmed already, so no empty cell can come first and shift the columns.
            const QStringList cells = line.split(QRegularExpression(QStringLiteral("\\s+")));
            // A row needs a layer name, a second cell that is not used here, and at least one
            // folder.
            if (cells.size() < 3) {
                table._errors << QStringLiteral("malformed row: ") + line;
                continue;
            }
            // Folders start at the third cell, and their position gives the order. If the first
            // row were "base x core/logging core/utils", both folders would get layerIndex 0, with
            // order 0 for core/logging and 1 for core/utils.
            for (int i = 2; i < cells.size(); ++i)
                table._folders.append({cells[i], cells[0], layerIndex, i - 2});
            // Reached only for a well-formed row, so comments, blank lines and malformed rows take
            // no index.
            ++layerIndex;
        }
        return table;
    }

    const QStringList& errors() const { return _errors; }

    // The folder a path below src/ belongs to: the longest listed folder around it.
    std::optional<Place> place(const QString& path) const {
        std::optional<Place> best;
        // Below every possible length, so the first match is taken and later ones must be longer.
        // Of two equal entries the first one stays.
        qsizetype bestLength = -1;
        for (const Folder& folder : _folders) {
            if (folder.path.endsWith(QStringLiteral("/*"))) {
                // Only the star is cut off. The slash that stays keeps a sibling folder whose name
                // merely begins with "features" from matching.
                const QString parent = folder.path.chopped(1);  // "features/"
                if (!path.startsWith(parent))
                    continue;
                // Finds the end of the feature's name. In "features/home/a.cpp" the search starts
                // at 9 and finds the slash at 13, so the first 13 characters, "features/home",
                // become the feature.
                const qsizetype slash = path.indexOf(QLatin1Char('/'), parent.size());
                if (slash < 0)
                    continue;  // a file directly in features/ belongs to no feature
                // The length that counts is that of "features/", not of the feature found, so a
                // feature folder listed by its own path would win over the star.
                if (parent.size() > bestLength) {
                    best = Place{folder, path.left(slash)};
                    bestLength = parent.size();
                }
            } else if (path == folder.path || path.startsWith(folder.path + QLatin1Char('/'))) {
                // For "core/api/models/m.cpp" both core/api (8 characters) and core/api/models
                // (15) match, and the longer one wins whatever their order in the table. The slash
                // added in the condition keeps core/api from matching a folder such as core/apix.
                if (folder.path.size() > bestLength) {
                    best = Place{folder, QString()};
                    bestLength = folder.path.size();
                }
            }
        }
        return best;
    }

private:
    QList<Folder> _folders;
    QStringList _errors;
};

// Matches quoted includes only, so <QString> and the like are passed over; the capture is the name
// between the quotes. The expression is static because it is run on every line of the tree and
// need be built only once.
const QRegularExpression& includeLine() {
    static const QRegularExpression re(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    return re;
}

QString describe(const Place& p) {
    return (p.feature.isEmpty() ? p.folder.path : p.feature) + QStringLiteral(" (") +
           p.folder.layer + QLatin1Char(')');
}

// Every include that breaks the rules under root, one line each
// ("src/core/logging/a.cpp:3: core/logging (base) includes core/utils/b.h (base)").
QStringList check(const QString& root) {
    const LayerTable table = LayerTable::read(root + QStringLiteral("/cmake/layers.txt"));
    // Errors of the table come first in the result, so a broken table fails the tests just as a
    // forbidden include does.
    QStringList found = table.errors();
    const QDir src(root + QStringLiteral("/src"));

    for (const QString& top : {QStringLiteral("src"), QStringLiteral("tests")}) {
        const bool isTest = top == QLatin1String("tests");
        const QDir base(root + QLatin1Char('/') + top);
        QDirIterator it(base.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // Relative to src/ or to tests/, whichever is being walked. This is how a test gets
            // its place: tests/core/cache/tst_a.cpp becomes core/cache/tst_a.cpp and is looked up
            // like a source file of core/cache.
            const QString relative = base.relativeFilePath(file);
            const std::optional<Place> self = table.place(relative);
            if (!self) {
                // Tests outside the mirrored folders (support, stack checks) use any layer.
                if (!isTest)
                    found << top + QLatin1Char('/') + relative +
                                 QStringLiteral(": in no layer of cmake/layers.txt");
                continue;
            }
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            int number = 0;
            while (!f.atEnd()) {
                const QString line = QString::fromUtf8(f.readLine());
                // Counted before any line is skipped, so the number is the one an editor shows,
                // starting at 1.
                ++number;
                const QRegularExpressionMatch m = includeLine().match(line);
                if (!m.hasMatch())
                    continue;
                const QString name = m.captured(1);
                // Resolved as the compiler does: beside the file first, then from src/.
                QString target = QFileInfo(file).dir().filePath(name);
                if (!QFileInfo::exists(target))
                    target = src.filePath(name);
                if (!QFileInfo::exists(target))
                    continue;  // generated (moc) or test support
                // Expresses the target from src/ however it was found, so "../utils/u.h" in
                // src/core/logging ends up as core/utils/u.h once cleaned and can be placed like
                // any other path.
                const QString targetRelative =
                    src.relativeFilePath(QFileInfo(target).absoluteFilePath());
                // Here fall the headers a test includes from beside itself in tests/, which have
                // no layer to compare.
                if (targetRelative.startsWith(QStringLiteral("..")))
                    continue;  // not below src/
                const std::optional<Place> other = table.place(QDir::cleanPath(targetRelative));
                if (!other)
                    continue;  // reported for that file itself
                const Folder& a = self->folder;
                const Folder& b = other->folder;
                // A lower layer is always allowed. Within one layer a source file may reach only
                // folders at its own place or before it: with core/logging at 0 and core/utils at
                // 1, utils may include logging, but not the reverse. For a test the order within
                // the layer does not count.
                bool allowed = b.layerIndex < a.layerIndex ||
                               (b.layerIndex == a.layerIndex && (isTest || b.order <= a.order));
                if (allowed && !self->feature.isEmpty() && !other->feature.isEmpty() &&
                    self->feature != other->feature)
                    allowed = false;
                if (!allowed)
                    found << top + QLatin1Char('/') + relative + QLatin1Char(':') +
                                 QString::number(number) + QStringLiteral(": ") + describe(*self) +
                                 QStringLiteral(" includes ") + name + QLatin1Char(' ') +
                                 QLatin1Char('(') + b.layer + QLatin1Char(')');
            }
        }
    }
    return found;
}

// QFile does not create folders, so the path is made first. The file is closed when the helper
// returns, so the text is on disk before check() reads it.
void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(text);
}

}  // namespace

class TestLayering : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theTreeKeepsItsLayers() {
        const QStringList found = check(QStringLiteral(ZIRV_SOURCE_DIR));
        // All findings go into one message, so a single run shows every include to be put right.
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // The models' reading and writing steps are theirs alone, and the parser's
    // own headers reach only the files that read (a header that included them
    // would compile the parser into every file that includes it).
    void theParserStaysWithTheReaders() {
        // The header is compared with the include as it is written; the allowed entries are
        // prefixes of paths that start at the project's root.
        struct Private {
            QString header;
            QStringList allowedIn;  // folders below src/ and tests/, and single headers
        };
        // The slash at the end keeps the prefix from matching a neighbouring folder with a longer
        // name.
        const QStringList models = {QStringLiteral("src/core/api/models/"),
                                    QStringLiteral("tests/core/api/models/")};
        const QList<Private> rules = {
            {QStringLiteral("core/api/models/model_json.h"), models},
            {QStringLiteral("core/api/models/model_json_write.h"), models},
            {QStringLiteral("core/api/models/playback_readers.h"), models},
        };
        // These are kept out of headers only; a .cpp file may include them from anywhere as far as
        // this test goes.
        const QStringList parserHeaders = {QStringLiteral("core/utils/json_dom.h"),
                                           QStringLiteral("core/utils/json_key_table.h"),
                                           QStringLiteral("core/utils/json_parse.h")};
        // The readers' private headers, which their own .cpp files include.
        const QStringList readerHeaders = {QStringLiteral("src/core/utils/json_key_table.h"),
                                           QStringLiteral("src/core/utils/json_parse.h"),
                                           QStringLiteral("src/core/api/models/model_json.h"),
                                           QStringLiteral("src/core/api/models/playback_readers.h"),
                                           QStringLiteral("src/core/domain/domain_json.h"),
                                           QStringLiteral("tests/support/json_doc.h")};
        QStringList found;
        const QDir root(QStringLiteral(ZIRV_SOURCE_DIR));
        for (const QString& top : {QStringLiteral("src"), QStringLiteral("tests")}) {
            QDirIterator it(root.filePath(top), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                // Unlike in check(), the path keeps its src/ or tests/ in front, because the lists
                // above are written that way.
                const QString file = root.relativeFilePath(it.next());
                QFile f(root.filePath(file));
                if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
                    continue;
                int number = 0;
                while (!f.atEnd()) {
                    const QString line = QString::fromUtf8(f.readLine());
                    ++number;
                    const QRegularExpressionMatch m = includeLine().match(line);
                    if (!m.hasMatch())
                        continue;
                    const QString name = m.captured(1);
                    const QString where = file + QLatin1Char(':') + QString::number(number) +
                                          QStringLiteral(" includes ") + name;
                    for (const Private& rule : rules) {
                        // Nothing is resolved to a file here: the text between the quotes has to
                        // equal the rule's path.
                        if (name != rule.header)
                            continue;
                        bool allowed = false;
                        // One matching prefix is enough.
                        for (const QString& folder : rule.allowedIn)
                            allowed = allowed || file.startsWith(folder);
                        if (!allowed)
                            found << where;
                    }
                    // Reports a header that pulls in the parser unless it is on the list or is
                    // itself one of the json_ files in src/core/utils. For instance
                    // src/core/domain/domain_json.h passes by the list, while a .cpp file never
                    // gets past the first condition.
                    if (file.endsWith(QLatin1String(".h")) && parserHeaders.contains(name) &&
                        !readerHeaders.contains(file) &&
                        !file.startsWith(QLatin1String("src/core/utils/json_")))
                        found << where;
                }
            }
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // Every source file of src/ and tests/ is built by some target: sources are
    // listed, not globbed, so a file nobody listed would silently drop out.
    void everySourceFileIsListed() {
        QFile list(QStringLiteral(ZIRV_SOURCE_LIST));
        QVERIFY2(list.open(QIODevice::ReadOnly | QIODevice::Text), ZIRV_SOURCE_LIST);
        QSet<QString> listed;
        while (!list.atEnd()) {
            // "<target's source folder>\t<source>;<source>;…"
            const QStringList cells =
                QString::fromUtf8(list.readLine()).trimmed().split(QLatin1Char('\t'));
            // Skips blank lines and also targets without sources: trimming removes the tab at the
            // end of such a row, which leaves a single cell.
            if (cells.size() != 2)
                continue;
            // Sources are taken relative to their target's folder, while absolute ones stay as
            // they are. Both these paths and those found on disk go through cleanPath, so that one
            // file has one spelling in the set.
            const QDir dir(cells[0]);
            for (const QString& source : cells[1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
                listed.insert(QDir::cleanPath(dir.absoluteFilePath(source)));
        }
        // Works in one direction: files on disk that the list lacks. A listed file that does not
        // exist is not reported here.
        QStringList missing;
        for (const QString& top : {QStringLiteral("src"), QStringLiteral("tests")}) {
            QDirIterator it(QStringLiteral(ZIRV_SOURCE_DIR "/") + top,
                            {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = QDir::cleanPath(it.next());
                if (!listed.contains(file))
                    missing << file;
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in any CMakeLists.txt:\n") +
                                               missing.join(QLatin1Char('\n'))));
    }

    // Small trees over the real table: which includes are refused.
    void anIncludeUpTheLayersIsFound_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("violation");  // empty: none

        // Both folders are in the same layer, so only their order within it can refuse this. The
        // next row is the reverse direction and must pass.
        QTest::newRow("logging includes utils above it")
            << "src/core/logging/a.cpp" << QByteArray("#include \"core/utils/u.h\"\n")
            << "src/core/logging/a.cpp:1: core/logging (base) includes core/utils/u.h (base)";
        QTest::newRow("utils includes logging below it")
            << "src/core/utils/b.cpp" << QByteArray("#include \"core/logging/l.h\"\n") << "";
        // The include stands on the second line, so the row also checks that the skipped <QString>
        // line is counted.
        QTest::newRow("core includes a feature")
            << "src/core/api/a.cpp"
            << QByteArray("#include <QString>\n#include \"features/home/h.h\"\n")
            << "src/core/api/a.cpp:2: core/api (api) includes features/home/h.h (features)";
        QTest::newRow("a feature includes another")
            << "src/features/home/a.cpp" << QByteArray("#include \"features/detail/d.h\"\n")
            << "src/features/home/a.cpp:1: features/home (features) includes features/detail/d.h "
               "(features)";
        QTest::newRow("a feature includes its own, shared and core")
            << "src/features/home/a.cpp"
            << QByteArray(
                   "#include \"features/home/h.h\"\n#include \"shared/widgets/w.h\"\n"
                   "#include \"core/api/e.h\"\n")
            << "";
        // Needs the longest match: placed as plain core/api, the file would be including its own
        // folder and nothing would be found.
        QTest::newRow("models before the client in one layer")
            << "src/core/api/models/m.cpp" << QByteArray("#include \"core/api/e.h\"\n")
            << "src/core/api/models/m.cpp:1: core/api/models (api) includes core/api/e.h (api)";
        // The message keeps the include as written, while the decision rests on the file it leads
        // to.
        QTest::newRow("an include beside the file")
            << "src/core/logging/a.cpp" << QByteArray("#include \"../utils/u.h\"\n")
            << "src/core/logging/a.cpp:1: core/logging (base) includes ../utils/u.h (base)";
        QTest::newRow("a test of a lower layer")
            << "tests/core/cache/tst_a.cpp" << QByteArray("#include \"core/providers/p.h\"\n")
            << "tests/core/cache/tst_a.cpp:1: core/cache (cache) includes core/providers/p.h "
               "(providers)";
        // The same include as in the first row, allowed this time because the order within a layer
        // does not bind tests.
        QTest::newRow("a test within its layer")
            << "tests/core/logging/tst_a.cpp" << QByteArray("#include \"core/utils/u.h\"\n") << "";
        // The finding carries no line number, because it comes from the file's own place before
        // any line is read.
        QTest::newRow("a folder of no layer")
            << "src/core/elsewhere/a.cpp" << QByteArray("\n")
            << "src/core/elsewhere/a.cpp: in no layer of cmake/layers.txt";
    }

    void anIncludeUpTheLayersIsFound() {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(QString, violation);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("cmake"))));
        // The real table is copied, so a change to cmake/layers.txt can require changes to the
        // rows above. The cmake folder has to be made first, as copying does not create it.
        QVERIFY(QFile::copy(QStringLiteral(ZIRV_SOURCE_DIR "/cmake/layers.txt"),
                            root.filePath(QStringLiteral("cmake/layers.txt"))));
        // The headers must exist, since check() skips an include whose target it cannot find. They
        // include nothing and should stay in listed folders, or they would add findings of their
        // own to every row.
        for (const char* header :
             {"src/core/utils/u.h", "src/core/logging/l.h", "src/features/home/h.h",
              "src/features/detail/d.h", "src/shared/widgets/w.h", "src/core/api/e.h",
              "src/core/providers/p.h"})
            write(root.filePath(QString::fromLatin1(header)), "#pragma once\n");
        write(root.filePath(file), text);

        const QStringList found = check(root.path());
        // Either nothing may be found or exactly the one expected line; comparing the whole list
        // makes an additional finding fail too.
        if (violation.isEmpty())
            QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        else
            QCOMPARE(found, QStringList{violation});
    }
};

ZIRV_TEST_MAIN(TestLayering)
#include "tst_layering.moc"
