#pragma once

#include <QtTest>

// The three moments a packaging type an operation names can go, as a table's rows: columns
// "avant" (removed before the operation) and "pendant" (removed on another workstation while
// it runs), the type still there in the first row.
inline void lignesTypeSupprime() {
    QTest::addColumn<bool>("avant");
    QTest::addColumn<bool>("pendant");
    QTest::newRow("type still there") << false << false;
    QTest::newRow("type removed since") << true << false;
    QTest::newRow("type removed meanwhile") << false << true;
}
