// Two shapes of any type code, their values as raw bytes (so NaN,
// infinities, huge and degenerate values all come through) and two motions
// go through the five pair dispatchers in both orders. Byte 0 and 1 pick the
// type codes of A and B (codes without a shape class here are skipped); then
// 24 floats for A's value, 24 for B's and 8 for the motions. Traps when a
// dispatcher answers true with a record field that is not finite.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/io/KxBinaryReader.h"
#include "core/support/TestStreams.h"
#include "geometry/shape/KxCollision.h"
#include "geometry/shape/KxGeometry.h"

namespace {

constexpr size_t VALUE_BYTES = 24 * sizeof(f32);

struct ShapeDeleter {
    void operator()(KxGeometry* shape) const { delete shape; }
};
using ShapePtr = std::unique_ptr<KxGeometry, ShapeDeleter>;

// One side of the pair: a created shape (none for the convex hull, whose
// class lives above the geometry library; kx_fuzz_convex_hull pairs hulls).
struct Side {
    ShapePtr created;

    const KxGeometry* make(u8 code, const std::string& bytes) {
        const u32 type = code % 24;
        created.reset(KxGeometry::createByType(type));
        if (created) {
            TestSourceStream source(bytes);
            KxBinaryReader reader(&source, 32);
            created->read(reader);
        }
        return created.get();
    }
};

bool isFinite(const KxVector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

bool isFinite(const KxContact& c) {
    return isFinite(c.point) && isFinite(c.normal) && std::isfinite(c.separation) && std::isfinite(c.travel);
}

// A true answer must come with finite records (a record left as the caller
// set it, zero here, is finite).
void check(const char* what, const KxGeometry& shapeA, const KxGeometry& shapeB, bool answer, const KxContact& a,
           const KxContact& b) {
    if (answer && (!isFinite(a) || !isFinite(b))) {
        std::fprintf(stderr, "%s(%u, %u): point (%g %g %g %g) normal (%g %g %g %g) separation %g travel %g\n", what,
                     shapeA.mType, shapeB.mType, a.point.x, a.point.y, a.point.z, a.point.w, a.normal.x,
                     a.normal.y, a.normal.z, a.normal.w, a.separation, a.travel);
        __builtin_trap();
    }
}

void runPair(const KxGeometry& a, const KxGeometry& b, const KxVector3& motionA, const KxVector3& motionB) {
    using namespace KxCollision;
    const KxContact none{};
    KxContact ra, rb;
    KxCollision::isHit(a, b);
    check("getContact", a, b, getContact(a, b, &ra), ra, none);
    ra = {};
    check("push", a, b, push(a, b, &ra), ra, none);
    ra = {};
    check("sweep", a, b, sweep(a, b, motionA, &ra), ra, none);
    ra = {};
    check("sweepMoving", a, b, sweepMoving(a, b, motionA, motionB, &ra, &rb), ra, rb);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string bytesA = rest.substr(0, std::min(rest.size(), VALUE_BYTES));
    const std::string bytesB = rest.size() > VALUE_BYTES ? rest.substr(VALUE_BYTES, VALUE_BYTES) : std::string();
    f32 motions[8] = {};
    if (rest.size() > 2 * VALUE_BYTES) {
        const std::string tail = rest.substr(2 * VALUE_BYTES);
        std::memcpy(motions, tail.data(), std::min(tail.size(), sizeof motions));
    }
    Side sideA, sideB;
    const KxGeometry* a = sideA.make(data[0], bytesA);
    const KxGeometry* b = sideB.make(data[1], bytesB);
    if (a == nullptr || b == nullptr) {
        return 0;
    }
    const KxVector3 motionA{motions[0], motions[1], motions[2], 0.0f};
    const KxVector3 motionB{motions[4], motions[5], motions[6], 0.0f};
    runPair(*a, *b, motionA, motionB);
    runPair(*b, *a, motionB, motionA);
    return 0;
}
