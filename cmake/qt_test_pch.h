// Precompiled once per build for the window test programs.
#pragma once
#include "qt_pch.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// QVERIFY and QCOMPARE, and the QTRY_ forms built on them, report to a
// QTestLib run, which these GoogleTest programs are not: a failed one
// returns from the test unseen, and the test passes. A test waits with
// QTest::qWaitFor inside EXPECT_TRUE or ASSERT_TRUE instead.
#undef QVERIFY
#undef QCOMPARE
#define QVERIFY(...) static_assert(false, "QVERIFY in a GoogleTest test: use EXPECT_TRUE/ASSERT_TRUE (QTest::qWaitFor)")
#define QCOMPARE(...) static_assert(false, "QCOMPARE in a GoogleTest test: use EXPECT_EQ/ASSERT_EQ (QTest::qWaitFor)")
