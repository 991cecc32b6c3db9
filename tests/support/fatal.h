// Death tests of fatal errors: ProgError prints on standard output and exits
// with code 5, while gtest's death tests read standard error.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#define EXPECT_FATAL(statement, regex)                                                                  \
    EXPECT_EXIT(                                                                                        \
        {                                                                                               \
            dup2(2, 1);                                                                                 \
            statement;                                                                                  \
        },                                                                                              \
        ::testing::ExitedWithCode(5), regex)
