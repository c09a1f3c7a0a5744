#include "fx/effect/EffectHelpers.h"

#include <cmath>
#include <cstring>

#include "app/unit/uCoord.h"
#include "fx/effect/EffectLanes.h"
#include "fx/particle/effectRandomTables.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/device/cDraw.h"

namespace {

constexpr u32 ORDER_NUM = 6;
// The axes of each rotation order, first turn first.
constexpr u8 kEffectAxisSequence[ORDER_NUM][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

u32 readWord(const u8* bytes, u32 offset) {
    u32 word = 0;
    std::memcpy(&word, bytes + offset, 4);
    return word;
}

bool has(u32 word, u32 bit) { return (word >> bit & 1u) != 0; }

// The plane's lane masks, chosen once, so that the corners take no branch.
void setPlaneMasks(cEffectQuadFrame& f, u32 plane) {
    using Bits = cEffectQuadFrame::Bits;
    constexpr u32 ALL = ~0u, SIGN = 1u << 31;
    const Bits x{ALL, 0, 0, 0}, y{0, ALL, 0, 0}, z{0, 0, ALL, 0};
    const Bits keep{}, negateX{SIGN, 0, 0, 0}, negateY{0, SIGN, 0, 0};
    const auto map = [&f](const Bits& u, const Bits& sign, const Bits& v) {
        f.mUMask = u, f.mUSign = sign, f.mVMask = v;
    };
    switch (plane) {
        case 0: map(y, keep, z); break;
        case 1: map(y, negateY, z); break;
        case 2: map(x, negateX, z); break;
        case 3: map(x, keep, z); break;
        case 4:
        case 6: map(x, keep, y); break;
        case 5: map(x, negateX, y); break;
        default: map(keep, keep, keep); break;
    }
}

u8 blendByte(u8 a, u8 b, s32 f) { return u8(s32(a) + ((s32(b) - s32(a)) * f >> 8)); }

s32 drawFactor(u32& counter) { return s32(effectRandomFloat(counter) * 256.0f); }

// The bits of the first matching rule of the vertex-format list.
u32 vertexFormatFlags(u32 w, bool v) {
    const u32 vb = v ? 0x200u : 0u;
    if (has(w, 4) || has(w, 29) || has(w, 30)) return 0x1u | (has(w, 29) ? 0x1000000u : (has(w, 30) ? 0x2000000u : 0u)) | vb;
    if (has(w, 14)) return 0x200000u | vb;
    if (has(w, 24)) return 0x1000000u | vb;
    if (has(w, 25)) return 0x2000000u | vb;
    if (has(w, 28)) return 0x200001u;
    if (!v) return 0;
    return has(w, 10) ? 0x800u : (has(w, 11) ? 0x400u : (has(w, 3) ? 0x100000u : 0x200u));
}

// v times the elementary rotation about `axis` (0 X, 1 Y, 2 Z).
KxVector3 effectRotateAxisStep(const KxVector3& v, u8 axis, f32 angle) {
    const f32 s = std::sin(angle), c = std::cos(angle);
    if (axis == 0) return {v.x, v.y * c - v.z * s, v.y * s + v.z * c, 0.0f};
    if (axis == 1) return {v.x * c + v.z * s, v.y, v.z * c - v.x * s, 0.0f};
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z, 0.0f};
}

KxMatrix44 identityMatrix() {
    KxMatrix44 m;
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    return m;
}

// KxMatrix44::rotationX, Y or Z (axis 0, 1, 2), each element at a fixed
// place so that the matrix stays in registers.
KxMatrix44 elementaryRotation(u8 axis, f32 angle) {
    const f32 s = std::sin(angle), c = std::cos(angle);
    KxMatrix44 m = identityMatrix();
    switch (axis) {
        case 0: m.m[1][1] = c, m.m[1][2] = s, m.m[2][1] = -s, m.m[2][2] = c; break;
        case 1: m.m[0][0] = c, m.m[0][2] = -s, m.m[2][0] = s, m.m[2][2] = c; break;
        default: m.m[0][0] = c, m.m[0][1] = s, m.m[1][0] = -s, m.m[1][1] = c; break;
    }
    return m;
}

// The rows stored whole: the particle matrices read them whole next, and a
// read across element stores waits for them to land. By value, so that no
// row goes through a temporary in memory first.
void storeRows(KxMatrix44& out, EffectLanes r0, EffectLanes r1, EffectLanes r2, EffectLanes r3) {
    effectLanesStoreRow(out, 0, r0);
    effectLanesStoreRow(out, 1, r1);
    effectLanesStoreRow(out, 2, r2);
    effectLanesStoreRow(out, 3, r3);
}

constexpr EffectLanes kUnitX{1, 0, 0, 0}, kUnitY{0, 1, 0, 0}, kUnitZ{0, 0, 1, 0}, kUnitW{0, 0, 0, 1};

// a × b as KxMatrix44's product sums it.
KxMatrix44 matrixProduct(const KxMatrix44& a, const KxMatrix44& b) {
    KxMatrix44 out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out.m[r][c] =
                a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
        }
    }
    return out;
}

}  // namespace

void effectEulerProduct(KxMatrix44& out, const KxVector3& angles, u32 order) {
    // The turns and their product are built in locals, element by element as
    // KxMatrix44's rotations and product give them: a matrix handed back
    // through memory and copied whole stalls on its element stores.
    const f32 angle[3] = {angles.x, angles.y, angles.z};
    KxMatrix44 r = identityMatrix();
    bool turned = false;
    for (u8 axis : kEffectAxisSequence[order]) {
        if (angle[axis] == 0.0f) continue;
        const KxMatrix44 turn = elementaryRotation(axis, angle[axis]);
        r = turned ? matrixProduct(r, turn) : turn;
        turned = true;
    }
    out = r;
}

void effectEulerToMatrix(KxMatrix44& out, const KxVector3& angles, u32 order) {
    // The rows stored whole: the particle matrices read them whole next, and
    // a read across element stores waits for them to land.
    EffectLanes rows[3];
    if (!effectEulerRows(rows, angles, order, out)) storeRows(out, rows[0], rows[1], rows[2], kUnitW);
}

KxVector3& effectAxisVector(KxVector3& out, u32 axisType) {
    static constexpr f32 AXES[7][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, 0, 1}};
    out = axisType < 7 ? KxVector3{AXES[axisType][0], AXES[axisType][1], AXES[axisType][2], 0.0f} : KxVector3{};
    return out;
}

KxVector3& effectRotateAxis(KxVector3& out, const KxVector3& angles, u32 order, u32 axisType) {
    // The axis turned by the elementary rotations one after the other, as
    // the row vector times the order's product, without building matrices:
    // every particle birth turns its direction so.
    KxVector3 v;
    effectAxisVector(v, axisType);
    if (order < ORDER_NUM) {
        const f32 angle[3] = {angles.x, angles.y, angles.z};
        // A zero angle turns nothing: its step would give the same vector.
        for (u8 axis : kEffectAxisSequence[order]) {
            if (angle[axis] != 0.0f) v = effectRotateAxisStep(v, axis, angle[axis]);
        }
    }
    out = {v.x, v.y, v.z, 0.0f};
    return out;
}

cEffectQuadFrame effectQuadFrame(u32 shape, u32 plane, const KxVector2& pivot, const f32 (&cornerScale)[4]) {
    cEffectQuadFrame f;
    setPlaneMasks(f, plane);
    for (u32 i = 0; i < 4; ++i) f.mScale[i] = effectLanesSplat(cornerScale[i]);
    f.mPivot = pivot;
    f.mShape = shape;
    return f;
}

void effectQuadCorners(KxVector3 (&corners)[4], u32 shape, u32 plane, const KxVector2& pivot,
                       const f32 (&cornerScale)[4], const KxMatrix44& matrix, f32 halfWidth, f32 halfHeight,
                       const KxVector2* frameSize, u32 flags) {
    EffectLanes local[4];
    effectQuadLocalCorners(local, effectQuadFrame(shape, plane, pivot, cornerScale), halfWidth, halfHeight, frameSize,
                           flags);
    const EffectLanes rows[4] = {effectLanesOfRow(matrix, 0), effectLanesOfRow(matrix, 1), effectLanesOfRow(matrix, 2),
                                 effectLanesOfRow(matrix, 3)};
    // Each point stored whole (w +0) for the corners' whole reads.
    for (u32 k = 0; k < 4; ++k) corners[k] = effectLanesPoint(effectQuadPlace(local[k], rows));
}

u32 effectPickAnimFlags(u32 flags, u32& counter) {
    static constexpr u32 ASKS[3][2] = {{4, 2}, {11, 9}, {10, 8}};
    for (const auto& ask : ASKS) {
        if (has(flags, ask[0]) && (effectRandomInteger(counter) & 1u) != 0) flags |= 1u << ask[1];
    }
    return flags;
}

void effectPickColor(u8 (&out)[4], const u8 (&a)[4], const u8 (&b)[4], u32 mode, u32& counter) {
    if ((mode & 0xFu) == 0) {
        const bool pickB = has(mode, 5) && (effectRandomInteger(counter) & 1u) == 0;
        std::memcpy(out, pickB ? b : a, 4);
        return;
    }
    s32 factor[4];  // R, G, B, A
    if (!has(mode, 4)) {
        factor[0] = factor[1] = factor[2] = factor[3] = drawFactor(counter);
    } else {
        for (int k = 3; k >= 0; --k) factor[k] = drawFactor(counter);  // alpha, blue, green, red
    }
    for (int k = 0; k < 4; ++k) out[k] = blendByte(a[k], b[k], factor[k]);
}

u32 effectDrawFlags(u32 modeWord, const u8* typeBlock, u32 size) {
    if (typeBlock == nullptr || size < 8) return 0;
    const u32 w = readWord(typeBlock, 4);
    static constexpr u32 SIMPLE[][2] = {{12, 0x1000}, {26, 0x10}, {2, 0x100}, {5, 0x2}, {7, 0x8},
                                        {13, 0x40000}, {27, 0x4000000}, {31, 0x4}};
    u32 flags = has(w, 22) || has(w, 23) ? 0x20000u : 0u;
    if (has(modeWord, 9)) flags |= 0x1000;
    for (const auto& rule : SIMPLE) {
        if (has(w, rule[0])) flags |= rule[1];
    }
    if (has(readWord(typeBlock, 0), 17)) {
        flags |= 0x20;
    } else {
        const bool v = size >= 24 && (typeBlock[22] != 0 || typeBlock[23] != 0) && !has(modeWord, 8);
        flags |= vertexFormatFlags(w, v);
    }
    if (size >= 62) {
        const u32 offset = u32(typeBlock[60]) | u32(typeBlock[61]) << 8;
        if (offset != 0 && u64(offset) + 4 <= size) flags |= readWord(typeBlock, offset) == 1 ? 0x20000000u : 0x40000000u;
    }
    return flags;
}

void effectPackPrimitiveState(u32 (&state)[2], u32 descriptor, u32 animFlags, u32 drawFlags) {
    const u32 orient = (has(animFlags, 8) ? 1u : 0u) + (has(animFlags, 9) ? 2u : 0u) + (has(animFlags, 12) ? 4u : 0u);
    state[0] = (state[0] & 0x03FF001Fu) | (descriptor & 0x7FFu) << 5 | orient << 26;
    state[1] = drawFlags;
}

u64 effectSetOrientFlags(u64 in, u32 animFlags) {
    u64 out = in;
    if (has(animFlags, 9)) out |= 1u << 27;
    if (has(animFlags, 8)) out |= 1u << 26;
    if (has(animFlags, 12)) out |= 1u << 28;
    return out;
}

KxVector3& copyViewPosition(KxVector3& out, const cDraw& draw) {
    const KxVector4 eye = draw.getCameraPosition();
    out = {eye.x, eye.y, eye.z, 0.0f};
    return out;
}

KxVector4& copyViewPosition(KxVector4& out, const cDraw& draw) {
    const KxVector4 eye = draw.getCameraPosition();
    out = {eye.x, eye.y, eye.z, 0.0f};
    return out;
}

KxMatrix44& copyCameraMatrix(KxMatrix44& out, const cDraw& draw) {
    std::memcpy(out.m, draw.getInverseViewMatrix(), sizeof(out.m));
    return out;
}

KxVector4& copyCameraPosition(KxVector4& out, const cDraw& draw) {
    const f32* camera = draw.getInverseViewMatrix();
    out = {camera[12], camera[13], camera[14], camera[15]};
    return out;
}
