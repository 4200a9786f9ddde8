/*
 * Shows that the test program starts and finds its own folder.
 */
#include <gtest/gtest.h>
#include "test_support.h"
TEST(Smoke, Runs) { EXPECT_FALSE(tandu::test::ExeDir().empty()); }
