// The allocator: rounding, resizing, the fatal messages with the rounded
// size, and blocks freed by the wrong family.
#include <gtest/gtest.h>

#include <cstring>

#include "core/memory.h"
#include "support/fatal.h"

namespace {

// The budget is reset before and after each test, so a limit set by one test does not carry into
// the next.
class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override { SetMemoryBudget(0); }
    void TearDown() override { SetMemoryBudget(0); }
};

// A requested size and the number of bytes the allocator is expected to charge for it.
struct RoundCase {
    std::size_t request;
    std::size_t taken;
};

TEST_F(MemoryTest, RequestsFrom1024BytesAreRoundedToWholePages)
{
    // Requests below 1024 are charged as asked. From 1024 up, they are rounded up to a multiple of
    // 4096: 1024 becomes 4096, 4097 becomes 8192, and 70000 becomes 73728, which is 18 pages.
    const RoundCase cases[] = {{0, 0},       {1, 1},       {1000, 1000},       {1023, 1023},
                               {1024, 4096}, {4096, 4096}, {4097, 8192},       {5000, 8192},
                               {70000, 73728}, {61441, 65536}, {1u << 20, 1u << 20}};
    for (const RoundCase &c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(RoundedMemorySize(c.request), c.taken);
        // The change in MemoryInUse shows what each call charged. Near and far allocations are
        // both charged the rounded size.
        std::size_t before = MemoryInUse();
        void *near = GetMemory(c.request);
        EXPECT_EQ(MemoryInUse() - before, c.taken);
        void *far = GetFarMemory(c.request);
        EXPECT_EQ(MemoryInUse() - before, 2 * c.taken);
        ASSERT_NE(near, nullptr);
        ASSERT_NE(far, nullptr);
        // The whole rounded block is usable.
        std::memset(near, 0x5A, c.taken);
        std::memset(far, 0xA5, c.taken);
        FreeMemory(near);
        FreeFarMemory(far);
        EXPECT_EQ(MemoryInUse(), before);
    }
}

TEST_F(MemoryTest, ResizeKeepsTheContentsAndTakesTheRoundedSize)
{
    std::size_t before = MemoryInUse();
    auto *p = static_cast<unsigned char *>(GetMemory(1000));
    for (int i = 0; i < 1000; i++)
        p[i] = static_cast<unsigned char>(i * 7);
    // Growing from 1000 to 5000 bytes charges 8192, and the first 1000 bytes must survive the
    // move.
    p = static_cast<unsigned char *>(ResizeMemory(p, 5000));
    EXPECT_EQ(MemoryInUse() - before, 8192u);
    for (int i = 0; i < 1000; i++)
        ASSERT_EQ(p[i], static_cast<unsigned char>(i * 7)) << i;
    // Shrinking to 10 bytes, below 1024, charges exactly 10 and keeps the first 10 bytes.
    p = static_cast<unsigned char *>(ResizeMemory(p, 10));
    EXPECT_EQ(MemoryInUse() - before, 10u);
    for (int i = 0; i < 10; i++)
        ASSERT_EQ(p[i], static_cast<unsigned char>(i * 7)) << i;
    FreeMemory(p);

    // A null block is allocated afresh.
    void *q = ResizeFarMemory(nullptr, 70000);
    EXPECT_EQ(MemoryInUse() - before, 73728u);
    FreeFarMemory(q);
    EXPECT_EQ(MemoryInUse(), before);
}

struct FatalCase {
    const char *name;
    void (*call)();
    const char *message;
};

TEST_F(MemoryTest, ExhaustionWithNothingToSwapIsFatalWithTheRoundedSize)
{
    // Each case runs with a budget of in-use plus 500 bytes. The messages give the rounded size:
    // 5000 reports 8192, 600 stays 600, and 70000 reports 73728 with "far". The resize cases take
    // 100 bytes first, then raise the budget to in-use plus 1000, so the rounded 8192 request
    // fails as a reallocation.
    const FatalCase cases[] = {
        {"near", [] { GetMemory(5000); }, "out of memory \\(cannot allocate 8192 bytes\\)"},
        {"near small", [] { GetMemory(600); }, "out of memory \\(cannot allocate 600 bytes\\)"},
        {"far", [] { GetFarMemory(70000); }, "out of memory \\(cannot allocate 73728 far bytes\\)"},
        {"near resize",
         [] {
             void *p = GetMemory(100);
             SetMemoryBudget(MemoryInUse() + 1000);
             ResizeMemory(p, 5000);
         },
         "out of memory \\(cannot reallocate 8192 bytes\\)"},
        {"far resize",
         [] {
             void *p = GetFarMemory(100);
             SetMemoryBudget(MemoryInUse() + 1000);
             ResizeFarMemory(p, 4097);
         },
         "out of memory \\(cannot reallocate 8192 far bytes\\)"},
    };
    for (const FatalCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FATAL(
            {
                SetMemoryBudget(MemoryInUse() + 500);
                c.call();
            },
            c.message);
    }
}

TEST_F(MemoryTest, BlockFreedByTheOtherFamilyIsABug)
{
    // The block stays reachable from a static, so that the leak checker of
    // the sanitizer build does not fail the child that ends on the error.
    static void *block = nullptr;
    // The comma operator allocates from one family and then frees with the other inside the fatal
    // check; each direction must end on its own BUG message.
    EXPECT_FATAL((block = GetFarMemory(16), FreeMemory(block)), "BUG: FreeMemory called with a block of the other");
    EXPECT_FATAL((block = GetMemory(16), FreeFarMemory(block)), "BUG: FreeFarMemory called with a block of the other");
}

} // namespace
