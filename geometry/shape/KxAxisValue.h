#pragma once
// Capsules, swept spheres and cylinders share one value layout {p0, p1, r}:
// these operations serve all of them.
#include <cmath>

#include "geometry/shape/KxGeomValueIo.h"
#include "geometry/shape/KxMatrixOps.h"
#include "geometry/shape/KxShapeValues.h"

// p0 and p1 interleaved, then r.
template <class Value>
void kxReadAxisValue(KxBinaryReader& reader, Value& value) {
    kxReadInterleaved(reader, {&value.p0, &value.p1});
    value.r = reader.readF32();
}

template <class Value>
void kxWriteAxisValue(KxBinaryWriter& writer, const Value& value) {
    kxWriteInterleaved(writer, {&value.p0, &value.p1});
    writer.writeF32(value.r);
}

// End points as points; the radius grows with the matrix's largest axis.
template <class Value>
Value kxMovedAxisValue(const Value& value, const KxMatrix44& matrix) {
    return {kxTransformPoint(value.p0, matrix), kxTransformPoint(value.p1, matrix),
            value.r * std::sqrt(kxLargestAxisLengthSq(matrix))};
}

template <class Value>
Value kxCopiedAxisValue(const Value& value) {
    return {kxClearW(value.p0), kxClearW(value.p1), value.r};
}

template <class Value>
Value kxScaledAxisValue(const Value& value, f32 factor) {
    return {value.p0 * factor, value.p1 * factor, value.r * factor};
}

template <class Value>
Value kxTranslatedAxisValue(const Value& value, const KxVector3& offset) {
    return {value.p0 + offset, value.p1 + offset, value.r};
}

template <class Value>
KxVector3 kxAxisMidpoint(const Value& value) {
    return (value.p0 + value.p1) * 0.5f;
}
