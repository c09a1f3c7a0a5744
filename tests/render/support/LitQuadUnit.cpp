#include "render/support/LitQuadUnit.h"

#include <cstring>

#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"

KX_DEFINE_CLASS(uTestLitQuad, cUnit, 0);

namespace {

constexpr u32 kBlendOpaque = 0;
constexpr u32 kHighLit = 0x80;  // high bit 7: P0 lights the primitive

struct Vertex {
    f32 x, y, z;
    u32 colour;
    f32 u, v;
    f32 second[2];
};
static_assert(sizeof(Vertex) == nPrim::VERTEX_BYTES);

}  // namespace

void uTestLitQuad::draw(cDraw& draw) {
    sPrimitive* primitives = sPrimitive::getInstance();
    if (primitives == nullptr) return;
    if (mInFront > 0.0f) {
        const KxVector4 eye = draw.getCameraPosition();
        const KxVector4 direction = draw.getCameraDirection();
        mCentre = KxVector3{eye.x, eye.y, eye.z} + KxVector3{direction.x, direction.y, direction.z} * mInFront;
    }
    cPrim* prim = primitives->beginPrimitive(draw, mKind, this);
    if (prim == nullptr) return;
    if (mpTexture != nullptr) primitiveSelectRecord(*prim, mpTexture);
    if (mLit) {
        const u32 group = 1;
        std::memcpy(&mLightPlace[3], &group, sizeof(group));
        std::memcpy(mLightPlace, &mCentre, 3 * sizeof(f32));
        prim->mpParams[0] = mLightPlace;
        prim->markParamsChanged();
    }
    // The camera's right and up axes are the inverse view's first two rows.
    const f32* inverseView = draw.getInverseViewMatrix();
    const KxVector3 right{inverseView[0] * mHalf, inverseView[1] * mHalf, inverseView[2] * mHalf};
    const KxVector3 up{inverseView[4] * mHalf, inverseView[5] * mHalf, inverseView[6] * mHalf};
    // A strip, top left, bottom left, top right, bottom right: counter-
    // clockwise on the screen, the front of right-handed cameras.
    const auto corner = [&](f32 across, f32 down, f32 u, f32 v) {
        const KxVector3 p = mCentre + right * across - up * down;
        return Vertex{p.x, p.y, p.z, mColour, u, v, {}};
    };
    const Vertex quad[4] = {corner(-1, -1, 0, 0), corner(-1, 1, 0, 1), corner(1, -1, 1, 0), corner(1, 1, 1, 1)};
    u8* vertices = primitiveBufferAlloc(*prim->mpBuffer, sizeof(quad));
    if (vertices == nullptr) return;
    std::memcpy(vertices, quad, sizeof(quad));
    prim->mpBuffer->commit();
    const u64 state = primitiveStateWord(*prim, mVertexType, kBlendOpaque, (mLit ? kHighLit : 0) | mHighFlags);
    const bool patches = mVertexType == 19 || mVertexType == 20;
    mResult = primitiveAddTag(*prim, state, primitiveSortKey(*prim, primitiveDepthKey(*prim, mCentre)), vertices, 4,
                              patches ? 6 : 0);
}

uTestLitQuad* addUnlitQuad(sUnit& units, u32 colour, f32 half, const KxVector3& centre, u32 drawMode) {
    uTestLitQuad* quad = kxNew<uTestLitQuad>();
    quad->mColour = colour;
    quad->mLit = false;
    quad->mHalf = half;
    quad->mCentre = centre;
    quad->setDrawMode(drawMode);
    quad->setBeFlag(cUnit::BE_ALIVE);
    quad->setDraw(true);
    quad->setShown(true);
    if (units.addUnit(0, quad, 0)) return quad;
    kxDelete(quad);
    return nullptr;
}
