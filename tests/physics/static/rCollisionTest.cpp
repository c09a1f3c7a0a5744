// The "sbc" collision mesh against files of the fixture writer: what loads
// and what is refused, and the tree and grid queries over the parts and
// their leaves against a brute-force scan of the leaf boxes.
#include "physics/collision/rCollision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "geometry/contact/KxRayYTests.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomLinear.h"
#include "geometry/shape/KxGeomPacked.h"
#include "geometry/shape/KxGeomSphere.h"
#include "model_fixture/CollisionBlockWriter.h"
#include "model_fixture/CollisionWriter.h"
#include "physics/collision/CollisionBlockTestSupport.h"

namespace nCollisionMeshTest {

using nCollisionBlockTest::Input;
using nModelFixture::SbcMesh;

bool readSbc(rCollision& resource, const std::vector<uint8_t>& bytes) {
    Input input(bytes);
    return resource.read(input.bounded);
}

const std::vector<uint8_t>& fileNamed(const std::vector<nModelFixture::Named>& files, const std::string& name) {
    static const std::vector<uint8_t> none;
    for (const nModelFixture::Named& file : files) {
        if (file.name == name) return file.bytes;
    }
    ADD_FAILURE() << "no fixture " << name;
    return none;
}

bool isEmpty(const rCollision& resource) {
    return !resource.isLoaded() && resource.getPartNum() == 0 && resource.getLeafNum() == 0 &&
           resource.getTopTree() == nullptr && resource.getTopGrid() == nullptr;
}

KxAABB boxOf(f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1) { return {{x0, y0, z0, 0}, {x1, y1, z1, 0}}; }

// A leaf's box from its triangles, as the writer made it.
KxAABB leafBox(const rCollision& mesh, u32 part, u32 leaf) {
    const rCollision::cPart& p = *mesh.getPart(part);
    const rCollision::cLeaf& l = *mesh.getPartLeaf(part, leaf);
    KxAABB box = boxOf(1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f);
    for (u16 t : l.mTriangle) {
        if (t == rCollision::NO_TRIANGLE) continue;
        for (u16 v : mesh.getTriangle(p.mFirstTriangle + t)->mVertex) {
            const rCollision::cVertex& c = *mesh.getVertex(p.mFirstVertex + v);
            box.minpos = {std::min(box.minpos.x, c.x), std::min(box.minpos.y, c.y), std::min(box.minpos.z, c.z), 0};
            box.maxpos = {std::max(box.maxpos.x, c.x), std::max(box.maxpos.y, c.y), std::max(box.maxpos.z, c.z), 0};
        }
    }
    return box;
}

using LeafSet = std::set<std::pair<u32, u32>>;

// What a whole-mesh query reports: (part, leaf) pairs through the top
// structure and a nested part walk on the same slot.
struct MeshWalk {
    const rCollision* mpMesh;
    const KxGeometry* mpShape;
    u32 mSlot;
    LeafSet mLeaves;
    u32 mPart = 0;
    s32 mAnswer = 0;

    // Grids list the elements of the cells a shape covers; like the query
    // callbacks, a grid's element is kept only when its box meets the shape.
    static s32 onLeaf(void* context, void*, u32 leaf, const cGridCollision::QueryStamp* stamp) {
        MeshWalk* walk = static_cast<MeshWalk*>(context);
        if (stamp != nullptr && !walk->mpShape->isHitAABB(leafBox(*walk->mpMesh, walk->mPart, leaf))) return 0;
        walk->mLeaves.insert({walk->mPart, leaf});
        return walk->mAnswer;
    }
    static s32 onPart(void* context, void*, u32 part, const cGridCollision::QueryStamp*) {
        MeshWalk* walk = static_cast<MeshWalk*>(context);
        walk->mPart = part;
        return s32(walk->mpMesh->traversePart(part, walk->mpShape, walk, &onLeaf, nullptr, walk->mSlot));
    }
    LeafSet run() {
        mpMesh->traverse(mpShape, this, &onPart, nullptr, mSlot);
        return mLeaves;
    }
};

LeafSet bruteForce(const rCollision& mesh, const KxGeometry& shape) {
    LeafSet out;
    for (u32 p = 0; p < mesh.getPartNum(); ++p) {
        for (u32 n = 0; n < mesh.getPartLeafNum(p); ++n) {
            if (shape.isHitAABB(leafBox(mesh, p, n))) out.insert({p, n});
        }
    }
    return out;
}

KxGeomAABB* makeBox(const KxAABB& box) {
    KxGeomAABB* shape = kxNew<KxGeomAABB>();
    shape->mAABB = box;
    return shape;
}

KxGeomLineSegment* makeSegment(KxVector3 p0, KxVector3 p1) {
    KxGeomLineSegment* shape = kxNew<KxGeomLineSegment>();
    shape->mLineSegment = {p0, p1};
    return shape;
}

KxGeomRayY* makeRayY(f32 x, f32 y, f32 z, f32 dir) {
    KxGeomRayY* shape = kxNew<KxGeomRayY>();
    shape->mRayY = {{x, y, z}, dir};
    return shape;
}

// ---- Loader ----

TEST(CollisionMeshLoader, EveryWriterFileLoadsAndEveryBrokenOneLeavesTheResourceEmpty) {
    for (const nModelFixture::Named& file : nModelFixture::validSbcFiles()) {
        rCollision mesh;
        EXPECT_TRUE(readSbc(mesh, file.bytes)) << file.name;
        EXPECT_TRUE(mesh.isLoaded()) << file.name;
        EXPECT_EQ(mesh.getAttr(), rCollision::ATTR);
    }
    for (const nModelFixture::Named& file : nModelFixture::brokenSbcFiles()) {
        rCollision mesh;
        EXPECT_FALSE(readSbc(mesh, file.bytes)) << file.name;
        EXPECT_TRUE(isEmpty(mesh)) << file.name;
    }
}

TEST(CollisionMeshLoader, VersionsOfOneDayLoadAndTheMagicsFourthByteIsFree) {
    struct Case {
        u32 version;
        u8 byte3;
        bool loads;
    };
    const Case cases[] = {{2015021600, 0, true},   {2015021699, 0xFF, true}, {2015021650, 'X', true},
                          {2015021599, 0, false},  {2015021700, 0, false}};
    for (const Case& c : cases) {
        SbcMesh floor = nModelFixture::sbcFloorGrid(2);
        floor.version = c.version;
        floor.magicByte3 = c.byte3;
        rCollision mesh;
        EXPECT_EQ(readSbc(mesh, nModelFixture::sbcFile(floor)), c.loads) << c.version;
        EXPECT_EQ(mesh.isLoaded(), c.loads) << c.version;
        if (c.loads) {
            EXPECT_EQ(mesh.getVersion(), c.version);
        }
    }
}

TEST(CollisionMeshLoader, HeaderRecordsAndPartsReadAsWritten) {
    SbcMesh room = nModelFixture::sbcBoxRoom();
    room.keptValues[2] = 0xABCD;
    nModelFixture::SbcLayout layout;
    rCollision mesh;
    ASSERT_TRUE(readSbc(mesh, nModelFixture::sbcFile(room, &layout)));
    EXPECT_EQ(mesh.getMagic() & rCollision::MAGIC_MASK, rCollision::MAGIC);
    EXPECT_EQ(mesh.getPartNum(), 6u);
    EXPECT_EQ(mesh.getTriangleNum(), 12u);
    EXPECT_EQ(mesh.getVertexNum(), 24u);  // four corners per wall
    EXPECT_EQ(mesh.getLeafNum(), 6u);     // one quad leaf per wall
    EXPECT_EQ(layout.pairedLeafNum, 6u);
    EXPECT_EQ(mesh.getKeptValues()[2], 0xABCDu);
    EXPECT_EQ(mesh.getAABB().maxpos.y, 4.0f);
    EXPECT_EQ(mesh.getAABB().maxpos.w, 0.0f);
    EXPECT_EQ(mesh.getAttribute(1)->mAttribute, 2u);
    for (u32 p = 0; p < 6; ++p) {
        EXPECT_EQ(mesh.getPart(p)->getId(), s32(p));
        EXPECT_NE(mesh.getPart(p)->mpTree, nullptr);
        // Both triangles of the wall, and the second's corner off the shared edge.
        const rCollision::cLeaf& leaf = *mesh.getPartLeaf(p, 0);
        EXPECT_EQ(leaf.mTriangle[0], 0);
        EXPECT_EQ(leaf.mTriangle[1], 1);
        EXPECT_LT(leaf.mCorner[3], 3);
    }
    EXPECT_EQ(mesh.getPartLeaf(0, 1), nullptr);
    EXPECT_EQ(mesh.getPart(6), nullptr);
}

TEST(CollisionMeshLoader, StructureKindsOutsideTheCodingReadNothing) {
    SbcMesh floor = nModelFixture::sbcFloorGrid(2);
    floor.partKind = 3;
    floor.topKind = 7;
    rCollision mesh;
    ASSERT_TRUE(readSbc(mesh, nModelFixture::sbcFile(floor)));
    EXPECT_EQ(mesh.getPart(0)->mpTree, nullptr);
    EXPECT_EQ(mesh.getPart(0)->mpGrid, nullptr);
    EXPECT_EQ(mesh.getTopTree(), nullptr);
    EXPECT_EQ(mesh.getTriangleNum(), 8u);
    KxGeomAABB* everything = makeBox(boxOf(-10, -10, -10, 10, 10, 10));
    MeshWalk walk{&mesh, everything, 0, {}};
    EXPECT_TRUE(walk.run().empty());
    kxDelete(everything);
}

TEST(CollisionMeshLoader, AnUnpackedCellOfFiveIndicesEndsWithRoomForSix) {
    nModelFixture::GridBlock block;
    block.packed = false;
    block.cells = {{0, 1, 2, 3, 4}};
    const std::vector<uint8_t> bytes = nModelFixture::gridBlock(block);
    Input input(bytes);
    cGridCollision grid;
    ASSERT_TRUE(grid.read(input.bounded));
    EXPECT_EQ(grid.getElementCount(0, 0), 5u);
    EXPECT_EQ(grid.getCellCapacity(0, 0), 6u);
}

// An unpacked grid of width 2 or more lists nothing, so nothing bounds its
// cell count: a grid of 65,535 x 65,535 such cells loads, and queries answer
// at once without walking its cells.
TEST(CollisionMeshLoader, GridsWithoutIndicesLoadWhateverTheirSize) {
    for (u8 width : {2, 7}) {
        SbcMesh floor = nModelFixture::sbcFloorGrid(2);
        floor.partKind = 2;
        floor.topKind = 3;
        floor.packedGrid = false;
        floor.gridWidth = 2;
        nModelFixture::SbcLayout layout;
        std::vector<uint8_t> bytes = nModelFixture::sbcFile(floor, &layout);
        for (size_t at : {layout.gridsAt + 40, layout.gridsAt + 42}) bytes[at] = bytes[at + 1] = 0xFF;
        bytes[layout.gridsAt + 44] = width;
        rCollision mesh;
        ASSERT_TRUE(readSbc(mesh, bytes)) << int(width);
        EXPECT_EQ(mesh.getPart(0)->mpGrid->getColumnNum(), 0xFFFF);
        KxGeomAABB* everything = makeBox(boxOf(-5, -5, -5, 20, 20, 20));
        EXPECT_TRUE((MeshWalk{&mesh, everything, 0, {}}.run()).empty()) << int(width);
        kxDelete(everything);
    }
}

TEST(CollisionMeshLoader, AFailedLoadLeavesTheResourceLikeNew) {
    const std::vector<uint8_t> good = fileNamed(nModelFixture::validSbcFiles(), "two floors, four-wide trees");
    const std::vector<uint8_t> broken = fileNamed(nModelFixture::brokenSbcFiles(), "tree child");
    KxGeomAABB* everything = makeBox(boxOf(-10, -10, -10, 10, 10, 10));
    rCollision fresh;
    ASSERT_TRUE(readSbc(fresh, good));
    rCollision reused;
    ASSERT_FALSE(readSbc(reused, broken));
    ASSERT_TRUE(readSbc(reused, good));
    EXPECT_EQ(reused.getPartNum(), fresh.getPartNum());
    EXPECT_EQ(reused.getLeafNum(), fresh.getLeafNum());
    EXPECT_EQ((MeshWalk{&reused, everything, 0, {}}.run()), (MeshWalk{&fresh, everything, 0, {}}.run()));
    // And loaded again over itself.
    ASSERT_TRUE(readSbc(reused, good));
    EXPECT_EQ((MeshWalk{&reused, everything, 0, {}}.run()).size(), fresh.getLeafNum());
    kxDelete(everything);
}

TEST(CollisionMeshLoader, LoadsThroughItsStream) {
    std::vector<uint8_t> bytes = nModelFixture::validSbcFiles()[0].bytes;
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    rCollision mesh;
    EXPECT_STREQ(mesh.getExtension(), "sbc");
    EXPECT_TRUE(mesh.load(stream));
    EXPECT_FALSE(mesh.save(stream));
    mesh.unload();
    EXPECT_TRUE(isEmpty(mesh));
}

// ---- Trees ----

struct TreeCase {
    const char* name;
    SbcMesh mesh;
};

std::vector<TreeCase> treeCases() {
    SbcMesh floors = nModelFixture::sbcFloorGrid(6);
    floors.parts.push_back(nModelFixture::sbcFloorGrid(3).parts[0]);
    for (auto& triangle : floors.parts[1].triangles) {
        for (u32 k = 1; k < 9; k += 3) triangle.corners[k] = 2.0f;  // a second floor above
    }
    SbcMesh binary = floors;
    binary.nodeFormat = 2;
    SbcMesh grids = floors;
    grids.partKind = 2;
    grids.topKind = 2;
    SbcMesh unpacked = grids;
    unpacked.packedGrid = false;
    unpacked.gridWidth = 1;
    SbcMesh single = floors;
    single.pairLeaves = false;
    return {{"four-wide", floors}, {"binary", binary}, {"grids", grids}, {"unpacked grids", unpacked},
            {"single leaves", single}, {"box room", nModelFixture::sbcBoxRoom()}};
}

TEST(CollisionMeshTrees, QueriesReportTheLeavesABruteForceScanFinds) {
    const KxGeometry* shapes[] = {
        makeBox(boxOf(6, -1, 0, 7, 1, 1)),  // touches the floor's edge face
        makeBox(boxOf(1.5f, -0.5f, 1.5f, 3.5f, 2.5f, 2.2f)),
        makeBox(boxOf(-5, -5, -5, 20, 20, 20)),
        makeSegment({-1, 1, 0.5f, 0}, {7, -1, 5.5f, 0}),
        makeSegment({0.25f, 5, 0.25f, 0}, {0.25f, -5, 0.25f, 0}),
        makeSegment({5, 1, 5, 0}, {5, 1.5f, 5, 0}),
        makeRayY(2.5f, 5, 1.5f, -1),
        makeRayY(2.5f, 1, 1.5f, 1),
    };
    for (const TreeCase& c : treeCases()) {
        rCollision mesh;
        ASSERT_TRUE(readSbc(mesh, nModelFixture::sbcFile(c.mesh))) << c.name;
        for (u32 s = 0; s < std::size(shapes); ++s) {
            const bool binaryRay = c.mesh.nodeFormat == 2 && shapes[s]->mType == KX_GEOM_RAY_Y;
            const LeafSet expected = binaryRay ? LeafSet{} : bruteForce(mesh, *shapes[s]);
            MeshWalk walk{&mesh, shapes[s], 0, {}};
            EXPECT_EQ(walk.run(), expected) << c.name << ", shape " << s;
        }
    }
    for (const KxGeometry* shape : shapes) kxDelete(const_cast<KxGeometry*>(shape));
}

TEST(CollisionMeshTrees, FourWideTreesGiveTheSameLeavesFromSlotsWithoutAStack) {
    rCollision mesh;
    ASSERT_TRUE(readSbc(mesh, nModelFixture::sbcFile(treeCases()[0].mesh)));
    KxGeomAABB* box = makeBox(boxOf(1.5f, -0.5f, 1.5f, 4.5f, 2.5f, 3.2f));
    KxGeomLineSegment* segment = makeSegment({-1, 1, 0.5f, 0}, {7, -1, 5.5f, 0});
    for (const KxGeometry* shape : {static_cast<const KxGeometry*>(box), static_cast<const KxGeometry*>(segment)}) {
        const LeafSet fromZero = MeshWalk{&mesh, shape, 0, {}}.run();
        EXPECT_FALSE(fromZero.empty());
        EXPECT_EQ((MeshWalk{&mesh, shape, 41, {}}.run()), fromZero);
        EXPECT_EQ((MeshWalk{&mesh, shape, 200, {}}.run()), fromZero);
    }
    kxDelete(box);
    kxDelete(segment);
}

TEST(CollisionMeshTrees, AnyHitStopsAtTheFirstAnswerAndGivesTheSlotBack) {
    for (const TreeCase& c : treeCases()) {
        rCollision mesh;
        ASSERT_TRUE(readSbc(mesh, nModelFixture::sbcFile(c.mesh)));
        KxGeomAABB* everything = makeBox(boxOf(-5, -5, -5, 20, 20, 20));
        struct Count {
            static s32 one(void* context, void*, u32, const cGridCollision::QueryStamp*) {
                ++*static_cast<u32*>(context);
                return 1;
            }
        };
        u32 calls = 0;
        EXPECT_EQ(mesh.traversePartAny(0, everything, &calls, &Count::one, nullptr, 3), 1u) << c.name;
        EXPECT_EQ(calls, 1u) << c.name;
        // The slot's nesting is back: a top walk and its nested part walk still both run.
        const LeafSet all = MeshWalk{&mesh, everything, 3, {}}.run();
        EXPECT_EQ(all.size(), mesh.getLeafNum()) << c.name;
        kxDelete(everything);
    }
}

TEST(CollisionMeshTrees, ShapesAndSlotsWithoutAWalkAnswerZero) {
    rCollision four, binary;
    ASSERT_TRUE(readSbc(four, nModelFixture::sbcFile(treeCases()[0].mesh)));
    ASSERT_TRUE(readSbc(binary, nModelFixture::sbcFile(treeCases()[1].mesh)));
    KxGeomSphere* sphere = kxNew<KxGeomSphere>();
    sphere->mSphere = {{1, 0, 1}, 5};
    KxGeomAABB* box = makeBox(boxOf(0, -1, 0, 3, 1, 3));
    const auto count = [](void* context, void*, u32, const cGridCollision::QueryStamp*) -> s32 {
        ++*static_cast<u32*>(context);
        return 1;
    };
    u32 calls = 0;
    EXPECT_EQ(four.traversePart(0, sphere, &calls, count, nullptr, 0), 0u);
    EXPECT_EQ(binary.traversePart(0, sphere, &calls, count, nullptr, 0), 0u);
    EXPECT_EQ(binary.traversePart(0, box, &calls, count, nullptr, 41), 0u);  // binary trees need a stack
    EXPECT_EQ(four.traversePart(four.getPartNum(), box, &calls, count, nullptr, 0), 0u);
    EXPECT_EQ(calls, 0u);
    // A third nested walk on one slot finds nothing.
    struct Nest {
        const rCollision* mesh;
        const KxGeometry* shape;
        u32 depth = 0;
        u32 deepest = 0;
        static s32 enter(void* context, void*, u32, const cGridCollision::QueryStamp*) {
            Nest* nest = static_cast<Nest*>(context);
            nest->deepest = std::max(nest->deepest, ++nest->depth);
            if (nest->depth < 4) nest->mesh->traversePartAny(0, nest->shape, nest, &enter, nullptr, 5);
            --nest->depth;
            return 1;
        }
    } nest{&four, box};
    EXPECT_EQ(four.traversePartAny(0, box, &nest, &Nest::enter, nullptr, 5), 1u);
    EXPECT_EQ(nest.deepest, 2u);
    kxDelete(sphere);
    kxDelete(box);
}

// A packed grid without cell data hands over each cell with no element; the
// mesh passes none of them on as a part or leaf.
TEST(CollisionMeshTrees, GridsWithoutCellDataReportNothing) {
    for (bool packed : {true, false}) {
        SbcMesh floors = nModelFixture::sbcFloorGrid(3);
        floors.parts.push_back(floors.parts[0]);
        floors.partKind = 2;
        floors.topKind = 2;
        floors.gridWidth = 2;
        floors.packedGrid = packed;
        rCollision mesh;
        ASSERT_TRUE(readSbc(mesh, nModelFixture::sbcFile(floors)));
        KxGeomAABB* everything = makeBox(boxOf(-5, -5, -5, 20, 20, 20));
        EXPECT_TRUE((MeshWalk{&mesh, everything, 0, {}}.run()).empty()) << packed;
        const auto any = [](void*, void*, u32, const cGridCollision::QueryStamp*) -> s32 { return 1; };
        EXPECT_EQ(mesh.traversePartAny(1, everything, nullptr, any, nullptr, 0), 0u);
        kxDelete(everything);
    }
}

TEST(CollisionMeshTrees, OnePartMeshesTestThePartBoxAlone) {
    SbcMesh floor = nModelFixture::sbcFloorGrid(2);
    floor.topKind = 3;  // no top structure: one part never needs it
    rCollision mesh;
    ASSERT_TRUE(readSbc(mesh, nModelFixture::sbcFile(floor)));
    KxGeomAABB* inside = makeBox(boxOf(0.5f, -1, 0.5f, 1, 1, 1));
    KxGeomAABB* outside = makeBox(boxOf(3, -1, 3, 4, 1, 4));
    const auto part = [](void* context, void*, u32 index, const cGridCollision::QueryStamp* stamp) -> s32 {
        *static_cast<s32*>(context) = stamp == nullptr ? s32(index) : -2;
        return 4;
    };
    s32 seen = -1;
    EXPECT_EQ(mesh.traverse(inside, &seen, part, nullptr, 0), 4u);
    EXPECT_EQ(seen, 0);
    seen = -1;
    EXPECT_EQ(mesh.traverseAny(outside, &seen, part, nullptr, 0), 0u);
    EXPECT_EQ(seen, -1);
    kxDelete(inside);
    kxDelete(outside);
}

// One four-wide tree over the unit box at the origin.
struct UnitBoxTree {
    cBVHCollision tree;
    UnitBoxTree() {
        const std::vector<uint8_t> bytes =
            nModelFixture::bvhBlock(nModelFixture::bvhMedianOverBoxes(1, {{0, 0, 0, 1, 1, 1}}));
        Input input(bytes);
        loaded = tree.load(input.bounded);
    }
    bool reports(const KxGeometry* shape, u32 slot = 0) const {
        const auto hit = [](void*, void*, u32, const cGridCollision::QueryStamp*) -> s32 { return 1; };
        return tree.traverse(shape, nullptr, hit, nullptr, slot) != 0;
    }
    bool loaded = false;
};

TEST(CollisionMeshTrees, FourLaneSegmentTestCountsATouchedFace) {
    UnitBoxTree unit;
    ASSERT_TRUE(unit.loaded);
    struct Case {
        KxVector3 p0, p1;
        bool hit;
    };
    const Case cases[] = {{{1, 0.5f, 0.5f, 0}, {2, 0.5f, 0.5f, 0}, true},
                          {{1.01f, 0.5f, 0.5f, 0}, {2, 0.5f, 0.5f, 0}, false},
                          {{-1, -1, -1, 0}, {2, 2, 2, 0}, true},
                          {{-1, 0.5f, 2, 0}, {2, 0.5f, 1.5f, 0}, false}};
    for (const Case& c : cases) {
        KxGeomLineSegment* segment = makeSegment(c.p0, c.p1);
        EXPECT_EQ(unit.reports(segment), c.hit) << c.p0.x << " " << c.p0.z;
        EXPECT_EQ(unit.reports(segment, 41), c.hit);
        kxDelete(segment);
    }
}

TEST(CollisionMeshTrees, VerticalRaysMeetABoxByTheirDirection) {
    struct Case {
        KxRayY ray;
        bool hit;
    };
    const KxAABB unit = boxOf(0, 0, 0, 1, 1, 1);
    const Case cases[] = {{{{0.5f, 5, 0.5f}, -1}, true},   {{{0.5f, 5, 0.5f}, 1}, false},
                          {{{0.5f, 0.5f, 0.5f}, 1}, true}, {{{0.5f, -2, 0.5f}, -1}, false},
                          {{{1.5f, 5, 0.5f}, -1}, false},  {{{1, -2, 0}, 1}, true}};
    UnitBoxTree tree;
    for (const Case& c : cases) {
        EXPECT_EQ(KxCollision::isHitAABBRayY(c.ray, unit), c.hit) << c.ray.from.y << " " << c.ray.dir;
        KxGeomRayY* shape = makeRayY(c.ray.from.x, c.ray.from.y, c.ray.from.z, c.ray.dir);
        EXPECT_EQ(tree.reports(shape), c.hit);
        kxDelete(shape);
    }
}

TEST(CollisionMeshTrees, FourBoxesHaveTheirEnclosingSphere) {
    KxGeomAABB4 four;
    const f32 boxes[4][6] = {{0, 0, 0, 1, 1, 1}, {2, 0, 0, 3, 1, 1}, {0, 2, 0, 1, 3, 1}, {0, 0, 2, 1, 1, 3}};
    for (u32 n = 0; n < 4; ++n) {
        for (u32 row = 0; row < 6; ++row) four.mAABB4.rows[row][n] = boxes[n][row];
    }
    KxAABB box;
    four.getAABB(box);
    EXPECT_EQ(box.maxpos.x, 3.0f);
    EXPECT_EQ(box.maxpos.z, 3.0f);
    KxSphere sphere;
    four.getBoundingSphere(sphere);
    EXPECT_FLOAT_EQ(sphere.pos.y, 1.5f);
    EXPECT_NEAR(sphere.r, 2.598076f, 1e-5f);
}

TEST(CollisionMeshTrees, OnlineTreesCheckTheirLeafBoxes) {
    std::vector<KxAABB> boxes;
    for (u32 i = 0; i < 9; ++i) boxes.push_back(boxOf(f32(i), 0, 0, f32(i) + 1, 1, 1));
    cBVHCollision tree;
    tree.setPrimitiveNum(u32(boxes.size()), true, true);
    tree.buildOnlineFast(boxOf(0, 0, 0, 9, 1, 1), boxes.data(), true);
    struct Seen {
        static s32 add(void* context, void*, u32 leaf, const cGridCollision::QueryStamp*) {
            static_cast<std::set<u32>*>(context)->insert(leaf);
            return 0;
        }
    };
    struct Case {
        KxGeometry* shape;
        std::set<u32> leaves;
    };
    const Case cases[] = {{makeBox(boxOf(3, 0.5f, 0.5f, 3.5f, 2, 2)), {2, 3}},  // touches leaf 2's face
                          {makeSegment({4.5f, 0.5f, 0.5f, 0}, {6.5f, 0.5f, 0.5f, 0}), {4, 5, 6}},
                          {makeRayY(7.5f, 3, 0.5f, -1), {7}},
                          {makeRayY(7.5f, 3, 0.5f, 1), {}}};
    for (const Case& c : cases) {
        std::set<u32> seen;
        tree.traverse(c.shape, &seen, &Seen::add, nullptr, 0);
        EXPECT_EQ(seen, c.leaves) << c.shape->mType;
        seen.clear();
        EXPECT_EQ(tree.traverse(c.shape, &seen, &Seen::add, nullptr, 41), 0u);  // no stack, no walk
        EXPECT_TRUE(seen.empty());
        kxDelete(c.shape);
    }
}

// Node 0 lists itself: as four inner children the stack overflows, as one
// the pops run past the node count; either walk ends and is counted.
TEST(CollisionMeshTrees, CyclicTreesEndAtTheirBounds) {
    struct Case {
        u8 mask;
        u32 nodes;
    };
    const Case cases[] = {{0x0F, 300}, {0x01, 20}};
    for (const Case& c : cases) {
        nModelFixture::BvhBlock block;
        block.format = 1;
        block.bound = {0, 0, 0, 1, 1, 1};
        block.nodeCount = c.nodes;
        block.primitiveCount = 1;
        for (u32 n = 0; n < c.nodes; ++n) {
            for (int b = 0; b < 4; ++b) block.nodes.push_back(c.mask);
            block.nodes.insert(block.nodes.end(), 12, 0);
            for (int row = 0; row < 6; ++row) {
                for (int lane = 0; lane < 4; ++lane) {
                    const f32 value = row < 3 ? 0.0f : 1.0f;
                    const u8* bytes = reinterpret_cast<const u8*>(&value);
                    block.nodes.insert(block.nodes.end(), bytes, bytes + 4);
                }
            }
        }
        const std::vector<uint8_t> bytes = nModelFixture::bvhBlock(block);
        Input input(bytes);
        cBVHCollision tree;
        ASSERT_TRUE(tree.load(input.bounded));
        KxGeomAABB* box = makeBox(boxOf(0, 0, 0, 1, 1, 1));
        const auto none = [](void*, void*, u32, const cGridCollision::QueryStamp*) -> s32 { return 0; };
        const u32 before = cBVHCollision::getLimitExitNum();
        EXPECT_EQ(tree.traverse(box, nullptr, none, nullptr, 0), 0u);
        EXPECT_EQ(cBVHCollision::getLimitExitNum(), before + 1);
        EXPECT_EQ(tree.traverse(box, nullptr, none, nullptr, 41), 0u);
        EXPECT_EQ(cBVHCollision::getLimitExitNum(), before + 2);
        kxDelete(box);
    }
}

}  // namespace nCollisionMeshTest
