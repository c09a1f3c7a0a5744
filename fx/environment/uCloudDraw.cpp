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

struct FacingVertex {
    f32 mCentre[3];
    s16 mCornerX;
    s16 mAlpha;
    u16 mTexel[2];
    f32 mCornerY;
    s16 mOffset[3];
    u16 mScale;  // 8.8 fixed point
};
static_assert(sizeof(FacingVertex) == 32);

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

void addQuad(cPrim& prim, const void* vertices, u64 state, s32 depth) {
    u8* out = primitiveBufferAlloc(*prim.mpBuffer, uCloud::QUAD_BYTES);
    if (out == nullptr) return;
    std::memcpy(out, vertices, uCloud::QUAD_BYTES);
    prim.mpBuffer->commit();
    primitiveAddTag(prim, state, primitiveSortKey(prim, depth), out, 4, 6);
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
    for (u32 i = 0; i < mPuffNum; ++i) {
        const cPuff& puff = mpPuffs[i];
        if (puff.mState == WAITING || puff.mState == FINISHED) continue;
        if (oriented) {
            drawOrientedPuff(*prim, puff, state, fade);
        } else if (centreDepth >= 0) {
            drawFacingPuff(*prim, puff, state, fade, scale, centreDepth);
        }
    }
}

void uCloud::drawFacingPuff(cPrim& prim, const cPuff& puff, u64 state, f32 fade, f32 scale, s32 depth) {
    const f32 a = fade * puff.mAlpha;
    if (a == 0.0f) return;
    KxVector3 offset = puff.mPosition * scale;
    const f32 largest = std::max({std::fabs(offset.x), std::fabs(offset.y), std::fabs(offset.z)});
    u16 scaleWord = 256;
    if (largest > 32767.0f) {
        const f32 ratio = largest / 32767.0f;
        offset = {offset.x / ratio, offset.y / ratio, offset.z / ratio, 0.0f};
        scaleWord = u16(s32(ratio * 256.0f));
    }
    const s16 w = s16(s32(puff.mWidthFactor * 256.0f));
    const f32 h = scale * puff.mSize;
    FacingVertex quad[4];
    for (u32 v = 0; v < 4; ++v) {
        FacingVertex& out = quad[v];
        out.mCentre[0] = mPos.x, out.mCentre[1] = mPos.y, out.mCentre[2] = mPos.z;
        out.mCornerX = (v == 0 || v == 3) ? s16(-w) : w;
        out.mAlpha = s16(s32(a * 32767.0f));
        texelCorner(puff.mTexRect, v, out.mTexel);
        out.mCornerY = v < 2 ? h : -h;
        out.mOffset[0] = s16(offset.x), out.mOffset[1] = s16(offset.y), out.mOffset[2] = s16(offset.z);
        out.mScale = scaleWord;
    }
    addQuad(prim, quad, state, depth);
}

void uCloud::drawOrientedPuff(cPrim& prim, const cPuff& puff, u64 state, f32 fade) {
    const f32 a = fade * puff.mAlpha * 32768.0f;
    if (a == 0.0f) return;
    const KxMatrix44& m = puff.mMatrix;
    const KxVector3 t{m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
    const KxVector3 x{m.m[0][0], m.m[0][1], m.m[0][2], 0.0f};
    const KxVector3 y{m.m[1][0], m.m[1][1], m.m[1][2], 0.0f};
    const f32 s = puff.mSize, w = puff.mSize * puff.mWidthFactor;
    const KxVector3 corners[4] = {t - x * w + y * s, t + x * w + y * s, t - x * w - y * s, t + x * w - y * s};
    const s32 depth = limitedDepth(prim, (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f);
    if (depth < 0) return;
    OrientedVertex quad[4];
    for (u32 v = 0; v < 4; ++v) {
        OrientedVertex& out = quad[v];
        out.mCentre[0] = mPos.x, out.mCentre[1] = mPos.y, out.mCentre[2] = mPos.z;
        out.mCorner[0] = corners[v].x, out.mCorner[1] = corners[v].y, out.mCorner[2] = corners[v].z;
        out.mAlpha = a;
        texelCorner(puff.mTexRect, v, out.mTexel);
    }
    addQuad(prim, quad, state, depth);
}
