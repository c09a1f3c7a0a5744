// The box traversal of the casts and hit collection on the query walk: static
// bodies, height fields and geometry units, and its table of callback sets.
#include <gtest/gtest.h>

#include <vector>

#include "physics/collision/QueryStageSupport.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/collision/sCollisionSbcObject.h"
#include "physics/static/nSbcBox.h"
#include "physics/static/sCollisionTraverse.h"

namespace nTraverseTest {

using nQueryStage::vec;

struct Visits {
    std::vector<s32> bodies;
    std::vector<s32> fields;
    u32 geometries = 0;
    u32 matrixBodies = 0;
    u32 plainBodies = 0;
};
Visits& visitsOf(sCollision::TraverseContext& context) { return *reinterpret_cast<Visits*>(context.mUserValue); }

u32 traverseTestTriangle(sCollision::TraverseContext& context, sCollision::SbcInfo& hit) {
    if (hit.isHeightFieldHit()) {
        visitsOf(context).fields.push_back(hit.mHeightFieldIndex);
    } else {
        visitsOf(context).bodies.push_back(hit.mBodyHandle);
    }
    return 2;
}
void traverseTestMatrixBody(sCollision::TraverseContext& context, const KxMatrix44& worldToBody, KxAABB* box) {
    ++visitsOf(context).matrixBodies;
    *box = nSbcBox::transformed(KxAABB{vec(-100, -100, -100), vec(100, 100, 100)}, worldToBody);
}
void traverseTestBody(sCollision::TraverseContext& context, KxAABB*) { ++visitsOf(context).plainBodies; }
u32 traverseTestGeometry(sCollision::TraverseContext& context, sCollision::SbcInfo&, const uScrollCollisionGeometry&) {
    ++visitsOf(context).geometries;
    return 4;
}
u32 traverseTestNever(sCollision::TraverseContext&, sCollision::SbcInfo&) {
    ADD_FAILURE() << "a later set's triangle callback ran";
    return 0;
}

TEST(sCollisionTraverse, TheWalkVisitsEveryKindUnderTheBoxAndSkipsDisabledOnes) {
    nQueryStage::Stage stage;
    const KxTriangle near{vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0)};
    const KxTriangle far{vec(50, 0, 0), vec(50, 0, 1), vec(51, 0, 0)};
    const KxTriangle beside{vec(0, 1, 0), vec(0, 1, 1), vec(1, 1, 0)};
    ASSERT_EQ(stage.addTriangles({near, far}, 0x3fffffff), 0);
    KxMatrix44 moved = KxMatrix44::identity();
    moved.m[3][1] = 3;
    ASSERT_EQ(stage.addTriangles({near, beside}, 0x3fffffff, &moved), 1);
    stage.addHeightField(nQueryStage::makeHeightField(2, 2, 1, 0, 0, std::vector<f32>(9, 0.0f), 1));
    stage.addUnit({near}, 1);

    Visits visits;
    const sCollision::TraverseContext::CallbackSet sets[2] = {
        {traverseTestTriangle, traverseTestMatrixBody, nullptr, nullptr, nullptr},
        {traverseTestNever, nullptr, traverseTestBody, nullptr, traverseTestGeometry}};
    sCollision::ScrCollisionInfoPreTraverse record;
    sCollision::TraverseContext context;
    context.mpRecord = &record;
    context.mpParam = &kxCollisionDefaultParam;
    context.mUserValue = reinterpret_cast<u64>(&visits);
    context.mpSets = sets;
    context.mSetCount = 2;
    const KxAABB box{vec(-1, -1, -1), vec(2, 4, 2)};
    EXPECT_EQ(stage.collision->traverseStatic(box, context), 6u) << "the answers OR-ed";
    EXPECT_EQ(record.mpParam, &kxCollisionDefaultParam);
    EXPECT_EQ(visits.bodies, (std::vector<s32>{0, 1, 1})) << "the far triangle is culled";
    EXPECT_EQ(visits.fields.size(), 8u) << "four patches of two triangles";
    EXPECT_EQ(visits.geometries, 1u);
    EXPECT_EQ(visits.matrixBodies, 1u);
    EXPECT_EQ(visits.plainBodies, 6u) << "the plain body's part, the four height-field cells and the unit";

    visits = Visits();
    stage.collision->getHeightFieldTable().getEntry(0)->mEnable = 0;
    stage.collision->getSbcObjectTable().mEnable = 0;
    stage.collision->traverseStatic(box, context);
    EXPECT_TRUE(visits.fields.empty());
    EXPECT_EQ(visits.geometries, 0u);
    EXPECT_EQ(visits.bodies.size(), 3u);
}

TEST(sCollisionTraverse, QueryBoundsSpanTheShapeAtBothEndsOfTheMotion) {
    nQueryStage::Stage stage;
    KxGeomSphere sphere;
    sphere.mSphere = {{0, 0, 0}, 1};
    sCollision::ScrCollisionInfoCastConvex record(vec(1, 0, 0), vec(0, 0, 5), &sphere, &sphere, nullptr, 0.01f);
    const KxAABB& box = stage.collision->prepareQueryBounds(record, 1);
    EXPECT_FLOAT_EQ(box.minpos.x, 0.0f);
    EXPECT_FLOAT_EQ(box.maxpos.x, 2.0f);
    EXPECT_FLOAT_EQ(box.minpos.z, -1.0f);
    EXPECT_FLOAT_EQ(box.maxpos.z, 6.0f);
}

}  // namespace nTraverseTest
