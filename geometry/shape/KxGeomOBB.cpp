#include "geometry/shape/KxGeomOBB.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomValueIo.h"
#include "geometry/shape/KxShapeSupport.h"
#include "geometry/shape/KxMatrixOps.h"
#include "geometry/shape/KxShapeBounds.h"

KX_DEFINE_CLASS(KxGeomOBB, KxGeomConvex, 0);

namespace {

KxVector3 rowOf(const KxMatrix44& m, int row) {
    return {m.m[row][0], m.m[row][1], m.m[row][2], 0.0f};
}

// row · matrix over all four components.
void multiplyRow(const f32 (&row)[4], const KxMatrix44& matrix, f32 (&out)[4]) {
    for (int c = 0; c < 4; ++c) {
        out[c] = row[0] * matrix.m[0][c] + row[1] * matrix.m[1][c] + row[2] * matrix.m[2][c] + row[3] * matrix.m[3][c];
    }
}

}  // namespace

void KxGeomOBB::buildPropertyList(KxPropertyList& list) {
    KxGeomConvex::buildPropertyList(list);
    list.add(KxProperty::field(this, "mOBB.extent", KX_PROP_TYPE_VECTOR3, &mOBB.extent));
    list.add(KxProperty::field(this, "mOBB.coord", KX_PROP_TYPE_MATRIX44, &mOBB.coord));
    list.add(KxProperty::field(this, "mOBB", KX_PROP_TYPE_OBB, &mOBB));
}

// Each coord row is followed by the extent component of its index.
void KxGeomOBB::read(KxBinaryReader& reader) {
    for (int row = 0; row < 4; ++row) {
        for (f32& value : mOBB.coord.m[row]) {
            value = reader.readF32();
        }
        kxComponent(mOBB.extent, row) = reader.readF32();
    }
}

void KxGeomOBB::write(KxBinaryWriter& writer) const {
    for (int row = 0; row < 4; ++row) {
        for (f32 value : mOBB.coord.m[row]) {
            writer.writeF32(value);
        }
        writer.writeF32(kxComponent(mOBB.extent, row));
    }
}

void KxGeomOBB::getAABB(KxAABB& box) const {
    KxVector3 corners[8];
    const KxVector3 centre = rowOf(mOBB.coord, 3);
    for (int i = 0; i < 8; ++i) {
        corners[i] = centre;
        for (int axis = 0; axis < 3; ++axis) {
            const f32 e = kxComponent(mOBB.extent, axis);
            corners[i] = corners[i] + rowOf(mOBB.coord, axis) * ((i & (1 << axis)) != 0 ? e : -e);
        }
    }
    kxBoundsOfPoints(corners, 8, box);
}

void KxGeomOBB::getBoundingSphere(KxSphere& sphere) const {
    const KxVector3& e = mOBB.extent;
    sphere.pos = kxToFloat3(rowOf(mOBB.coord, 3));
    sphere.r = std::sqrt((e.x * e.x + e.y * e.y + e.z * e.z) * kxLargestAxisLengthSq(mOBB.coord));
}

void KxGeomOBB::transform(const KxGeometry& source, const KxMatrix44& matrix) {
    const KxGeomOBB* from = kxGeomAs<KxGeomOBB>(source);
    if (from == nullptr) {
        return;
    }
    const KxOBB value = from->mOBB;
    KxMatrix44 turn = matrix;
    for (int row = 0; row < 3; ++row) {
        const f32 length = std::sqrt(kxRowLengthSq(matrix, row));
        kxComponent(mOBB.extent, row) = kxComponent(value.extent, row) * length;
        if (length >= KX_GEOM_EPSILON) {
            for (f32& v : turn.m[row]) {
                v /= length;
            }
        }
    }
    mOBB.extent.w = 0.0f;
    for (int row = 0; row < 3; ++row) {
        multiplyRow(value.coord.m[row], turn, mOBB.coord.m[row]);
    }
    multiplyRow(value.coord.m[3], matrix, mOBB.coord.m[3]);
}

void KxGeomOBB::set(const KxGeometry& source) {
    if (const KxGeomOBB* from = kxGeomAs<KxGeomOBB>(source)) {
        mOBB = {from->mOBB.coord, kxClearW(from->mOBB.extent)};
    }
}

KxVector3& KxGeomOBB::getSupportNoMargin(KxVector3& out, const KxVector3& d) const {
    out = kxSupport(mOBB, d);
    return out;
}

KxVector3& KxGeomOBB::getCenter(KxVector3& out) const {
    out = rowOf(mOBB.coord, 3);
    return out;
}

void KxGeomOBB::scale(f32 factor) {
    mOBB.extent = mOBB.extent * factor;
}

void KxGeomOBB::translate(const KxVector3& offset) {
    for (int c = 0; c < 3; ++c) {
        mOBB.coord.m[3][c] += kxComponent(offset, c);
    }
}
