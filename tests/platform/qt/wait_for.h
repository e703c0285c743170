#pragma once

#include <QTest>

// QTRY_COMPARE and QTRY_VERIFY in our own words: wait, handling events, for
// up to five seconds until the check holds; when it never does, check as
// QCOMPARE and QVERIFY do, so the failure prints what they print. Qt's own
// macros narrow a 64-bit timeout to int in the code that uses them, which
// -Wconversion rejects from Qt 6.8 on.
#define WAIT_COMPARE(actual, expected)                                  \
    do {                                                                \
        if (!QTest::qWaitFor([&] { return (actual) == (expected); })) { \
            QCOMPARE(actual, expected);                                 \
        }                                                               \
    } while (false)

#define WAIT_VERIFY(condition)                               \
    do {                                                     \
        if (!QTest::qWaitFor([&] { return (condition); })) { \
            QVERIFY(condition);                              \
        }                                                    \
    } while (false)
