#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>

#include "shared/ui/theme_data.h"
#include "support/test_main.h"

// Every character the app draws from its fixed texts has a glyph in the fonts
// it runs with: the theme's families, and what fontconfig falls back to for a
// character they lack, as Qt does when it lays a text out. A missing glyph
// shows as an empty box. The texts: the message catalogue in all five
// languages, the string literals of the QML views, and those of the C++ view
// code (src/features and src/shared), where lines such as the hero's facts are
// put together.
class TestAppGlyphs : public QObject {
    Q_OBJECT

    // Each character outside ASCII, with the first place it was found.
    using Found = QMap<char32_t, QString>;

    static void collect(const QString& text, const QString& where, Found& found) {
        for (const char32_t c : text.toUcs4()) {
            if (c > 0x7F && !found.contains(c))
                found.insert(c, where);
        }
    }

    static QString read(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

    // The literals of a source text: "..." and, in QML, '...'; escapes such as
    // \u2605 decoded. Comments are left out.
    static QStringList literals(const QString& source, bool singleQuotes) {
        static const QRegularExpression comment(QStringLiteral("^\\s*//.*$"),
                                                QRegularExpression::MultilineOption);
        static const QRegularExpression doubleQuoted(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
        static const QRegularExpression singleQuoted(QStringLiteral("'((?:[^'\\\\\\n]|\\\\.)*)'"));
        static const QRegularExpression escape(QStringLiteral("\\\\u([0-9a-fA-F]{4})"));
        QString text = source;
        text.remove(comment);
        QStringList out;
        for (const QRegularExpression* pattern : {&doubleQuoted, &singleQuoted}) {
            if (pattern == &singleQuoted && !singleQuotes)
                continue;
            for (auto m = pattern->globalMatch(text); m.hasNext();) {
                QString literal = m.next().captured(1);
                for (auto e = escape.globalMatch(literal); e.hasNext();) {
                    const auto match = e.next();
                    out << QString(QChar(char16_t(match.captured(1).toUShort(nullptr, 16))));
                }
                out << literal;
            }
        }
        return out;
    }

    static Found catalogueCharacters() {
        Found found;
        const QString table =
            read(QStringLiteral(ZIRV_SOURCE_DIR "/src/core/utils/l10n/messages.tsv"));
        for (const QString& line : table.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList columns = line.split(QLatin1Char('\t'));
            // key, arguments, then en, ja, ko, zh and zh_TW
            for (int i = 2; i < columns.size() && i < 7; ++i)
                collect(columns[i], QStringLiteral("messages.tsv ") + columns[0], found);
        }
        return found;
    }

    static Found viewCharacters() {
        Found found;
        QDirIterator qml(QStringLiteral(ZIRV_SOURCE_DIR "/src"), {QStringLiteral("*.qml")},
                         QDir::Files, QDirIterator::Subdirectories);
        while (qml.hasNext()) {
            const QString path = qml.next();
            for (const QString& literal : literals(read(path), true))
                collect(literal, path, found);
        }
        for (const char* folder : {"/src/features", "/src/shared"}) {
            QDirIterator cpp(QStringLiteral(ZIRV_SOURCE_DIR) + QLatin1String(folder),
                             {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                             QDirIterator::Subdirectories);
            while (cpp.hasNext()) {
                const QString path = cpp.next();
                for (const QString& literal : literals(read(path), false))
                    collect(literal, path, found);
            }
        }
        return found;
    }

    // The characters of `found` that no font of the app draws.
    static QStringList missing(const Found& found) {
        QFont font;
        font.setFamilies(ThemeData().fontFamilies);
        QStringList out;
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            const QString text = QString::fromUcs4(&it.key(), 1);
            QTextLayout layout(text, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            bool drawn = !runs.isEmpty();
            for (const QGlyphRun& run : runs) {
                const QList<quint32> glyphs = run.glyphIndexes();
                drawn = drawn && !glyphs.isEmpty() && !glyphs.contains(0u);
            }
            if (!drawn) {
                out << QStringLiteral("U+%1 (%2) in %3")
                           .arg(uint(it.key()), 4, 16, QLatin1Char('0'))
                           .arg(text, it.value());
            }
        }
        return out;
    }

private Q_SLOTS:
    void theSampleTellsDrawnFromMissing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("Japanese") << QStringLiteral("再生") << true;
        QTest::newRow("Korean") << QStringLiteral("재생") << true;
        QTest::newRow("black star") << QStringLiteral("\u2605") << true;
        // A private-use code point no font of the system has.
        QTest::newRow("private use") << QStringLiteral("\U000F0000") << false;
    }
    // The check itself: fallback fonts count, a character no font has does not.
    void theSampleTellsDrawnFromMissing() {
        QFETCH(QString, text);
        QFETCH(bool, drawn);
        Found found;
        collect(text, QStringLiteral("sample"), found);
        QCOMPARE(missing(found).isEmpty(), drawn);
    }

    void everyCatalogueCharacterHasAGlyph() {
        const Found found = catalogueCharacters();
        QVERIFY(found.size() > 1000);  // the table was read: CJK texts of four languages
        const QStringList lacking = missing(found);
        QVERIFY2(lacking.isEmpty(), qPrintable(lacking.join(QLatin1Char('\n'))));
    }

    void everyCharacterOfTheViewsHasAGlyph() {
        const Found found = viewCharacters();
        QVERIFY(found.contains(U'\u00B7'));  // the facts lines' middle dot: the sources were read
        const QStringList lacking = missing(found);
        QVERIFY2(lacking.isEmpty(), qPrintable(lacking.join(QLatin1Char('\n'))));
    }
};

ZIRV_TEST_GUI_MAIN(TestAppGlyphs)
#include "tst_app_glyphs.moc"
