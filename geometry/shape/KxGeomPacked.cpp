#include "geometry/shape/KxGeomPacked.h"

#include <algorithm>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(KxGeomAABB4, KxGeometry, 0);
KX_DEFINE_CLASS(KxGeomLineSegment4, KxGeomConvex, 0);

namespace {

constexpr int LANES = 4;

// LineSegment4's run: for each axis, every segment's p0 then p1 on that axis.
// Float k of the run is lane (k / 2) % 4 of row axis (p0) or axis + 3 (p1).
struct SegmentSlot {
    int row;
    int lane;
};
SegmentSlot segmentSlot(int k) {
    const int axis = k / (2 * LANES);
    const int lane = (k / 2) % LANES;
    return {(k % 2) == 0 ? axis : axis + 3, lane};
}

// The bounds of lanes of the rows: per axis, the least value of the low rows
// and the largest of the high rows (both end rows for segments).
KxAABB boundsOfRows(const f32 (&rows)[6][4], bool bothEnds) {
    KxAABB box;
    f32* low[3] = {&box.minpos.x, &box.minpos.y, &box.minpos.z};
    f32* high[3] = {&box.maxpos.x, &box.maxpos.y, &box.maxpos.z};
    for (int axis = 0; axis < 3; ++axis) {
        f32 least = rows[axis][0];
        f32 largest = rows[axis + 3][0];
        for (int lane = 0; lane < LANES; ++lane) {
            least = std::min(least, rows[axis][lane]);
            largest = std::max(largest, rows[axis + 3][lane]);
            if (bothEnds) {
                least = std::min(least, rows[axis + 3][lane]);
                largest = std::max(largest, rows[axis][lane]);
            }
        }
        *low[axis] = least;
        *high[axis] = largest;
    }
    return box;
}

KxSphere sphereAround(const KxAABB& box) {
    return {kxToFloat3((box.minpos + box.maxpos) * 0.5f), (box.maxpos - box.minpos).length() * 0.5f};
}

}  // namespace

void KxGeomAABB4::buildPropertyList(KxPropertyList& list) {
    KxGeometry::buildPropertyList(list);
    list.add(KxProperty::field(this, "mAABB4", KX_PROP_TYPE_AABB4, &mAABB4));
}

void KxGeomAABB4::read(KxBinaryReader& reader) {
    for (int lane = 0; lane < LANES; ++lane) {
        for (int k = 0; k < 6; ++k) {
            mAABB4.rows[k][lane] = reader.readF32();
        }
    }
}

void KxGeomAABB4::write(KxBinaryWriter& writer) const {
    for (int lane = 0; lane < LANES; ++lane) {
        for (int k = 0; k < 6; ++k) {
            writer.writeF32(mAABB4.rows[k][lane]);
        }
    }
}

void KxGeomAABB4::set(const KxGeometry& source) {
    if (const KxGeomAABB4* from = kxGeomAs<KxGeomAABB4>(source)) {
        mAABB4 = from->mAABB4;
    }
}

// Its own entry alone, without the parent's.
void KxGeomLineSegment4::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mLineSegment4", KX_PROP_TYPE_LINESEGMENT4, &mLineSegment4));
}

void KxGeomLineSegment4::read(KxBinaryReader& reader) {
    for (int k = 0; k < 6 * LANES; ++k) {
        const SegmentSlot slot = segmentSlot(k);
        mLineSegment4.rows[slot.row][slot.lane] = reader.readF32();
    }
}

void KxGeomLineSegment4::write(KxBinaryWriter& writer) const {
    for (int k = 0; k < 6 * LANES; ++k) {
        const SegmentSlot slot = segmentSlot(k);
        writer.writeF32(mLineSegment4.rows[slot.row][slot.lane]);
    }
}

void KxGeomLineSegment4::set(const KxGeometry& source) {
    if (const KxGeomLineSegment4* from = kxGeomAs<KxGeomLineSegment4>(source)) {
        mLineSegment4 = from->mLineSegment4;
    }
}

void KxGeomAABB4::getAABB(KxAABB& box) const {
    box = boundsOfRows(mAABB4.rows, false);
}

void KxGeomAABB4::getBoundingSphere(KxSphere& sphere) const {
    sphere = sphereAround(boundsOfRows(mAABB4.rows, false));
}

void KxGeomLineSegment4::getAABB(KxAABB& box) const {
    box = boundsOfRows(mLineSegment4.rows, true);
}

void KxGeomLineSegment4::getBoundingSphere(KxSphere& sphere) const {
    sphere = sphereAround(boundsOfRows(mLineSegment4.rows, true));
}
