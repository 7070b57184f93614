/*
 * Minimal Qt Test case that always passes, showing that the test harness builds and runs.
 */
#include <QtTest>
class TestSmoke : public QObject { Q_OBJECT private slots: void ok() { QVERIFY(true); } };
QTEST_MAIN(TestSmoke)
#include "test_smoke.moc"
