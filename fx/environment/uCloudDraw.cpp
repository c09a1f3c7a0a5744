// uCloud's draw: the frustum and distance tests, the constant block and one
// quad a visible puff in the primitive renderer.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fx/environment/rCloud.h"
#include "fx/environment/uCloud.h"
#include "fx/environment/uCloudControl.h"
#include "render/primitive/PrimVertex.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"

namespace {

constexpr u32 kFacingType = 17;
constexpr u32 kOrientedType = 18;
constexpr u32 kStateFlags = 0x10000000;  // upper half: the batch's constant block
constexpr u32 kParamSlot = 5;             // the cloud block of kinds 17 and 18

struct OrientedVertex {
    f32 mCentre[3];
    f32 mCorner[3];
    f32 mAlpha;
    u16 mTexel[2];
};
static_assert(sizeof(OrientedVertex) == 32);

// Texel corners of vertices 0 to 3: (u, v), (u + w, v), (u, v + h), (u + w, v + h).
void texelCorner(const u16 (&rect)[4], u32 vertex, u16 (&out)[2]) {
    out[0] = u16(rect[0] + ((vertex & 1) != 0 ? rect[2] : 0));
    out[1] = u16(rect[1] + ((vertex & 2) != 0 ? rect[3] : 0));
}

u32 colourWord(KxColor colour, KxColor ambient) {
    colour.r = u8(colour.r * ambient.r / 255);
    colour.g = u8(colour.g * ambient.g / 255);
    colour.b = u8(colour.b * ambient.b / 255);
    u32 word;
    std::memcpy(&word, &colour, 4);
    return word;
}

u64 cloudStateWord(u32 type, u32 record) {
    const u64 keep = nPrim::defaultStateWord() & 0xFFFFFFFFull &
                     ~(nPrim::STATE_TYPE_MASK | nPrim::STATE_RECORD_MASK << nPrim::STATE_RECORD_SHIFT);
    return keep | type | u64(record & nPrim::STATE_RECORD_MASK) << nPrim::STATE_RECORD_SHIFT |
           u64(kStateFlags) << 32;
}

s32 limitedDepth(const cPrim& prim, const KxVector3& at) {
    const s32 depth = primitiveDepthKey(prim, at);
    return depth < 0 ? -1 : std::min(depth, 32766);
}

}  // namespace

void uCloud::draw(cDraw& draw) {
    if (mpResource == nullptr || mStandBy) return;
    const f32 sphere[4] = {mPos.x, mPos.y, mPos.z, mRadius};
    if (draw.cullSphere(sphere) < 0) return;
    f32 fade = 1.0f;
    if (const uCloudControl* controller = getController()) {
        const KxVector4 eye = draw.getCameraPosition();
        const f32 h = std::hypot(eye.x - mPos.x, eye.z - mPos.z);
        const f32 reach = mRadius + controller->mFar;
        if (h >= reach) fade = (reach - h) / mRadius;
        if (fade < 0.0f) return;
        fade = std::min(fade, 1.0f);
    }
    drawPuffs(draw, fade);
}

void* uCloud::writeConstants(cDraw& draw) const {
    auto* block = static_cast<f32*>(draw.allocCommand(CONSTANT_BYTES));
    if (block == nullptr && draw.newCommandPage(CONSTANT_BYTES)) block = static_cast<f32*>(draw.allocCommand(CONSTANT_BYTES));
    if (block == nullptr) return nullptr;
    const rCloud& r = *mpResource;
    const uCloudControl* controller = getController();
    const KxVector3 sun = controller != nullptr ? controller->mSunColor : KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
    const KxVector3 direction = controller != nullptr ? controller->mSunDirection : KxVector3{0.0f, 1.0f, 0.0f, 0.0f};
    const KxColor ambient = controller != nullptr ? controller->mAmbientColor : KxColor{255, 255, 255, 255};
    block[0] = direction.x, block[1] = direction.y, block[2] = direction.z;
    block[3] = r.mShaderValue[0];
    block[4] = r.mShaderValue[1];
    const u32 colours[2] = {colourWord(r.mColor[0], ambient), colourWord(r.mColor[1], ambient)};
    std::memcpy(&block[5], colours, 8);
    // Sun scales 2, 1, 0 in that order.
    for (u32 term = 0; term < 3; ++term) {
        const f32 scale = r.mSunScale[2 - term];
        f32* out = &block[8 + 4 * term];
        out[0] = sun.x * scale, out[1] = sun.y * scale, out[2] = sun.z * scale, out[3] = scale;
    }
    return block;
}

void uCloud::drawPuffs(cDraw& draw, f32 fade) {
    sPrimitive* primitives = sPrimitive::getInstance();
    if (primitives == nullptr || mpResource == nullptr) return;
    cPrim* prim = primitives->beginScreenPrimitive(draw, 1, this);
    if (prim == nullptr) return;
    const u32 record = mpResource->mpTexture != nullptr ? primitiveSelectRecord(*prim, mpResource->mpTexture) : 0;
    prim->mpParams[kParamSlot] = writeConstants(draw);
    prim->markParamsChanged();
    const bool oriented = mpResource->mOriented != 0;
    const u64 state = cloudStateWord(oriented ? kOrientedType : kFacingType, record);
    const uCloudControl* controller = getController();
    const f32 scale = controller != nullptr ? controller->mScale : 1.0f;
    const s32 centreDepth = oriented ? 0 : limitedDepth(*prim, mPos);
    if (centreDepth < 0) return;
    const u32 centreKey = primitiveSortKey(*prim, centreDepth);
    // Every quad of the cloud in one run of the batch's vertices and tags.
    cPrimBufferRun vertices(*prim->mpBuffer);
    cPrimTagRun tags(*prim);
    for (u32 i = 0; i < mPuffNum; ++i) {
        const cPuff& puff = mpPuffs[i];
        if (puff.mState == WAITING || puff.mState == FINISHED) continue;
        u8* out = vertices.alloc(QUAD_BYTES);
        if (out == nullptr) continue;
        u32 key = centreKey;
        if (oriented) {
            const s32 depth = writeOrientedPuff(*prim, puff, fade, out);
            if (depth < 0) continue;
            key = primitiveSortKey(*prim, depth);
        } else if (!writeFacingPuff(puff, fade, scale, out)) {
            continue;
        }
        vertices.commit(QUAD_BYTES);
        tags.add(state, key, out, 4, 6);
    }
}

bool uCloud::writeFacingPuff(const cPuff& puff, f32 fade, f32 scale, u8* out) const {
    const f32 a = fade * puff.mAlpha;
    if (a == 0.0f) return false;
    KxVector3 offset = puff.mPosition * scale;
    const f32 largest = std::max({std::fabs(offset.x), std::fabs(offset.y), std::fabs(offset.z)});
    u16 scaleWord = 256;
    if (largest > 32767.0f) {
        const f32 ratio = largest / 32767.0f;
        offset = {offset.x / ratio, offset.y / ratio, offset.z / ratio, 0.0f};
        scaleWord = u16(s32(ratio * 256.0f));
    }
    const u16 w = u16(s16(s32(puff.mWidthFactor * 256.0f)));
    const f32 h = scale * puff.mSize;
    // Each vertex goes out as four 64-bit words stored straight into the
    // batch's memory: the centre's x and y; its z with the corner and
    // alpha; the texels with the vertical corner; the packed offset with its
    // scale word. A vertex built field by field and copied whole stalls on
    // the copy.
    u32 x, y, z, up, down;
    std::memcpy(&x, &mPos.x, 4), std::memcpy(&y, &mPos.y, 4), std::memcpy(&z, &mPos.z, 4);
    const f32 below = -h;
    std::memcpy(&up, &h, 4), std::memcpy(&down, &below, 4);
    const u64 centre = u64(x) | u64(y) << 32;
    const u64 alpha = u64(u16(s16(s32(a * 32767.0f)))) << 48;
    const u64 packed = u64(u16(s16(offset.x))) | u64(u16(s16(offset.y))) << 16 | u64(u16(s16(offset.z))) << 32 |
                       u64(scaleWord) << 48;
    for (u32 v = 0; v < 4; ++v) {
        const u16 corner = (v == 0 || v == 3) ? u16(-s16(w)) : w;
        u16 texel[2];
        texelCorner(puff.mTexRect, v, texel);
        const u64 words[4] = {centre, u64(z) | u64(corner) << 32 | alpha,
                              u64(texel[0]) | u64(texel[1]) << 16 | u64(v < 2 ? up : down) << 32, packed};
        for (u32 k = 0; k < 4; ++k) std::memcpy(out + 32 * v + 8 * k, &words[k], 8);
    }
    return true;
}

s32 uCloud::writeOrientedPuff(const cPrim& prim, const cPuff& puff, f32 fade, u8* out) const {
    const f32 a = fade * puff.mAlpha * 32768.0f;
    if (a == 0.0f) return -1;
    const KxMatrix44& m = puff.mMatrix;
    const KxVector3 t{m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
    const KxVector3 x{m.m[0][0], m.m[0][1], m.m[0][2], 0.0f};
    const KxVector3 y{m.m[1][0], m.m[1][1], m.m[1][2], 0.0f};
    const f32 s = puff.mSize, w = puff.mSize * puff.mWidthFactor;
    const KxVector3 corners[4] = {t - x * w + y * s, t + x * w + y * s, t - x * w - y * s, t + x * w - y * s};
    const s32 depth = limitedDepth(prim, (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f);
    if (depth < 0) return -1;
    OrientedVertex quad[4];
    for (u32 v = 0; v < 4; ++v) {
        OrientedVertex& vertex = quad[v];
        vertex.mCentre[0] = mPos.x, vertex.mCentre[1] = mPos.y, vertex.mCentre[2] = mPos.z;
        vertex.mCorner[0] = corners[v].x, vertex.mCorner[1] = corners[v].y, vertex.mCorner[2] = corners[v].z;
        vertex.mAlpha = a;
        texelCorner(puff.mTexRect, v, vertex.mTexel);
    }
    std::memcpy(out, quad, QUAD_BYTES);
    return depth;
}
