// Precompiled once per build for the window test programs.
#pragma once
#include "qt_pch.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
