// The skinned collision unit on the generated figure: part trees and vertex
// ranges, the skinning rule, palette entries no joint names, part
// visibility, owner tracking, and the skin-mesh set's frame step.
#include <gtest/gtest.h>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/property/KxPropertyList.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionSbcSkinMesh.h"
#include "physics/static/SbcScene.h"
#include "physics/static/SkinMeshTestSupport.h"

namespace {

using nModelFixture::DscMesh;

// The strip with one part of `count` triangle numbers, the strip's four
// triangles in turn.
DscMesh skinPartOf(u32 count) {
    DscMesh mesh = nModelFixture::dscStrip(2);
    mesh.parts[0].triangles.clear();
    for (u32 i = 0; i < count; ++i) mesh.parts[0].triangles.push_back(i % 4);
    return mesh;
}

DscMesh skinVertices(u32 count) {
    DscMesh mesh;
    mesh.vertices.resize(count);
    mesh.inverseBinds = {nModelFixture::identity()};
    return mesh;
}

const sCollision::cSbcSkinMesh::cRegisterInfo& skinEntry(const uDynamicSbc& unit) {
    return *static_cast<const sCollision::cSbcSkinMesh::cRegisterInfo*>(unit.mpRegistration);
}

// Refuses its first allocation and hands the rest to the allocator it replaces.
class SkinFirstRefusingAllocator : public KxAllocator {
public:
    explicit SkinFirstRefusingAllocator(KxAllocator* next) : mpNext(next) {}
    void* allocEx(u64 size, u32 alignment, u32 tag, u32 info) override {
        if (!mRefused) {
            mRefused = true;
            return nullptr;
        }
        return mpNext->allocEx(size, alignment, tag, info);
    }
    void free(void* block) override { mpNext->free(block); }
    u64 sizeOf(const void* block) override { return mpNext->sizeOf(block); }

private:
    KxAllocator* mpNext;
    bool mRefused = false;
};

}  // namespace

TEST_F(SkinMeshTest, APartAboveAThousandTrianglesGetsFourTrees) {
    struct Case {
        u32 triangles;
        std::vector<u32> counts;
    };
    const Case cases[] = {{0, {0}}, {999, {999}}, {1000, {1000}}, {1001, {250, 250, 250, 251}}, {4003, {1000, 1000, 1000, 1003}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.triangles);
        uDynamicSbc* unit = skinOf(meshOf(skinPartOf(c.triangles)));
        ASSERT_EQ(unit->getPartTreeNum(), 1u);
        const uDynamicSbc::cPartTree& part = *unit->getPartTree(0);
        ASSERT_EQ(part.mEntryNum, c.counts.size());
        u32 first = 0;
        for (u32 e = 0; e < part.mEntryNum; ++e) {
            EXPECT_EQ(part.mEntry[e].mCount, c.counts[e]);
            EXPECT_EQ(part.mEntry[e].mFirst, first);
            EXPECT_EQ(part.mEntry[e].mPartIndex, 0u);
            first += c.counts[e];
        }
    }
}

TEST_F(SkinMeshTest, VerticesAreSplitIntoQuartersAndTheWhole) {
    struct Case {
        u32 vertices;
        std::array<std::array<u32, 2>, 5> ranges;
    };
    const Case cases[] = {
        {10, {{{0, 2}, {2, 4}, {4, 6}, {6, 10}, {0, 10}}}},
        {3, {{{0, 0}, {0, 0}, {0, 0}, {0, 3}, {0, 3}}}},
        {8, {{{0, 2}, {2, 4}, {4, 6}, {6, 8}, {0, 8}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertices);
        uDynamicSbc* unit = skinOf(meshOf(skinVertices(c.vertices)));
        for (u32 r = 0; r < 5; ++r) {
            EXPECT_EQ(unit->getVertexRange(r).mStart, c.ranges[r][0]) << r;
            EXPECT_EQ(unit->getVertexRange(r).mEnd, c.ranges[r][1]) << r;
        }
    }
}

// Joint 0 at (0, 10, 0), joint 1 at (100, 0, 0); the bind position (1, 2, 3).
TEST_F(SkinMeshTest, AVertexBlendsTheInfluencesItsWeightsUse) {
    struct Case {
        std::array<float, 4> weights;
        std::array<uint8_t, 4> bones;
        KxVector3 expected;
    };
    const Case cases[] = {
        {{1, 0, 0.7f, 0.7f}, {0, 1, 1, 1}, {1, 12, 3, 0}},  // the second weight 0: the first alone
        {{0.5f, 0.5f, 0, 0}, {0, 1, 1, 1}, {51, 7, 3, 0}},
        {{0.5f, 0.25f, 0, 0.25f}, {0, 1, 1, 0}, {25.75f, 6.5f, 2.25f, 0}},  // the third weight 0 ends the blend
        {{0.25f, 0.25f, 0.25f, 0.25f}, {0, 1, 0, 1}, {51, 7, 3, 0}},
        {{1, 0, 0, 0}, {1, 0, 0, 0}, {101, 2, 3, 0}},
    };
    placeJoint(0, 0, 10, 0);
    placeJoint(1, 100, 0, 0);
    for (const Case& c : cases) {
        DscMesh mesh = skinVertices(1);
        mesh.inverseBinds.push_back(nModelFixture::identity());
        mesh.jointNoTable[0] = 0;
        mesh.jointNoTable[1] = 1;
        mesh.vertices[0] = {{1, 2, 3, 1}, c.bones, c.weights};
        uDynamicSbc* unit = skinOf(meshOf(mesh));
        unit->mFlgMultiThread = 0;
        unit->update(true, false, false, false);
        const KxVector4& p = unit->getSkinnedPositions()[0];
        EXPECT_TRUE(sameVector({p.x, p.y, p.z, 0}, c.expected)) << c.weights[1];
        EXPECT_EQ(p.w, 0.0f);
    }
}

// Palette entry 1 carries the inverse bind of a joint at (5, 0, 0); entry 2 is
// named by joint number 200, which the figure lacks, entry 3 by joint number
// 101, whose joint index is past the figure's joints, and entry 4 by none:
// those three follow the owner at (0, 0, 7).
TEST_F(SkinMeshTest, PaletteEntriesWithoutAJointFollowTheOwner) {
    DscMesh mesh = skinVertices(4);
    mesh.inverseBinds = {nModelFixture::identity(), nModelFixture::translation(-5, 0, 0), nModelFixture::identity(),
                         nModelFixture::identity(), nModelFixture::identity()};
    mesh.jointNoTable[1] = 1;
    mesh.jointNoTable[200] = 2;
    mesh.jointNoTable[101] = 3;
    const u8 savedJoint = mpModel->mJointMap[101];
    mpModel->mJointMap[101] = u8(mpUnit->getJointNum());
    mesh.vertices[0] = {{6, 0, 0, 1}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    for (u8 v = 1; v < 4; ++v) mesh.vertices[v] = {{1, 1, 1, 1}, {u8(v + 1), 0, 0, 0}, {1, 0, 0, 0}};
    mpUnit->mPos = {0, 0, 7, 0};
    mpUnit->uCoord::updateLocalMatrix();
    mpUnit->uCoord::updateWorldMatrix();
    placeJoint(1, 5, 3, 0);
    uDynamicSbc* unit = skinOf(meshOf(mesh));
    unit->mFlgMultiThread = 0;
    unit->update(true, false, false, false);
    const KxVector4* p = unit->getSkinnedPositions();
    EXPECT_TRUE(sameVector({p[0].x, p[0].y, p[0].z, 0}, {6, 3, 0, 0}));
    for (u32 v = 1; v < 4; ++v) EXPECT_TRUE(sameVector({p[v].x, p[v].y, p[v].z, 0}, {1, 1, 8, 0})) << v;
    mpModel->mJointMap[101] = savedJoint;
}

// The part of identifier 5 holds the quad at x 0-1, that of 300 the one at x 1-2; leaf boxes grow
// by 1 on every side.
TEST_F(SkinMeshTest, HiddenPartsLeaveTheBoundsFromTheNextFrame) {
    DscMesh mesh = nModelFixture::dscStrip(2);
    mesh.parts = {{5, {0, 1}}, {300, {2, 3}}};
    uDynamicSbc* unit = skinOf(meshOf(mesh));
    placeJoint(0, 0, 0, 0);
    placeJoint(1, 0, 0, 0);
    unit->mFlgMultiThread = 0;
    unit->move();
    unit->update(true, true, true, false);
    EXPECT_EQ(unit->getBounds().minpos.x, -1.0f);
    EXPECT_EQ(unit->getBounds().maxpos.x, 3.0f);
    EXPECT_EQ(unit->getBounds().minpos.y, -1.0f);
    mpUnit->setPartsDisp(false, 5);
    mpUnit->setPartsDisp(false, 300 % 256);  // an identifier past the flags stays active
    unit->move();
    EXPECT_EQ(unit->mFlgPartsActive[5], 0u);
    EXPECT_TRUE(unit->isPartActive(300));
    unit->update(true, true, true, false);
    EXPECT_EQ(unit->getBounds().minpos.x, 0.0f);
    EXPECT_EQ(unit->getBounds().maxpos.x, 3.0f);
}

TEST_F(SkinMeshTest, AUnitIsQueryableAfterAnUpdateWhileItMoves) {
    SbcOwned<sCollision> collision(sCollision::create());
    uDynamicSbc* unit = skinOf(meshOf(nModelFixture::dscStrip(2)));
    EXPECT_FALSE(unit->isQueryable());
    collision->update();
    EXPECT_TRUE(unit->isQueryable());
    unit->setMove(false);
    EXPECT_FALSE(unit->isQueryable());
    unit->setMove(true);
    unit->setOwner(nullptr, nullptr);
    EXPECT_FALSE(unit->isQueryable());
    EXPECT_EQ(unit->getStaticData(), nullptr);
    EXPECT_EQ(unit->mpRegistration, nullptr);
    collision->update();
    EXPECT_EQ(collision->getSkinMeshTable().getActiveArray().getLength(), 0u);
}

TEST_F(SkinMeshTest, TheBoxInTheSkinMeshSetFollowsAMovedJoint) {
    SbcOwned<sCollision> collision(sCollision::create());
    placeJoint(0, 0, 0, 0);
    placeJoint(1, 0, 0, 0);
    uDynamicSbc* unit = skinOf(meshOf(nModelFixture::dscStrip(4)));
    collision->update();
    ASSERT_NE(skinEntry(*unit).mpLeaf, nullptr);
    const KxAABB before = skinEntry(*unit).mpLeaf->mAABB;
    EXPECT_EQ(before.minpos.x, -1.0f);
    EXPECT_EQ(before.maxpos.x, 5.0f);
    EXPECT_EQ(before.maxpos.y, 1.0f);
    placeJoint(0, 0, 10, 0);
    placeJoint(1, 0, 10, 0);
    collision->update();
    const KxAABB after = skinEntry(*unit).mpLeaf->mAABB;
    EXPECT_EQ(after.minpos.y - before.minpos.y, 10.0f);
    EXPECT_EQ(after.maxpos.y - before.maxpos.y, 10.0f);
    EXPECT_EQ(after.minpos.x, before.minpos.x);
    EXPECT_EQ(collision->getSkinMeshTable().getTree().getLeafCount(), 1u);
}

TEST_F(SkinMeshTest, TheOwnerFindsTheMeshUnderItsOwnPath) {
    uDynamicSbc* missing = skinOf(nullptr);
    EXPECT_EQ(missing->getOwner(), nullptr) << "no dsc file: nothing bound";
    writeNative("model\\figure", "dsc", nModelFixture::dscFile(nModelFixture::dscStrip(2)));
    uDynamicSbc* unit = skinOf(nullptr);
    EXPECT_EQ(unit->getOwner(), mpUnit);
    ASSERT_NE(unit->getStaticData(), nullptr);
    EXPECT_EQ(unit->getStaticData()->getTriangleNum(), 4u);
    EXPECT_STREQ(unit->getStaticData()->getPath(), mpModel->getPath());
}

TEST_F(SkinMeshTest, TheOwnersEndReleasesEverything) {
    SbcOwned<sCollision> collision(sCollision::create());
    rDynamicSbc* mesh = meshOf(nModelFixture::dscStrip(2));
    uDynamicSbc* dying = skinOf(mesh);
    uModel* other = makeFigure();
    uDynamicSbc* orphan = kxNew<uDynamicSbc>();
    mSkins.push_back(orphan);
    orphan->setBeFlag(cUnit::BE_ALIVE);
    orphan->setOwner(other, mesh);
    collision->update();
    EXPECT_EQ(collision->getSkinMeshTable().getActiveArray().getLength(), 2u);

    mpUnit->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    dying->move();
    mUnits.erase(std::find(mUnits.begin(), mUnits.end(), other));
    kxDelete(other);
    orphan->move();
    for (uDynamicSbc* unit : {dying, orphan}) {
        EXPECT_EQ(unit->getOwner(), nullptr);
        EXPECT_EQ(unit->getStaticData(), nullptr);
        EXPECT_EQ(unit->getPartTreeNum(), 0u);
        EXPECT_TRUE(unit->isAlive()) << "the unit outlives its owner";
    }
    collision->update();
    EXPECT_EQ(collision->getSkinMeshTable().getActiveArray().getLength(), 0u);
    EXPECT_EQ(collision->getSkinMeshTable().getTree().getLeafCount(), 0u);
}

TEST_F(SkinMeshTest, PropertiesFollowTheUnitBase) {
    uDynamicSbc* unit = skinOf(meshOf(nModelFixture::dscStrip(1)));
    KxPropertyList list;
    unit->buildPropertyList(list);
    const char* const names[] = {"mSbcType", "mSbcGroup", "mpOwner", "mpStaticData", "mFlgMultiThread", "mFlgPartsActive"};
    const KxProperty* property = list.findByName("mSbcType");
    for (const char* name : names) {
        ASSERT_NE(property, nullptr) << name;
        EXPECT_STREQ(property->mName, name);
        property = property->mNext;
    }
    EXPECT_EQ(property, nullptr);
    list.findByName("mSbcGroup")->setU32(3);
    EXPECT_EQ(list.findByName("mSbcGroup")->getU32(), 8u) << "an index in, a mask out";
    EXPECT_EQ(unit->mFilter.mScrType, -1);
    EXPECT_EQ(list.findByName("mpOwner")->getObject(), mpUnit);
}

// Hit records read the unit's tables: part 0's entry 0, triangle 1 of its
// list is the strip's triangle 1 (corners 1, 3, 2) lifted with the joints.
TEST_F(SkinMeshTest, SkinMeshHitsReadTheSkinnedTriangle) {
    DscMesh strip = nModelFixture::dscStrip(2);
    strip.attributes = {0x11, 0x22};
    strip.triangles[1].attribute = 1;
    placeJoint(0, 0, 5, 0);
    placeJoint(1, 0, 5, 0);
    uDynamicSbc* unit = skinOf(meshOf(strip));
    unit->mFlgMultiThread = 0;
    unit->update(true, false, false, false);
    sCollision::SbcInfo hit;
    hit.setSkinMeshHit(unit, 0, 0, 1);
    KxVector3 v[3];
    ASSERT_TRUE(hit.getTriangle(v));
    EXPECT_TRUE(sameVector(v[0], {0, 5, 1, 0}));
    EXPECT_TRUE(sameVector(v[1], {1, 5, 1, 0}));
    EXPECT_TRUE(sameVector(v[2], {1, 5, 0, 0}));
    EXPECT_EQ(hit.getAttribute(), 0x22u);
    KxVector3 normal;
    hit.getNormal(normal);
    EXPECT_TRUE(sameVector(normal, {0, 1, 0, 0}));
    for (auto [part, slot, index] : {std::array<u32, 3>{1, 0, 0}, {0, 1, 0}, {0, 0, 4}}) {
        sCollision::SbcInfo outside;
        outside.setSkinMeshHit(unit, part, u16(slot), index);
        EXPECT_FALSE(outside.getTriangle(v)) << part << slot << index;
        EXPECT_EQ(outside.getAttribute(), 0x3fffffffu);
    }
}

// The palette is the first block a new mesh takes; without it nothing is built
// and the update skins nothing.
TEST_F(SkinMeshTest, APaletteWithoutMemoryLeavesTheUnitUnbuilt) {
    uDynamicSbc* unit = skinOf(meshOf(nModelFixture::dscStrip(2)));
    rDynamicSbc* next = meshOf(nModelFixture::dscStrip(2));
    const u32 slot = uDynamicSbc::DTI.getAllocatorSlot();
    KxAllocator* const saved = kxAllocatorSlots[slot];
    SkinFirstRefusingAllocator refusing(saved);
    kxAllocatorSlots[slot] = &refusing;
    unit->setStaticData(next);
    kxAllocatorSlots[slot] = saved;
    EXPECT_EQ(unit->getSkinMatrices(), nullptr);
    EXPECT_EQ(unit->getPartTreeNum(), 0u);
    unit->mFlgMultiThread = 0;
    unit->update(true, true, true, false);
    EXPECT_FALSE(unit->isQueryable());
}

TEST_F(SkinMeshTest, ARefusedDeleteRequestKeepsTheMesh) {
    struct Case {
        const char* name;
        bool fixed;
        u32 state;
        bool released;
    };
    const Case cases[] = {
        {"alive", false, cUnit::BE_ALIVE, true},
        {"fixed", true, cUnit::BE_ALIVE, false},
        {"gone", false, cUnit::BE_GONE, false},
    };
    rDynamicSbc* mesh = meshOf(nModelFixture::dscStrip(2));
    for (const Case& c : cases) {
        uDynamicSbc* unit = skinOf(mesh);
        unit->setFix(c.fixed);
        unit->setBeFlag(c.state);
        unit->requestDelete();
        EXPECT_EQ(unit->getStaticData() == nullptr, c.released) << c.name;
        EXPECT_EQ(unit->getPartTreeNum() == 0, c.released) << c.name;
    }
}
