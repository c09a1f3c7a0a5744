// The geometry resources' graph read: what a read made and a setter deleted
// halfway through stays with the record, which deletes it once if the graph
// no longer holds it.
#include <gtest/gtest.h>

#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/util/KxCollisionArray.h"
#include "physics/collision/CollisionTestSupport.h"
#include "physics/static/nGeometryResourceGraph.h"

namespace {

// An owning array of shapes, then a length that shrinks it, as a file that
// sets an array's length twice.
class cShrinkingRoot : public KxObject {
    KX_DECLARE_CLASS(cShrinkingRoot)
public:
    cShrinkingRoot() { mItems.setAutoDelete(true); }
    void buildPropertyList(KxPropertyList& list) override {
        KxObject::buildPropertyList(list);
        list.add(KxProperty::field(this, "mItems", KX_PROP_TYPE_CLASS, &mItems));
        list.add(KxProperty::accessor<&cShrinkingRoot::getShrinkTo, &cShrinkingRoot::setShrinkTo>(
            this, "mShrinkTo", KX_PROP_TYPE_U32));
    }
    u32 getShrinkTo() const { return mShrinkTo; }
    void setShrinkTo(u32 length) { mItems.setLength(length); }

    KxCollisionUtil::KxArrayEx mItems;
    u32 mShrinkTo = 0;
};

}  // namespace

KX_DEFINE_CLASS(cShrinkingRoot, KxObject, 0);

TEST(GeometryResourceGraph, ObjectsASetterDeletedDuringTheReadAreForgotten) {
    cShrinkingRoot source;
    for (int i = 0; i < 3; ++i) {
        source.mItems.push(nCollisionTest::sphere(nCollisionTest::vec(f32(i), 0, 0), 1.0f).release());
    }
    source.mShrinkTo = 1;
    KxMemoryStream stream;
    ASSERT_TRUE(nGeometryResource::writeFile(stream, 1, 2, source));
    const u32 size = u32(stream.tell());

    // Refused or kept, the two dropped spheres are deleted once, by the record.
    for (const bool refused : {true, false}) {
        KxMemoryStream in;
        in.attach(stream.getBuffer(), size, KxMemoryStream::READABLE);
        ASSERT_TRUE(nGeometryResource::readHeader(in, 1, 2));
        cShrinkingRoot read;
        nGeometryResource::cMadeObjects made;
        ASSERT_TRUE(nGeometryResource::readGraph(in, read, made));
        ASSERT_EQ(read.mItems.getLength(), 1u);
        EXPECT_EQ(made.objects().size(), 3u);
        if (!refused) EXPECT_TRUE(made.reach(read.mItems.get(0), KxGeomSphere::DTI));
        made.discard(refused, read);
        EXPECT_EQ(read.mItems.getLength(), refused ? 0u : 1u);
    }
}
