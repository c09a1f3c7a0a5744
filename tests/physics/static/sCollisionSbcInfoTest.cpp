// Hit records: their reset state, copies, fills, the expansion of a compact
// record against the body array and the triangles read back from a hit.
#include "physics/static/sCollisionSbcInfo.h"

#include <gtest/gtest.h>

#include "physics/collision/sCollisionReserve.h"
#include "physics/static/SbcScene.h"
#include "physics/static/sCollisionSbc.h"
#include "physics/static/uScrollCollisionGeometry.h"

namespace nSbcInfoTest {

KxMatrix44 sbcInfoPoseAt(f32 x) {
    KxMatrix44 m = KxMatrix44::identity();
    m.m[3][0] = x;
    return m;
}

void moveWholeBody(SbcScene& scene, u32 index, f32 x) {
    sCollision::cSbcMoveReserveInfoAll request;
    ASSERT_TRUE(request.setup(&scene.body(index), sbcInfoPoseAt(x), false));
    scene.collision->getSbcArray().applySbcMove(request);
}

void moveOnePart(SbcScene& scene, u32 index, u32 part, f32 x) {
    sCollision::cSbcMoveReserveInfo request;
    ASSERT_TRUE(request.setup(&scene.body(index), part, sbcInfoPoseAt(x), false));
    scene.collision->getSbcArray().applyPartsMove(request);
}

void expectNoMatrix(const sCollision::SbcInfo& hit, const char* what) {
    const KxMatrix44* identity = &sCollision::SbcInfo::identityMatrix();
    EXPECT_EQ(hit.mFlgMatrix, 0) << what;
    EXPECT_EQ(hit.mFlgStop, 1) << what;
    EXPECT_EQ(hit.mpMatrix, identity) << what;
    EXPECT_EQ(hit.mpInvMatrix, identity) << what;
    EXPECT_EQ(hit.mpPrevMatrix, identity) << what;
    EXPECT_EQ(hit.mpPrevInvMatrix, identity) << what;
}

TEST(SbcInfo, FreshRecordsOfEveryKindHoldTheResetState) {
    sCollision::SbcInfo info;
    sCollision::TriangleInfo triangle;
    sCollision::SbcLockInfo lock;
    SbcOwned<sCollision::SbcInfo> created(kxNew<sCollision::SbcInfo>());
    ASSERT_NE(created, nullptr);
    const struct {
        const sCollision::SbcInfo* hit;
        const char* what;
    } cases[] = {{&info, "SbcInfo"}, {&triangle, "TriangleInfo"}, {&lock, "SbcLockInfo"}, {created.get(), "created"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.hit->mSbcHandle, 0xFFFFFFFFu) << c.what;
        EXPECT_EQ(c.hit->mHeightFieldIndex, -1) << c.what;
        EXPECT_EQ(c.hit->mpPartsData, nullptr) << c.what;
        EXPECT_EQ(c.hit->mFlgSkinMesh, 0) << c.what;
        expectNoMatrix(*c.hit, c.what);
        KxVector3 out[3] = {{7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}};
        EXPECT_FALSE(c.hit->getTriangle(out)) << c.what;
        EXPECT_EQ(out[0].x, 7.0f) << c.what << ": nothing written";
        EXPECT_EQ(out[2].w, 7.0f) << c.what;
    }
    EXPECT_EQ(triangle.mHitPos.w, 0.0f);
    EXPECT_EQ(triangle.mReverseDir.w, 0.0f);
    for (u32 i = 1; i < 4; ++i) EXPECT_EQ(lock.mVector[i].w, 0.0f);
}

TEST(SbcInfo, ResetThroughTheBaseKeepsTheHandleCopyAndIndices) {
    sCollision::SbcInfo hit;
    const KxMatrix44 pose = sbcInfoPoseAt(3);
    rCollision::cAttribute attribute{};
    hit.mSbcHandle = hit.mBodyHandle = 4;
    hit.mPartsIndex = 2;
    hit.mTriangleIndex = 9;
    hit.mHeightFieldIndex = 1;
    hit.mFlgSkinMesh = 1;
    hit.mpAttribute = &attribute;
    hit.mFlgMatrix = 1;
    hit.mFlgStop = 0;
    hit.mpMatrix = hit.mpPrevInvMatrix = &pose;
    sCollision::SbcInfoBase& base = hit;
    base.reset();  // the record's own reset through the base
    EXPECT_EQ(hit.mSbcHandle, 0xFFFFFFFFu);
    EXPECT_EQ(hit.mHeightFieldIndex, -1);
    EXPECT_EQ(hit.mFlgSkinMesh, 0);
    EXPECT_EQ(hit.mpAttribute, nullptr);
    expectNoMatrix(hit, "after reset");
    EXPECT_EQ(hit.mBodyHandle, 4u);
    EXPECT_EQ(hit.mPartsIndex, 2u);
    EXPECT_EQ(hit.mTriangleIndex, 9u);

    hit.mpTriangle = reinterpret_cast<const rCollision::cTriangle*>(&attribute);
    hit.clearHit();
    EXPECT_EQ(hit.mBodyHandle, 0xFFFFFFFFu) << "clearing forgets the body too";
    EXPECT_EQ(hit.mpTriangle, nullptr);
}

TEST(SbcInfo, CopiesTakeTheSkinMeshFieldsOnlyWhenAskedTo) {
    sCollision::SbcInfoBase source;
    source.mSbcHandle = source.mBodyHandle = 1;
    source.mPartsIndex = 2;
    source.mLeafTriangleIndex = 1;
    source.mTriangleIndex = 3;
    source.mCellX = 5;
    source.mCellZ = 6;
    source.mCellTriangle = 1;
    source.mSkinMeshSlot = 3;
    source.mFlgSkinMesh = 1;
    const struct {
        bool handlesOnly;
        u16 slot;
        u8 flag;
    } cases[] = {{false, 3, 1}, {true, 0, 0}};
    for (const auto& c : cases) {
        sCollision::SbcInfoBase target;
        c.handlesOnly ? target.copyHandles(source) : target.copy(source);
        EXPECT_EQ(target.mSbcHandle, 1u);
        EXPECT_EQ(target.mTriangleIndex, 3u);
        EXPECT_EQ(target.mLeafTriangleIndex, 1u);
        EXPECT_EQ(target.mCellZ, 6u);
        EXPECT_EQ(target.mCellTriangle, 1);
        EXPECT_EQ(target.mSkinMeshSlot, c.slot) << c.handlesOnly;
        EXPECT_EQ(target.mFlgSkinMesh, c.flag) << c.handlesOnly;
    }
}

TEST(SbcInfo, PlainFillsSetTheirKindsFlags) {
    sCollision::SbcInfo hit;
    hit.setHeightFieldHit(2, 1, 7, 8);
    EXPECT_EQ(hit.mHeightFieldIndex, 2);
    EXPECT_EQ(hit.mCellTriangle, 1);
    EXPECT_EQ(hit.mCellX, 7u);
    EXPECT_EQ(hit.mCellZ, 8u);
    expectNoMatrix(hit, "height field");
    hit.setSkinMeshHit(nullptr, 4, 3, 11);
    EXPECT_EQ(hit.mHeightFieldIndex, -1) << "the fill starts with a reset";
    EXPECT_EQ(hit.mPartsIndex, 4u);
    EXPECT_EQ(hit.mSkinMeshSlot, 3u);
    EXPECT_EQ(hit.mTriangleIndex, 11u);
    EXPECT_EQ(hit.mFlgSkinMesh, 1);
    EXPECT_EQ(hit.mFlgMatrix, 1);
    EXPECT_EQ(hit.mFlgStop, 0);
    EXPECT_FALSE(hit.isSkinMeshHit()) << "no unit";
}

TEST(SbcInfo, ExpansionResolvesThePartAndTakesThePartsOrElseTheBodysMatrices) {
    SbcScene scene(1);
    const rCollision& resource = *scene.resources[0];
    sCollision::SbcInfoBase compact;
    compact.mSbcHandle = compact.mBodyHandle = u32(scene.handles[0]);
    compact.mPartsIndex = 1;
    compact.mTriangleIndex = 0;

    sCollision::SbcInfo still;
    compact.expand(still);
    EXPECT_EQ(still.mpPartsData, resource.getPart(1));
    EXPECT_EQ(still.mpTriangle, resource.getTriangle(0));
    EXPECT_EQ(still.mpVertices, resource.getVertex(0));
    ASSERT_NE(still.mpAttribute, nullptr);
    EXPECT_EQ(still.mpAttribute->mAttribute, 1u);
    EXPECT_EQ(still.getAttribute(), 1u);
    expectNoMatrix(still, "no move matrix");

    moveWholeBody(scene, 0, 5.0f);
    const sCollision::Sbc& body = scene.body(0);
    sCollision::SbcInfo moved;
    compact.expand(moved);
    EXPECT_EQ(moved.mFlgMatrix, 1);
    EXPECT_EQ(moved.mpMatrix, &body.mMoveMatrix.getMatrix(0));
    EXPECT_EQ(moved.mpPrevMatrix, &body.mMoveMatrix.getMatrix(2));
    EXPECT_EQ(moved.mpPrevInvMatrix, &body.mMoveMatrix.getInverse(2));
    KxVector3 local[3];
    KxVector3 world[3];
    ASSERT_TRUE(moved.getTriangle(local));
    ASSERT_TRUE(moved.getSbcTriangle(world));
    EXPECT_EQ(local[1].x, 1.0f) << "body frame";
    EXPECT_EQ(local[1].w, 0.0f);
    EXPECT_EQ(world[1].x, 6.0f) << "moved with the body";

    moveOnePart(scene, 0, 1, -2.0f);
    const sCollision::Sbc::Parts& part = *body.getParts(1);
    sCollision::SbcInfo ownPart;
    compact.expand(ownPart);
    EXPECT_EQ(ownPart.mpMatrix, &part.mMoveMatrix.getMatrix(0));
    EXPECT_EQ(ownPart.mpPrevInvMatrix, &part.mMoveMatrix.getInverse(2));
    ASSERT_TRUE(ownPart.getSbcTriangle(world));
    EXPECT_EQ(world[1].x, -1.0f) << "moved with its part";

    sCollision::SbcInfoBase pastParts = compact;
    pastParts.mPartsIndex = 7;
    sCollision::SbcInfo bodyMatrix;
    pastParts.expand(bodyMatrix);
    EXPECT_EQ(bodyMatrix.mpPartsData, nullptr);
    EXPECT_EQ(bodyMatrix.mpMatrix, &body.mMoveMatrix.getMatrix(0)) << "a part past the count takes the body's";
}

TEST(SbcInfo, ExpansionOfNoBodyCopiesOnlyTheGeometry) {
    SbcScene scene(2);
    scene.collision->unregistSbc(scene.handles[1]);
    const u32 cases[] = {0xFFFFFFFF, 99, u32(scene.handles[1])};
    auto* geometry = reinterpret_cast<uScrollCollisionGeometry*>(&scene);
    for (u32 handle : cases) {
        sCollision::SbcInfoBase compact;
        compact.mSbcHandle = compact.mBodyHandle = handle;
        compact.mPartsIndex = 0;
        compact.mTriangleIndex = 0;
        compact.mpGeometry = geometry;
        sCollision::SbcInfo out;
        out.mPartsIndex = 5;
        compact.expand(out);
        EXPECT_EQ(out.mpGeometry, geometry) << handle;
        EXPECT_EQ(out.mSbcHandle, 0xFFFFFFFFu) << handle;
        EXPECT_EQ(out.mPartsIndex, 5u) << handle << ": untouched";
        EXPECT_EQ(out.mpPartsData, nullptr) << handle;
    }
}

TEST(SbcInfo, PartFillsResolveThePartAndAHeightFieldTakesPrecedence) {
    SbcScene scene(1);
    const rCollision& resource = *scene.resources[0];
    const u32 handle = u32(scene.handles[0]);
    moveOnePart(scene, 0, 0, 4.0f);
    sCollision::SbcInfo hit;
    hit.setSbcPartsHit(handle, 0, 0, 2);
    EXPECT_EQ(hit.mSbcHandle, handle);
    EXPECT_EQ(hit.mBodyHandle, handle);
    EXPECT_EQ(hit.mpPartsData, resource.getPart(0));
    EXPECT_EQ(hit.mpVertices, resource.getVertex(0));
    EXPECT_EQ(hit.mpTriangle, nullptr);
    EXPECT_EQ(hit.mFlgMatrix, 1);
    EXPECT_EQ(hit.mpMatrix, &scene.body(0).getParts(0)->mMoveMatrix.getMatrix(0));

    hit.setSbcHit(handle, 0, 2);
    expectNoMatrix(hit, "the body itself has no matrix");
    hit.setParts(1);
    EXPECT_EQ(hit.mpPartsData, resource.getPart(1));

    hit.mpTriangle = resource.getTriangle(0);
    KxVector3 out[3];
    ASSERT_TRUE(hit.getTriangle(out));
    hit.mHeightFieldIndex = 0;
    out[0] = {7, 7, 7, 7};
    EXPECT_FALSE(hit.getTriangle(out)) << "the height field is asked, and the manager has none";
    EXPECT_EQ(out[0].x, 7.0f);
}

// A geometry hit names its element by the triangle number, which the
// buffered record keeps; a number past the unit's elements names none.
TEST(SbcInfo, AGeometryHitReadsTheElementItNames) {
    SbcOwned<uScrollCollisionGeometry> geometry(kxNew<uScrollCollisionGeometry>());
    ASSERT_NE(geometry, nullptr);
    const KxTriangle first{{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}};
    const KxTriangle second{{0, 1, 0, 0}, {1, 1, 0, 0}, {0, 1, 1, 0}};
    geometry->addPrimitive(first, 5);
    geometry->addPrimitive(second, 9);
    sCollision::SbcInfo hit;
    hit.mpGeometry = geometry.get();
    const struct {
        u32 triangle;
        bool named;
        u32 attribute;
    } cases[] = {{0, true, 5}, {1, true, 9}, {2, false, 0}, {sCollision::SbcInfoBase::NO_HANDLE, false, 0}};
    for (const auto& c : cases) {
        hit.mTriangleIndex = c.triangle;
        const auto* element = hit.getGeometryElement();
        EXPECT_EQ(element != nullptr, c.named) << c.triangle;
        if (element != nullptr) {
            EXPECT_EQ(hit.getGeometryAttribute(), c.attribute) << c.triangle;
        }
    }
}

}  // namespace nSbcInfoTest
