// Precompiled once per build for the test programs of the plain C++ folders.
#pragma once
#include "std_pch.h"

#include <gtest/gtest.h>
