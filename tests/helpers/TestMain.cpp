// Entry of every test program. A QCoreApplication-free main: tests that need Qt
// create their own application object through tests/helpers/QtApp.h.
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
