#include "physics/collision/cGridCollision.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "model_fixture/CollisionBlockWriter.h"
#include "physics/collision/CollisionBlockTestSupport.h"

// A namespace of this file's own, so that unity builds keep its names apart.
namespace nGridCollisionTest {

using namespace nCollisionBlockTest;

struct GridHolder {
    GridHolder() : grid(cGridCollision::create()) {}
    ~GridHolder() { kxDelete(grid); }
    cGridCollision* grid;
};

KxGeomAABB queryBox(const KxAABB& value) {
    KxGeomAABB shape;
    shape.mAABB = value;
    return shape;
}

TEST(GridCollision, SetupGivesCellSizesAndABoxVisitsItsCellsColumnFirst) {
    GridHolder holder;
    cGridCollision& grid = *holder.grid;
    grid.setup(box(0, 0, 0, 10, 5, 20), 5, 4, cGridCollision::ELEMENT_NONE);
    EXPECT_FLOAT_EQ(grid.getCellSize().x, 2.0f);
    EXPECT_FLOAT_EQ(grid.getCellSize().z, 5.0f);
    Visits visits;
    const KxGeomAABB query = queryBox(box(3, 0, 6, 5.5f, 1, 6));
    grid.traverseCell(&query, &visits, &Visits::record, nullptr, 0);
    EXPECT_EQ(visits.cells(), (std::vector<Cell>{{1, 1}, {2, 1}}));
    EXPECT_EQ(visits.calls[0].element, cGridCollision::NO_ELEMENT);
}

TEST(GridCollision, BoxQueriesTouchMissAndCoverTheGrid) {
    GridHolder holder;
    cGridCollision& grid = *holder.grid;
    grid.setup(box(0, 0, 0, 3, 1, 2), 3, 2, cGridCollision::ELEMENT_NONE);
    struct Case {
        KxAABB query;
        std::vector<Cell> cells;
    };
    const Case cases[] = {
        {box(3, 1, 2, 4, 2, 3), {{2, 1}}},                                     // touches the far corner
        {box(0, 1.5f, 0, 3, 2, 2), {}},                                        // misses in y alone
        {box(-9, -9, -9, 9, 9, 9), {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
        {box(-50, 0, 0.5f, 0.5f, 1, 0.6f), {{0, 0}}},                          // reaching far out in x
    };
    for (const Case& c : cases) {
        Visits visits;
        const KxGeomAABB query = queryBox(c.query);
        grid.traverseCell(&query, &visits, &Visits::record, nullptr, 5);
        EXPECT_EQ(visits.cells(), c.cells);
    }
    // The missed query took no stamp: three stamped queries so far.
    EXPECT_EQ(grid.getStamp(5, 0), 3u);
    EXPECT_EQ(grid.getStampDepth(5), 0u);

    Visits first;
    first.answer = 4;
    const KxGeomAABB all = queryBox(box(-9, -9, -9, 9, 9, 9));
    EXPECT_EQ(grid.traverse(&all, &first, &Visits::record, nullptr, 5, true), 4u);
    EXPECT_EQ(first.calls.size(), 1u);
}

TEST(GridCollision, OtherKindsBadSlotsAndDeepNestingFindNothing) {
    GridHolder holder;
    holder.grid->setup(box(0, 0, 0, 2, 1, 2), 2, 2, cGridCollision::ELEMENT_NONE);
    Visits visits;
    KxGeomSphere sphere;
    const KxGeomAABB query = queryBox(box(0, 0, 0, 2, 1, 2));
    EXPECT_EQ(holder.grid->traverseCell(&sphere, &visits, &Visits::record, nullptr, 0), 0u);
    EXPECT_EQ(holder.grid->traverseCell(&query, &visits, &Visits::record, nullptr, 41), 0u);
    EXPECT_TRUE(visits.calls.empty());
}

struct Owned {
    std::vector<u32> elements;
    void* user = nullptr;
    static s32 element(void* owner, void* user, u32 element, const cGridCollision::QueryStamp*) {
        Owned* self = static_cast<Owned*>(owner);
        self->elements.push_back(element);
        self->user = user;
        return s32(element + 1);
    }
};

TEST(GridCollision, ElementTraversalsForwardOwnerAndUserAndStopWhenAsked) {
    nModelFixture::GridBlock block;
    block.bound = {0, 0, 0, 2, 1, 1};
    block.columns = 2;
    block.cells = {{4, 5}, {6}};
    const std::vector<uint8_t> bytes = nModelFixture::gridBlock(block);
    GridHolder holder;
    Input input(bytes);
    ASSERT_TRUE(holder.grid->read(input.bounded));
    const KxGeomAABB all = queryBox(box(-1, 0, 0, 3, 1, 1));
    int tag = 0;
    Owned every;
    EXPECT_EQ(holder.grid->traverseElement(&all, &every, &Owned::element, &tag, 0), u32(5 | 6 | 7));
    EXPECT_EQ(every.elements, (std::vector<u32>{4, 5, 6}));
    EXPECT_EQ(every.user, &tag);
    Owned first;
    EXPECT_EQ(holder.grid->traverseElementAny(&all, &first, &Owned::element, &tag, 0), 5u);
    EXPECT_EQ(first.elements, std::vector<u32>{4});
}

struct Nested {
    cGridCollision* grid;
    std::vector<u32> depths;
    static s32 outer(void* context, u32, u32, u32, void*, const cGridCollision::QueryStamp* stamp) {
        Nested* nested = static_cast<Nested*>(context);
        nested->depths.push_back(stamp->mDepth);
        if (stamp->mDepth == 0) {
            const KxGeomAABB query = queryBox(box(0, 0, 0, 0.5f, 1, 0.5f));
            nested->grid->traverseCell(&query, nested, &outer, nullptr, stamp->mSlot);
        } else {
            // A third level on the slot lies outside the stamp table.
            const KxGeomAABB query = queryBox(box(0, 0, 0, 0.5f, 1, 0.5f));
            EXPECT_EQ(nested->grid->traverseCell(&query, nested, &outer, nullptr, stamp->mSlot), 0u);
        }
        return 0;
    }
};

TEST(GridCollision, NestedTraversalsGetTheirOwnDepthAndStamp) {
    GridHolder holder;
    holder.grid->setup(box(0, 0, 0, 1, 1, 1), 1, 1, cGridCollision::ELEMENT_NONE);
    Nested nested{holder.grid, {}};
    const KxGeomAABB query = queryBox(box(0, 0, 0, 1, 1, 1));
    holder.grid->traverseCell(&query, &nested, &Nested::outer, nullptr, 7);
    EXPECT_EQ(nested.depths, (std::vector<u32>{0, 1}));
    EXPECT_EQ(holder.grid->getStampDepth(7), 0u);
    EXPECT_EQ(holder.grid->getStamp(7, 0), 1u);
    EXPECT_EQ(holder.grid->getStamp(7, 1), 1u);
}

TEST(GridCollision, StoredGridsRoundTripAndPackedSizesFollowTheLayout) {
    for (const nModelFixture::Named& file : nModelFixture::validGridBlocks()) {
        SCOPED_TRACE(file.name);
        GridHolder holder;
        Input input(file.bytes);
        ASSERT_TRUE(holder.grid->read(input.bounded));
        EXPECT_EQ(input.bounded.position(), file.bytes.size());
        EXPECT_EQ(written([&](KxBinaryWriter& w) { holder.grid->write(w, false); }), file.bytes);
    }
    // 2 by 2 cells, u32 elements, 3 of them: 46 + 32 + 4 + 12.
    EXPECT_EQ(nModelFixture::validGridBlocks()[0].bytes.size(), 94u);
}

TEST(GridCollision, ElementsComeBackByCellInBothForms) {
    for (bool packed : {true, false}) {
        nModelFixture::GridBlock block;
        block.bound = {0, 0, 0, 3, 1, 2};
        block.columns = 3;
        block.rows = 2;
        block.packed = packed;
        block.elementType = 1;
        block.cells = {{0}, {}, {1, 2}, {3}, {4, 5, 6}, {}};
        GridHolder holder;
        const std::vector<uint8_t> bytes = nModelFixture::gridBlock(block);
        Input input(bytes);
        ASSERT_TRUE(holder.grid->read(input.bounded));
        Visits visits;
        const KxGeomAABB all = queryBox(box(-1, 0, -1, 9, 1, 9));
        holder.grid->traverseCell(&all, &visits, &Visits::record, nullptr, 0);
        std::vector<u32> elements;
        for (const Visits::Call& call : visits.calls) elements.push_back(call.element);
        // Column outer, row inner: (0,0) (0,1) (1,0) (1,1) (2,0) (2,1).
        EXPECT_EQ(elements, (std::vector<u32>{0, 3, 4, 5, 6, 1, 2}));
        EXPECT_EQ(holder.grid->getElementAt(2, 0, 1), 2u);
        EXPECT_EQ(holder.grid->getElementAt(1, 0, 0), cGridCollision::NO_ELEMENT);
        EXPECT_EQ(holder.grid->getElementAt(3, 0, 0), cGridCollision::NO_ELEMENT);
    }
}

TEST(GridCollision, BrokenStoredGridsAreRefusedAndLeaveTheGridEmpty) {
    for (const nModelFixture::Named& file : nModelFixture::brokenGridBlocks()) {
        SCOPED_TRACE(file.name);
        GridHolder holder;
        Input input(file.bytes);
        EXPECT_FALSE(holder.grid->read(input.bounded));
        EXPECT_EQ(holder.grid->getColumnNum(), 0u);
        EXPECT_EQ(holder.grid->getRowNum(), 0u);
        Visits visits;
        const KxGeomAABB all = queryBox(box(-1e6f, -1e6f, -1e6f, 1e6f, 1e6f, 1e6f));
        holder.grid->traverseCell(&all, &visits, &Visits::record, nullptr, 0);
        EXPECT_TRUE(visits.calls.empty());
    }
}

TEST(GridCollision, PackedArraysGoIntoTheCallersBufferWhenItHasRoom) {
    const std::vector<uint8_t> bytes = nModelFixture::validGridBlocks()[0].bytes;
    alignas(16) uint8_t room[64] = {};
    nCollision::cPlacementBuffer buffer{room, 0, sizeof(room)};
    GridHolder holder;
    {
        Input input(bytes);
        ASSERT_TRUE(holder.grid->read(input.bounded, &buffer));
    }
    EXPECT_TRUE(holder.grid->isExternal());
    EXPECT_EQ(buffer.mOffset, 32u + 12u);  // the table, then the index
    EXPECT_EQ(holder.grid->getElementAt(0, 0, 1), 1u);
    nCollision::cPlacementBuffer small{room, 0, 40};
    Input input(bytes);
    EXPECT_FALSE(holder.grid->read(input.bounded, &small));
    EXPECT_EQ(small.mOffset, 0u);
}

// Random grids and boxes: exactly the cells whose closed rectangles meet the box.
TEST(GridCollision, RandomBoxQueriesVisitExactlyTheTouchedCells) {
    std::mt19937 random(165);
    std::uniform_int_distribution<int> count(1, 9);
    std::uniform_real_distribution<f32> coordinate(-6.0f, 14.0f);
    for (int round = 0; round < 200; ++round) {
        const u16 columns = u16(count(random)), rows = u16(count(random));
        const f32 w = round % 3 == 0 ? 0.5f : 1.0f, d = round % 2 == 0 ? 2.0f : 1.0f;
        GridHolder holder;
        holder.grid->setup(box(-2, 0, 1, -2 + columns * w, 1, 1 + rows * d), columns, rows,
                           cGridCollision::ELEMENT_NONE);
        f32 x[2] = {coordinate(random), coordinate(random)}, z[2] = {coordinate(random), coordinate(random)};
        if (x[0] > x[1]) std::swap(x[0], x[1]);
        if (z[0] > z[1]) std::swap(z[0], z[1]);
        Visits visits;
        const KxGeomAABB query = queryBox(box(x[0], 0, z[0], x[1], 1, z[1]));
        holder.grid->traverseCell(&query, &visits, &Visits::record, nullptr, 0);
        std::vector<Cell> expected;
        for (u32 c = 0; c < columns; ++c) {
            for (u32 r = 0; r < rows; ++r) {
                const f32 cx0 = -2 + c * w, cz0 = 1 + r * d;
                if (cx0 <= x[1] && x[0] <= cx0 + w && cz0 <= z[1] && z[0] <= cz0 + d) expected.push_back({c, r});
            }
        }
        const bool overlaps = x[0] <= -2 + columns * w && -2 <= x[1] && z[0] <= 1 + rows * d && 1 <= z[1];
        EXPECT_EQ(visits.cells(), overlaps ? expected : std::vector<Cell>{}) << "round " << round;
    }
}

}  // namespace nGridCollisionTest
