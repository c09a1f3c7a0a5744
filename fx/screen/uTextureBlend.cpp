#include "fx/screen/uTextureBlend.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/screen/ScreenTarget.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uTextureBlend, cUnit, 0);

const f32 uTextureBlend::FACE_CORNERS[CUBE_FACES][4][3] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, 1}, {1, -1, -1}},      {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, -1}, {-1, -1, 1}},
    {{-1, 1, -1}, {1, 1, -1}, {-1, 1, 1}, {1, 1, 1}},      {{-1, -1, 1}, {1, -1, 1}, {-1, -1, -1}, {1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {-1, -1, 1}, {1, -1, 1}},      {{1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}},
};

namespace {

constexpr const char* kBlendBranch = "Texture Blend";
constexpr u16 kBlendPassMask = 1;
constexpr u32 kBlendInnerTarget = 1;
constexpr u32 kBlendPriority = 1;
constexpr u32 kBlendStrip = 4;
constexpr u32 kBlendBlockWords = 4;

}  // namespace

uTextureBlend::uTextureBlend() { setDrawMode(1); }

uTextureBlend::~uTextureBlend() {
    for (cResource** held : {&mpDestTex, &mpSrcTex0, &mpSrcTex1}) nScreenTarget::holdResource(*held, nullptr);
}

void uTextureBlend::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uTextureBlend;
    list.add(KxProperty::field(this, "mBlendMode", KX_PROP_TYPE_U32, &mBlendMode));
    list.add(KxProperty::field(this, "mBlendFactor", KX_PROP_TYPE_F32, &mBlendFactor));
    KxProperty d, s0, s1;
    list.add(KxProperty::initCustom<&T::getDestTex, &T::setDestTex>(d, this, "mpDestTex", "resource", 0));
    list.add(KxProperty::initCustom<&T::getSrcTex0, &T::setSrcTex0>(s0, this, "mpSrcTex0", "resource", 0));
    list.add(KxProperty::initCustom<&T::getSrcTex1, &T::setSrcTex1>(s1, this, "mpSrcTex1", "resource", 0));
}

void uTextureBlend::setDestTex(cResource* resource) { nScreenTarget::holdResource(mpDestTex, resource); }
void uTextureBlend::setSrcTex0(cResource* resource) { nScreenTarget::holdResource(mpSrcTex0, resource); }
void uTextureBlend::setSrcTex1(cResource* resource) { nScreenTarget::holdResource(mpSrcTex1, resource); }

void uTextureBlend::draw(cDraw& draw) {
    nDraw::Texture* dest = nScreenTarget::resourceTexture(mpDestTex);
    nDraw::Texture* src0 = nScreenTarget::resourceTexture(mpSrcTex0);
    nDraw::Texture* src1 = nScreenTarget::resourceTexture(mpSrcTex1);
    if (dest == nullptr || src0 == nullptr || src1 == nullptr) return;
    const u32 kind = dest->getKind();
    if (kind == nDraw::Texture::kKind3D || src0->getKind() != kind || src1->getKind() != kind) return;
    // A destination that is no render target has nothing to draw into.
    if (dest->getRenderTargetView(0) == nullptr) return;
    const bool cube = kind == nDraw::Texture::kKindCube;
    draw.setSceneTarget(0, false);
    draw.setBasePriority(kBlendPriority);
    draw.beginBranch(kBlendPassMask, kBlendBranch);
    draw.setSceneTarget(kBlendInnerTarget, false);
    draw.setBasePriority(kBlendPriority);
    if (f32* block = draw.setConstantBuffer(FACTOR_BLOCK, true, kBlendBlockWords)) block[0] = mBlendFactor;
    nScreenTarget::setOpaqueQuadStates(draw);
    draw.setTechnique(draw.identityOf(TECHNIQUE), cube ? 1 : 0);
    draw.setStreamLayout(0, draw.identityOf(LAYOUT));
    draw.setTopology(kBlendStrip);
    const u32* sources = cube ? SOURCE_CUBE : SOURCE_2D;
    draw.setTexture(sources[0], src0);
    draw.setTexture(sources[1], src1);
    drawLevels(draw, dest, cube);
    draw.endBranch();
}

void uTextureBlend::drawLevels(cDraw& draw, nDraw::Texture* dest, bool cube) {
    const u32 levels = dest->getLevelCount() == 0 ? 1 : dest->getLevelCount();
    const u32 faces = cube ? CUBE_FACES : 1;
    s32 w = s32(dest->getWidth()), h = s32(dest->getHeight());
    for (u32 level = 0; level < levels; ++level) {
        for (u32 face = 0; face < faces; ++face) {
            draw.setRenderTarget(dest->getRenderTargetView(levels * face + level), nullptr, 0);
            draw.setViewport(cDraw::Rect{0, 0, w, h});
            if (f32* block = draw.setConstantBuffer(LEVEL_BLOCK, true, kBlendBlockWords)) block[0] = f32(level);
            drawFace(draw, face);
        }
        if (w >= 2) w /= 2;
        if (h >= 2) h /= 2;
    }
}

void uTextureBlend::drawFace(cDraw& draw, u32 face) {
    struct Vertex {
        f32 x, y, u, v, dx, dy, dz;
    };
    static_assert(sizeof(Vertex) == VERTEX_BYTES);
    static constexpr f32 kCorners[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {-1, -1, 0, 1}, {1, -1, 1, 1}};
    draw.beginDraw();
    if (auto* v = static_cast<Vertex*>(draw.allocVertices(4, VERTEX_BYTES))) {
        for (u32 i = 0; i < 4; ++i) {
            const f32* d = FACE_CORNERS[face][i];
            v[i] = Vertex{kCorners[i][0], kCorners[i][1], kCorners[i][2], kCorners[i][3], d[0], d[1], d[2]};
        }
    }
    draw.endDraw();
}
