// Every test program starts with the board's tables built and its logs in a scratch directory.

#include <gtest/gtest.h>

#include "board/geometry.h"
#include "logs/log_files.h"
#include "support/scratch_directory.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const morvane::scratch_directory logs;
    morvane::log_dir = logs.path();
    morvane::init_tables();
    return RUN_ALL_TESTS();
}
