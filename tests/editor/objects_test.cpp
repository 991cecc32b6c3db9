// The object operations: inserting objects.
#include <gtest/gtest.h>

#include "editor/objects.h"
#include "support/node_levels.h"

using namespace nodetest;

namespace {

TEST(InsertObjectTest, VertexRoundsDownToMultiplesOf8)
{
    MakeLevel({}, {}, 0);
    InsertObject(KIND_VERTEX, -1, 13, -3);
    InsertObject(KIND_VERTEX, -2, 101, -8);
    ASSERT_EQ(NumVertexes, 2);
    EXPECT_EQ(Vertexes[0].x, 8);
    EXPECT_EQ(Vertexes[0].y, -8);
    EXPECT_EQ(Vertexes[1].x, 96);
    EXPECT_EQ(Vertexes[1].y, -8);
    EXPECT_EQ(MadeMapChanges, 1);
    ClearLevel();
    MadeChanges = MadeMapChanges = 0;
}

} // namespace
