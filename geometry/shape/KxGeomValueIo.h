#pragma once
// The binary value format of the shapes: runs of little-endian f32 with no
// header. Vectors of one value travel interleaved: every vector's x, then
// every vector's y, z and w.
#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/math/KxVector.h"

inline f32& kxComponent(KxVector3& v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w;
}
inline f32 kxComponent(const KxVector3& v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w;
}

template <int N>
void kxReadInterleaved(KxBinaryReader& reader, KxVector3* const (&vectors)[N]) {
    for (int component = 0; component < 4; ++component) {
        for (KxVector3* v : vectors) {
            kxComponent(*v, component) = reader.readF32();
        }
    }
}

template <int N>
void kxWriteInterleaved(KxBinaryWriter& writer, const KxVector3* const (&vectors)[N]) {
    for (int component = 0; component < 4; ++component) {
        for (const KxVector3* v : vectors) {
            writer.writeF32(kxComponent(*v, component));
        }
    }
}

inline void kxReadFloat3(KxBinaryReader& reader, KxFloat3& v) {
    v.x = reader.readF32();
    v.y = reader.readF32();
    v.z = reader.readF32();
}

inline void kxWriteFloat3(KxBinaryWriter& writer, const KxFloat3& v) {
    writer.writeF32(v.x);
    writer.writeF32(v.y);
    writer.writeF32(v.z);
}
