/*
 * Fills a MediaItemListModel twice under an attached RowCrossFade and checks whether `switched`
 * fires, which key results and, after a fade, which items the previous list still holds. The key
 * is the item ids joined by commas, so a new order changes it and a new name does not. Each test
 * fills the model before setModel and creates its spies after it, so that only the second setItems
 * is counted.
 */
#include <QSignalSpy>
#include <QTest>

#include "features/home/row_cross_fade.h"
#include "support/test_main.h"

namespace {

// Without a `name` each item is named after its own id; a given one goes to every item, which lets
// a test change the data while the ids stay.
QList<domain::MediaItem> items(const QStringList& ids, const QString& name = QString()) {
    QList<domain::MediaItem> list;
    for (const QString& id : ids) {
        domain::MediaItem item;
        item.id = id;
        item.name = name.isEmpty() ? id : name;
        list << item;
    }
    return list;
}

}  // namespace

// When a continue-watching or latest row cross-fades from its old list.
class TestRowCrossFade : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fadesWhenTheIdsChange_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("fades");
        QTest::newRow("another item") << QStringList{"a", "b"} << QStringList{"a", "c"} << true;
        QTest::newRow("the same items in another order")
            << QStringList{"a", "b"} << QStringList{"b", "a"} << true;
        QTest::newRow("one more item") << QStringList{"a"} << QStringList{"x", "a"} << true;
        QTest::newRow("the same ids") << QStringList{"a", "b"} << QStringList{"a", "b"} << false;
        // An empty list on either side means no fade although the key changes: from "" to "a"
        // here, from "a" to "" in the next row.
        QTest::newRow("the row appears") << QStringList{} << QStringList{"a"} << false;
        QTest::newRow("the row goes") << QStringList{"a"} << QStringList{} << false;
    }
    void fadesWhenTheIdsChange() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(bool, fades);
        MediaItemListModel model;
        model.setItems(items(before));
        RowCrossFade fade;
        fade.setModel(&model);
        QSignalSpy switched(&fade, &RowCrossFade::switched);
        model.setItems(items(after));
        QCOMPARE(switched.count(), fades ? 1 : 0);
        // The key has to follow the new list in the rows without a fade too.
        QCOMPARE(fade.key(), after.join(QLatin1Char(',')));
        // The old row fades out from the list as it was.
        if (fades)
            QCOMPARE(RowCrossFade::keyOf(fade.previous()->items()), before.join(QLatin1Char(',')));
    }

    void otherDataUnderTheSameIdsRedrawsInPlace() {
        MediaItemListModel model;
        model.setItems(items({"a", "b"}, QStringLiteral("old name")));
        RowCrossFade fade;
        fade.setModel(&model);
        QSignalSpy switched(&fade, &RowCrossFade::switched);
        QSignalSpy keys(&fade, &RowCrossFade::keyChanged);
        // Both lists give the key "a,b", so neither signal may come.
        QVERIFY(model.setItems(items({"a", "b"}, QStringLiteral("new name"))));
        QCOMPARE(switched.count(), 0);
        QCOMPARE(keys.count(), 0);
    }
};

ZIRV_TEST_MAIN(TestRowCrossFade)
#include "tst_row_cross_fade.moc"
