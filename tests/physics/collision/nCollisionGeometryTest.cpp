// Geometry entries: shape ownership, the kinds setType makes, the rounded
// box, copies and the entry images.
#include <gtest/gtest.h>

#include <cfloat>

#include "CollisionTestSupport.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomCylinder.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "physics/collision/nCollisionNode.h"
#include "physics/rigid/cGeomConvexHull.h"

namespace {

using namespace nCollisionTest;
using nCollision::cGeometry;
using nCollision::cGeometryExpansion;

void expectBox(const KxAABB& box, KxVector3 lo, KxVector3 hi) {
    EXPECT_FLOAT_EQ(box.minpos.x, lo.x);
    EXPECT_FLOAT_EQ(box.minpos.y, lo.y);
    EXPECT_FLOAT_EQ(box.minpos.z, lo.z);
    EXPECT_FLOAT_EQ(box.maxpos.x, hi.x);
    EXPECT_FLOAT_EQ(box.maxpos.y, hi.y);
    EXPECT_FLOAT_EQ(box.maxpos.z, hi.z);
}

TEST(nCollisionGeometry, SetTypeMakesEachKindOfTheTable) {
    struct Case {
        u32 type;
        const KxDTI* record;
    };
    const Case cases[] = {
        {2, &KxGeomLineSegment::DTI}, {5, &KxGeomSphere::DTI},   {6, &KxGeomCapsule::DTI},
        {7, &KxGeomAABB::DTI},        {8, &KxGeomOBB::DTI},      {9, &KxGeomCylinder::DTI},
        {10, &cGeomConvexHull::DTI},  {11, &KxGeomTriangle::DTI}, {19, &KxGeomLineSweptSphere::DTI},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Owned<cGeometry> entry = make<cGeometry>();
        entry->setType(c.type);
        ASSERT_NE(entry->mpGeometry, nullptr);
        EXPECT_EQ(entry->mpGeometry->getDTI(), c.record);
        EXPECT_EQ(entry->getType(), c.type);
        EXPECT_TRUE(entry->mLocalAllocate);
    }
}

TEST(nCollisionGeometry, SetTypeSizesFromTheOldShape) {
    Owned<cGeometry> fresh = make<cGeometry>();
    fresh->setType(7);
    fresh->updateAABB();
    expectBox(fresh->mGeometryAABB, vec(-50, -50, -50), vec(50, 50, 50));

    Owned<cGeometry> turned = make<cGeometry>();
    Owned<KxGeomSphere> ball = sphere(vec(1, 0, 0), 2);
    turned->setGeometry(ball.get(), true);
    turned->setType(7);
    turned->updateAABB();
    expectBox(turned->mGeometryAABB, vec(-1, -2, -2), vec(3, 2, 2));

    // The capsule kind runs its axis along Y through the centre.
    turned->setType(6);
    const KxCapsule& axis = static_cast<KxGeomCapsule*>(turned->mpGeometry)->mCapsule;
    EXPECT_FLOAT_EQ(axis.p0.y - axis.p1.y, 2.0f * axis.r);
}

TEST(nCollisionGeometry, SetTypeEdgeKinds) {
    Owned<cGeometry> ray = make<cGeometry>();
    ray->setType(3);
    EXPECT_EQ(ray->mpGeometry, nullptr);
    KxPropertyList list;
    ray->buildPropertyList(list);
    ASSERT_NE(list.findByName("Type"), nullptr);
    EXPECT_EQ(list.findByName("Type")->getU32(), 0u);
    EXPECT_TRUE(ray->mLocalAllocate);

    Owned<cGeometry> kept = make<cGeometry>();
    Owned<KxGeomSphere> ball = sphere(vec(4, 5, 6), 3);
    kept->setGeometry(ball.get(), true);
    KxGeometry* held = kept->mpGeometry;
    kept->setType(5);
    EXPECT_EQ(kept->mpGeometry, held);
    EXPECT_FLOAT_EQ(static_cast<KxGeomSphere*>(held)->mSphere.r, 3.0f);
    EXPECT_FLOAT_EQ(static_cast<KxGeomSphere*>(held)->mSphere.pos.y, 5.0f);
}

TEST(nCollisionGeometry, UpdateAABBRoundsThroughOne) {
    Owned<cGeometry> entry = make<cGeometry>();
    Owned<KxGeomSphere> ball = sphere(vec(1e-9f, 0.3f, -0.3f), 0.0f);
    entry->setGeometry(ball.get(), false);
    entry->updateAABB();
    for (const KxVector3& corner : {entry->mGeometryAABB.minpos, entry->mGeometryAABB.maxpos}) {
        EXPECT_EQ(corner.x, 0.0f);
        EXPECT_EQ(corner.y, 0.3f);
        EXPECT_EQ(corner.z, -0.29999995f);
        EXPECT_EQ(corner.w, 0.0f);
    }
}

TEST(nCollisionGeometry, BorrowedAndOwnedShapes) {
    Owned<KxGeomSphere> lent = sphere(vec(0, 0, 0), 1);
    {
        Owned<cGeometry> entry = make<cGeometry>();
        entry->setType(7);
        entry->setGeometry(lent.get(), false);
        EXPECT_EQ(entry->mpGeometry, lent.get());
        EXPECT_FALSE(entry->mLocalAllocate);
    }
    // The entry is gone, the lent shape is not.
    EXPECT_FLOAT_EQ(lent->mSphere.r, 1.0f);

    Owned<cGeometry> entry = make<cGeometry>();
    entry->setGeometry(lent.get(), true);
    KxGeometry* first = entry->mpGeometry;
    EXPECT_NE(first, lent.get());
    Owned<KxGeomSphere> other = sphere(vec(2, 0, 0), 5);
    entry->setGeometry(other.get(), true);
    EXPECT_EQ(entry->mpGeometry, first);
    EXPECT_FLOAT_EQ(static_cast<KxGeomSphere*>(first)->mSphere.r, 5.0f);

    entry->releaseGeometry();
    EXPECT_EQ(entry->mpGeometry, nullptr);
    EXPECT_FALSE(entry->mLocalAllocate);
}

TEST(nCollisionGeometry, GeometryPropertyTakesShapesOnlyWhileOwning) {
    Owned<cGeometry> entry = make<cGeometry>();
    KxPropertyList list;
    entry->buildPropertyList(list);
    KxProperty* geometry = list.findByName("Geometry");
    ASSERT_NE(geometry, nullptr);
    Owned<KxGeomSphere> lent = sphere(vec(0, 0, 0), 1);
    geometry->setU64(reinterpret_cast<uintptr_t>(lent.get()));
    EXPECT_EQ(entry->mpGeometry, nullptr);

    entry->setType(5);
    KxGeomSphere* given = kxNew<KxGeomSphere>();
    geometry->setU64(reinterpret_cast<uintptr_t>(given));
    EXPECT_EQ(entry->mpGeometry, given);
    EXPECT_TRUE(entry->mLocalAllocate);
}

TEST(nCollisionGeometry, CopiedExpansionSharesItsUserObject) {
    Owned<cGeometryExpansion> source = make<cGeometryExpansion>();
    source->setType(5);
    source->mAttribute = 0x30;
    source->mUserID = 7;
    source->setUserPtr(kxNew<KxGeomAABB>());
    source->mAutoDelete = true;
    Owned<cGeometryExpansion> copy = make<cGeometryExpansion>();
    copy->copy(source.get());
    EXPECT_EQ(copy->mpUserPtr, source->mpUserPtr);
    EXPECT_FALSE(copy->mAutoDelete);
    EXPECT_EQ(copy->mAttribute, 0x30u);
    EXPECT_EQ(copy->mUserID, 7u);
    // An owned shape is copied, not shared.
    ASSERT_NE(copy->mpGeometry, nullptr);
    EXPECT_NE(copy->mpGeometry, source->mpGeometry);
    // Both entries go; the sanitizer sees the user object deleted once.
    copy.reset();
    source.reset();

    // A plain entry is no expansion: the copy leaves the user fields alone.
    Owned<cGeometry> plain = make<cGeometry>();
    Owned<cGeometryExpansion> target = make<cGeometryExpansion>();
    target->mUserID = 3;
    target->copy(plain.get());
    EXPECT_EQ(target->mUserID, 3u);
}

TEST(nCollisionGeometry, ExpansionImageFields) {
    Owned<cGeometryExpansion> entry = make<cGeometryExpansion>();
    Owned<KxGeomSphere> ball = sphere(vec(1, 2, 3), 4);
    entry->setGeometry(ball.get(), true);
    entry->mAttribute = 0x11;
    entry->mUserID = 0x22;
    const std::vector<u8> image = saveImage(*entry);
    ASSERT_EQ(image.size(), 66u);
    u32 id = 0;
    std::memcpy(&id, image.data() + 1, 4);
    EXPECT_EQ(id, KxGeomSphere::DTI.getId());

    Owned<cGeometryExpansion> loaded = make<cGeometryExpansion>();
    u32 consumed = 0;
    EXPECT_TRUE(loadImage(*loaded, image, &consumed));
    EXPECT_EQ(consumed, 66u);
    EXPECT_EQ(loaded->mpUserPtr, nullptr);
    EXPECT_EQ(loaded->mAttribute, 0x11u);
    EXPECT_EQ(loaded->mUserID, 0x22u);
    ASSERT_NE(loaded->mpGeometry, nullptr);
    EXPECT_FLOAT_EQ(static_cast<KxGeomSphere*>(loaded->mpGeometry)->mSphere.r, 4.0f);
    EXPECT_TRUE(loaded->mLocalAllocate);
    EXPECT_EQ(saveImage(*loaded), image);
}

// An image whose shape class id is `id`, written as an entry without shape.
std::vector<u8> imageWithShapeId(u32 id) {
    Owned<cGeometry> entry = make<cGeometry>();
    std::vector<u8> image = saveImage(*entry);
    std::memcpy(image.data() + 1, &id, 4);
    return image;
}

TEST(nCollisionGeometry, LoadRefusesClassesThatAreNoShapes) {
    const u32 ids[] = {nCollision::cCollisionNode::DTI.getId(), KxGeomConvex::DTI.getId(), 0x7ABCDEF1u};
    for (u32 id : ids) {
        SCOPED_TRACE(id);
        Owned<cGeometry> entry = make<cGeometry>();
        EXPECT_FALSE(loadImage(*entry, imageWithShapeId(id)));
        EXPECT_EQ(entry->mpGeometry, nullptr);
    }
    // Reads past the end give an inactive entry without shape, still owning.
    Owned<cGeometry> empty = make<cGeometry>();
    EXPECT_TRUE(loadImage(*empty, {}));
    EXPECT_FALSE(empty->mActive);
    EXPECT_EQ(empty->mpGeometry, nullptr);
    EXPECT_TRUE(empty->mLocalAllocate);
}

TEST(nCollisionGeometry, ExpansionUserObjectImages) {
    Owned<cGeometryExpansion> entry = make<cGeometryExpansion>();
    Owned<KxGeomSphere> user = sphere(vec(0, 0, 0), 9);
    entry->setUserPtr(user.get());
    std::vector<u8> image = saveImage(*entry);

    Owned<cGeometryExpansion> loaded = make<cGeometryExpansion>();
    EXPECT_TRUE(loadImage(*loaded, image));
    ASSERT_NE(loaded->mpUserPtr, nullptr);
    EXPECT_NE(loaded->mpUserPtr, user.get());
    EXPECT_EQ(loaded->mpUserPtr->getDTI(), &KxGeomSphere::DTI);
    EXPECT_FLOAT_EQ(static_cast<KxGeomSphere*>(loaded->mpUserPtr)->mSphere.r, 9.0f);
    // The image said AutoDelete 0; the loaded object is still deleted with
    // the entry (the sanitizer would report it lost).

    // A user class that creates nothing fails the load.
    const u32 abstractId = KxGeomConvex::DTI.getId();
    std::memcpy(image.data() + 1 + 4 + 32 + 4 + 4 + 1, &abstractId, 4);
    Owned<cGeometryExpansion> refused = make<cGeometryExpansion>();
    EXPECT_FALSE(loadImage(*refused, image));
    EXPECT_EQ(refused->mpUserPtr, nullptr);
    entry->setUserPtr(nullptr);
}

}  // namespace
