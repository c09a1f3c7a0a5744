#pragma once
// Shapes, owning pointers and image round trips for the collision object tests.
#include <memory>
#include <vector>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxMemoryStream.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/collision/nCollisionGeometry.h"

namespace nCollisionTest {

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

template <class T>
Owned<T> make() {
    return Owned<T>(kxNew<T>());
}

inline KxVector3 vec(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

inline Owned<KxGeomSphere> sphere(KxVector3 centre, f32 r) {
    Owned<KxGeomSphere> shape = make<KxGeomSphere>();
    shape->mSphere = {{centre.x, centre.y, centre.z}, r};
    return shape;
}

inline Owned<KxGeomCapsule> capsule(KxVector3 p0, KxVector3 p1, f32 r) {
    Owned<KxGeomCapsule> shape = make<KxGeomCapsule>();
    shape->mCapsule = {p0, p1, r};
    return shape;
}

inline Owned<KxGeomAABB> box(KxVector3 lo, KxVector3 hi) {
    Owned<KxGeomAABB> shape = make<KxGeomAABB>();
    shape->mAABB = {lo, hi};
    return shape;
}

// An oriented box turned by `angle` round Y about its centre.
inline Owned<KxGeomOBB> orientedBox(KxVector3 centre, KxVector3 extent, f32 angle) {
    Owned<KxGeomOBB> shape = make<KxGeomOBB>();
    KxMatrix44& m = shape->mOBB.coord;
    m = KxMatrix44::identity();
    m.m[0][0] = std::cos(angle);
    m.m[0][2] = -std::sin(angle);
    m.m[2][0] = std::sin(angle);
    m.m[2][2] = std::cos(angle);
    m.m[3][0] = centre.x;
    m.m[3][1] = centre.y;
    m.m[3][2] = centre.z;
    shape->mOBB.extent = extent;
    return shape;
}

// The image an object's save writes, and whether save answered true.
template <class T>
std::vector<u8> saveImage(T& object, bool* saved = nullptr) {
    KxMemoryStream stream;
    bool result = false;
    {
        KxBinaryWriter writer(&stream, 256, 4);
        result = object.save(writer, stream);
        result = writer.flush() && result;
    }
    if (saved != nullptr) *saved = result;
    const u8* bytes = stream.getBuffer();
    return std::vector<u8>(bytes, bytes + stream.tell());
}

// Loads `image` into `object`; load's answer. `consumed` gets the bytes read.
template <class T>
bool loadImage(T& object, const std::vector<u8>& image, u32* consumed = nullptr) {
    std::vector<u8> copy = image;
    KxMemoryStream stream;
    stream.attach(copy.data(), static_cast<u32>(copy.size()), KxMemoryStream::READABLE);
    bool result = false;
    {
        KxBinaryReader reader(&stream, 64);
        result = object.load(reader, stream);
        if (consumed != nullptr) *consumed = reader.tell();
    }
    return result;
}

// Boxes touch when neither lies wholly beyond the other on some axis.
inline bool boxesTouch(const KxAABB& a, const KxAABB& b) {
    return a.minpos.x <= b.maxpos.x && b.minpos.x <= a.maxpos.x && a.minpos.y <= b.maxpos.y &&
           b.minpos.y <= a.maxpos.y && a.minpos.z <= b.maxpos.z && b.minpos.z <= a.maxpos.z;
}

}  // namespace nCollisionTest
