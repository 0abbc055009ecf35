/*
 * Checks the texts that register the program as a video handler on a Linux desktop: the type
 * lists, the desktop entry and the merged associations. The functions take and return strings, so
 * the tests compare exact text and need no files. Escaping and merging are table-driven, one row
 * per rule.
 */
#include <QRegularExpression>
#include <QTest>

#include "platform/file_association.h"
#include "platform/video_file_types.h"
#include "support/test_main.h"

class TestFileAssociationWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theVideoTypes() {
        QCOMPARE(platform::videoFileTypes().size(), 15);
        // Ten MIME types stand against fifteen file types, and comparing the lists also fixes
        // their order.
        QCOMPARE(platform::videoMimeTypes(),
                 (QStringList{"video/x-matroska", "video/mp4", "video/x-msvideo", "video/mp2t",
                              "video/quicktime", "video/x-ms-wmv", "video/x-flv", "video/webm",
                              "application/vnd.rn-realmedia", "video/mpeg"}));
        QVERIFY(platform::isVideoFileExtension("m2ts"));
        QVERIFY(!platform::isVideoFileExtension("MKV"));  // callers lower-case first
    }

    void theExecIsQuotedOnce_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/opt/zirv/zirv"
                               << "Exec=\"/opt/zirv/zirv\" %f";
        // Escaping happens in two layers: inside the quotes a dollar gets one backslash, then the
        // entry's string rules double it, so $x is written with two. A percent sign is doubled
        // because a single one starts a field code such as %f. The space needs only the quotes.
        QTest::newRow("space, dollar, percent") << "/home/a b/$x/50%/zirv"
                                                << "Exec=\"/home/a b/\\\\$x/50%%/zirv\" %f";
        // By the same two layers a quote gets two backslashes in front, and one backslash becomes
        // four.
        QTest::newRow("quote and backslash") << "/o/\"q\\z"
                                             << "Exec=\"/o/\\\\\"q\\\\\\\\z\" %f";
    }
    void theExecIsQuotedOnce() {
        QFETCH(QString, executable);
        QFETCH(QString, exec);
        const QStringList lines =
            platform::FileAssociationWriter::desktopEntry(executable, {"video/mp4"}).split('\n');
        // Comparing the whole filtered list also fails if a second Exec line appears.
        QCOMPARE(lines.filter(QRegularExpression("^Exec=")), QStringList{exec});
        QVERIFY(lines.contains("MimeType=video/mp4;"));
        QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    }

    void addedAssociationsAreMerged_data() {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("merged");
        QTest::newRow("no file")
            << ""
            << "[Added Associations]\nvideo/mp4=zirv.desktop;\nvideo/webm=zirv.desktop;\n";
        QTest::newRow("other sections stay, no default is set")
            << "[Default Applications]\nvideo/mp4=vlc.desktop\n"
            << "[Default Applications]\nvideo/mp4=vlc.desktop\n\n[Added Associations]\n"
               "video/mp4=zirv.desktop;\nvideo/webm=zirv.desktop;\n";
        // The mp4 line lacks its closing semicolon, so one is put in before our entry. The webm
        // line under the removed associations does not count as present, so a new one is added at
        // the end of the added section, before the blank line.
        QTest::newRow("ours joins other handlers, before the next section")
            << "[Added "
               "Associations]\nvideo/mp4=vlc.desktop;mpv.desktop\ntext/plain=gedit.desktop;\n"
               "\n[Removed Associations]\nvideo/webm=x.desktop;\n"
            << "[Added Associations]\nvideo/mp4=vlc.desktop;mpv.desktop;zirv.desktop;\n"
               "text/plain=gedit.desktop;\nvideo/webm=zirv.desktop;\n"
               "\n[Removed Associations]\nvideo/webm=x.desktop;\n";
        // Merging again must change nothing, not even move our entry behind the other handler.
        QTest::newRow("already there: once")
            << "[Added "
               "Associations]\nvideo/mp4=zirv.desktop;vlc.desktop;\nvideo/webm=zirv.desktop;\n"
            << "[Added "
               "Associations]\nvideo/mp4=zirv.desktop;vlc.desktop;\nvideo/webm=zirv.desktop;\n";
        // The existing webm line keeps its place and the missing mp4 line follows it, so the order
        // here differs from the order of the types passed in.
        QTest::newRow("a last line without its line break")
            << "[Added Associations]\nvideo/webm=a.desktop"
            << "[Added "
               "Associations]\nvideo/webm=a.desktop;zirv.desktop;\nvideo/mp4=zirv.desktop;\n";
    }
    void addedAssociationsAreMerged() {
        QFETCH(QString, existing);
        QFETCH(QString, merged);
        QCOMPARE(platform::FileAssociationWriter::mergeAddedAssociations(
                     existing, "zirv.desktop", {"video/mp4", "video/webm"}),
                 merged);
    }
};

ZIRV_TEST_MAIN(TestFileAssociationWriter)
#include "tst_file_association_writer.moc"
