// gtest entry for test programs that use the shell: COM as a single-threaded
// apartment on the main thread, as the program sets it up.
#include "common/ComPtr.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TComApartment Com;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
