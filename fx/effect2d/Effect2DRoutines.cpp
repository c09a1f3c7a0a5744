#include "fx/effect2d/Effect2DRoutines.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "core/math/KxSinTable.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/EffectModelServices.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cParticleGenerator.h"

namespace {

// Past this a float has no fraction and its truncation may not fit an s32.
constexpr f32 kWholeFloats = 8388608.0f;

KxMatrix44 zRotation(f32 angle) {
    KxMatrix44 m = KxMatrix44::identity();
    const f32 c = std::cos(angle), s = std::sin(angle);
    m.m[0][0] = c, m.m[0][1] = s;
    m.m[1][0] = -s, m.m[1][1] = c;
    return m;
}

// The rotation (rows, applied to row vectors) taking unit vector a onto
// unit vector d along the shortest arc.
KxMatrix44 turnOnto(const KxVector3& a, const KxVector3& d) {
    KxMatrix44 m = KxMatrix44::identity();
    const f32 c = a.dot(d);
    if (c < -0.999f) {
        // Opposite: half a turn about an axis across a. Screen directions
        // lie in the xy plane, so a half turn about z keeps them there.
        const bool inPlane = std::fabs(a.x) >= 0.01f || std::fabs(a.y) >= 0.01f;
        const KxVector3 p = inPlane ? KxVector3{0.0f, 0.0f, 1.0f, 0.0f} : KxVector3{1.0f, 0.0f, 0.0f, 0.0f};
        const f32 v[3] = {p.x, p.y, p.z};
        for (u32 r = 0; r < 3; ++r)
            for (u32 k = 0; k < 3; ++k) m.m[r][k] = 2.0f * v[r] * v[k] - (r == k ? 1.0f : 0.0f);
        return m;
    }
    const KxVector3 v = a.cross(d);
    const f32 k = 1.0f / (1.0f + c);
    const f32 w[3] = {v.x, v.y, v.z};
    // Rows of c I - [v]x + v v^T / (1 + c), the transpose of the column form.
    const f32 skew[3][3] = {{0.0f, -v.z, v.y}, {v.z, 0.0f, -v.x}, {-v.y, v.x, 0.0f}};
    for (u32 r = 0; r < 3; ++r)
        for (u32 col = 0; col < 3; ++col) m.m[r][col] = (r == col ? c : 0.0f) - skew[r][col] + w[r] * w[col] * k;
    return m;
}

void extend(cEffect2DBox& box, f32 x, f32 y) {
    box.mMinX = std::min(box.mMinX, x), box.mMaxX = std::max(box.mMaxX, x);
    box.mMinY = std::min(box.mMinY, y), box.mMaxY = std::max(box.mMaxY, y);
}

bool coincide(const KxVector2& a, const KxVector2& b) {
    const f32 dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy <= 0.1f;
}

}  // namespace

f32 wrapCoordinate(f32 x, s32 n) {
    if (n <= 0 || !(std::fabs(x) < kWholeFloats)) return x;
    const s32 i = s32(x);
    if (i < 0) return f32(n - ((-i) % n)) + (x - f32(i));
    if (i > n) return (x - f32(i)) + f32(i % n);
    return x;
}

KxMatrix44 effect2DOrientation(f32 angle, const KxVector2& direction, u32 flags) {
    const KxMatrix44 rotation = zRotation(angle);
    if ((flags & 0x8) == 0) return rotation;
    const KxVector3 d = KxVector3{direction.x, direction.y, 0.0f, 0.0f}.normalized();
    return rotation * turnOnto(EFFECT2D_AXIS, d);
}

KxMatrix44 effect2DModelMatrix(const KxVector3& rotation, const KxVector3& scale, const KxVector3& position, u32 order) {
    KxMatrix44 m;
    effectEulerToMatrix(m, rotation, order);
    const f32 s[3] = {scale.x, scale.y, scale.z};
    for (u32 r = 0; r < 3; ++r)
        for (u32 c = 0; c < 3; ++c) m.m[r][c] *= s[r];
    m.m[3][0] = position.x, m.m[3][1] = position.y, m.m[3][2] = position.z, m.m[3][3] = 1.0f;
    return m;
}

cEffect2DBox effect2DPointsBox(const KxVector2* points, u32 n, const KxVector2& at) {
    cEffect2DBox box{0.0f, 0.0f, 0.0f, 0.0f};
    for (u32 i = 0; i < n; ++i) extend(box, points[i].x, points[i].y);
    return {box.mMinX + at.x, box.mMinY + at.y, box.mMaxX + at.x, box.mMaxY + at.y};
}

cEffect2DBox effect2DStripBox(const KxVector2* points, u32 n, const KxVector2& at, f32 width0, f32 width1) {
    const cEffect2DBox box = effect2DPointsBox(points, n, at);
    const f32 grow = std::max(width0, width1);
    return {box.mMinX - grow, box.mMinY - grow, box.mMaxX + grow, box.mMaxY + grow};
}

cEffect2DBox effect2DSpriteBox(const KxVector2& pivot, const KxVector2& size, const KxVector2& scale, u32 angle12) {
    const f32 s = kxSinTable[angle12 & (KX_SIN_TABLE_SIZE - 1)];
    const f32 c = kxSinTable[(angle12 + KX_SIN_TABLE_SIZE / 4) & (KX_SIN_TABLE_SIZE - 1)];
    const f32 xs[2] = {-pivot.x * scale.x, (size.x - pivot.x) * scale.x};
    const f32 ys[2] = {-pivot.y * scale.y, (size.y - pivot.y) * scale.y};
    cEffect2DBox box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (f32 x : xs)
        for (f32 y : ys) extend(box, x * c - y * s, x * s + y * c);
    return box;
}

cEffect2DRun findDistinctRun(const KxVector2* points, u32 n) {
    u32 first = 0;
    while (first + 1 < n && coincide(points[first], points[first + 1])) ++first;
    if (first + 1 >= n) return {};
    // The run ends before the first later pair that coincides, or at the
    // last point: never past the points given.
    u32 last = first + 1;
    while (last + 1 < n && !coincide(points[last], points[last + 1])) ++last;
    return {first, last};
}

f32 effectEvalFourKeyCurve(const f32* times, const f32* values, f32 x) {
    const u32 keys = times[3] == 0.0f ? 3 : 4;
    if (!(x > times[0])) return values[0];
    for (u32 k = 1; k < keys; ++k) {
        if (x <= times[k]) {
            const f32 span = times[k] - times[k - 1];
            return span > 0.0f ? values[k - 1] + (values[k] - values[k - 1]) * (x - times[k - 1]) / span : values[k];
        }
    }
    return values[keys - 1];
}

bool effectAnimFrame(u32 state, u32 lastFrame, const rEffectAnim* anim, f32 previous, f32 current, f32 t,
                     rEffectAnim::Frame& out) {
    if (anim == nullptr) return false;
    const u32 pattern = state >> 16;
    const u32 frames = anim->getFrameNum(pattern);
    if (frames == 0) return false;
    u32 index = 0;
    if ((state & 0x1) != 0 && (state & 0x2000) == 0) {
        f32 time = previous * (1.0f - t) + current * t;
        if ((state & 0x8000) == 0) {
            const bool advanced = (state & 0x4) != 0 ? current < previous : current > previous;
            if (!advanced) time = t >= 0.5f ? current : previous;
        }
        if (time >= kWholeFloats) {
            index = lastFrame + 1;
        } else if (time > 0.0f) {
            index = u32(time);
            if (time - f32(index) >= 0.5f) ++index;
        }
        if (index > lastFrame) index = (state & 0x2) != 0 ? 0 : lastFrame;
    } else if (previous > 0.0f) {
        index = previous < kWholeFloats ? u32(previous) : frames - 1;
    }
    // The pattern table bounds what the state asks for.
    return anim->getFrame(pattern, std::min(index, frames - 1), out);
}

bool particleAdvanceRunningPattern(u32 state, u32 lastFrame, f32 speed, f32& frame) {
    cParticlePatternState s;
    s.mFlags = u16(state);
    s.mLastFrame = u16(std::min<u32>(lastFrame, 0xFFFE));
    s.mFrameCount = u16(s.mLastFrame + 1);
    s.mFrame = frame;
    s.mRate = speed;
    const bool lives = particlePatternStep(s);
    frame = s.mFrame;
    return lives;
}

bool effect2DModelMaterialsUsable(cResource* model, const sEffect& effects) {
    const cEffectModelServices& services = uEffect::sModelServices;
    const u32 n = services.materialCount != nullptr ? services.materialCount(model) : 0;
    for (u32 slot = 0; slot < n; ++slot) {
        const KxObject* material = services.material != nullptr ? services.material(model, slot) : nullptr;
        if (!effects.isModelMaterialSupported(material)) return false;
    }
    return true;
}

s32 effect2DModelFrameIndex(const cResource* model, f32 frame) {
    const cEffectModelServices& services = uEffect::sModelServices;
    if (services.findFrameIndex == nullptr || model == nullptr) return 0;
    // Parts numbers have 12 bits: a frame past them (or NaN) shows none.
    if (!(frame >= 0.0f && frame < 4096.0f)) return 0;
    return s32(services.findFrameIndex(model, u32(frame)));
}

namespace {

std::mutex& rangeLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

void effect2DStoreRange(u8* field, f32 value) {
    u32 bits;
    std::memcpy(&bits, &value, 4);
    if (reinterpret_cast<uintptr_t>(field) % alignof(u32) == 0) {
        std::atomic_ref<u32>(*reinterpret_cast<u32*>(field)).store(bits, std::memory_order_relaxed);
        return;
    }
    const std::lock_guard<std::mutex> hold(rangeLock());
    std::memcpy(field, &bits, 4);
}

f32 effect2DLoadRange(const u8* field) {
    u32 bits;
    if (reinterpret_cast<uintptr_t>(field) % alignof(u32) == 0) {
        bits = std::atomic_ref<u32>(*reinterpret_cast<u32*>(const_cast<u8*>(field))).load(std::memory_order_relaxed);
    } else {
        const std::lock_guard<std::mutex> hold(rangeLock());
        std::memcpy(&bits, field, 4);
    }
    f32 value;
    std::memcpy(&value, &bits, 4);
    return value;
}
