/*
 * Builds a guiless test whose single case passes unconditionally.
 */
#include <QTest>

#include "core/utils/json_read.h"

class TestJsonRead : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placeholder() { QVERIFY(true); }
};

QTEST_GUILESS_MAIN(TestJsonRead)
#include "tst_json_read.moc"
