#include "game/screen/Sprites.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sLauncher.h"
#include "game/screen/ScreenQuads.h"
#include "game/unit/AppCharacters.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uIdSprite, cUnit, 0);
KX_DEFINE_CLASS(uAppSprite, uIdSprite, 0);

namespace {

// The screen pass (kind 23): its vertices are pixels of viewport 0.
constexpr u32 kScreenMode = 2;
// The batch kind of quads placed in the scene.
constexpr u32 kSceneKind = 3;

}  // namespace

// ---- uIdSprite ----

uIdSprite::uIdSprite() { setDrawMode(1); }

uIdSprite::~uIdSprite() { setTexture(nullptr); }

void uIdSprite::setTexture(cResource* texture) {
    if (sResource* manager = sResource::getInstance()) manager->hold(mpTexture, texture);
}

void uIdSprite::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uIdSprite;
    KxProperty texture;
    list.add(KxProperty::initCustom<&T::getTexture, &T::setTexture>(texture, this, "mpTexture", "resource", 0));
    list.add(KxProperty::field(this, "mDestX", KX_PROP_TYPE_F32, &mDestX));
    list.add(KxProperty::field(this, "mDestY", KX_PROP_TYPE_F32, &mDestY));
    list.add(KxProperty::field(this, "mDestW", KX_PROP_TYPE_F32, &mDestW));
    list.add(KxProperty::field(this, "mDestH", KX_PROP_TYPE_F32, &mDestH));
    list.add(KxProperty::field(this, "mSrcX", KX_PROP_TYPE_S32, &mSrcX));
    list.add(KxProperty::field(this, "mSrcY", KX_PROP_TYPE_S32, &mSrcY));
    list.add(KxProperty::field(this, "mSrcW", KX_PROP_TYPE_S32, &mSrcW));
    list.add(KxProperty::field(this, "mSrcH", KX_PROP_TYPE_S32, &mSrcH));
    list.add(KxProperty::field(this, "mColor", KX_PROP_TYPE_COLOR, &mColor));
    list.add(KxProperty::field(this, "mSprite3D", KX_PROP_TYPE_BOOL, &mSprite3D));
    list.add(KxProperty::field(this, "mWorldPos", KX_PROP_TYPE_VECTOR3, &mWorldPos));
}

void uIdSprite::draw(cDraw& draw) {
    if (mSprite3D) {
        drawScene(draw);
    } else {
        drawScreen(draw);
    }
}

void uIdSprite::bindTexture(cPrim& prim) const {
    if (mpTexture != nullptr) primitiveSelectRecord(prim, mpTexture);
}

void uIdSprite::drawScreen(cDraw& draw) {
    sPrimitive* primitives = sPrimitive::getInstance();
    if (mpTexture == nullptr || primitives == nullptr) return;
    cPrim* prim = primitives->beginScreenPrimitive(draw, kScreenMode, this);
    if (prim == nullptr) return;
    bindTexture(*prim);
    if (mColor.a == 0) return;
    const s32 key = primitiveDepthKey(*prim, KxVector3{mDestX, mDestY, 0.0f, 0.0f});
    if (key < 0) return;
    const u32 color = mColor.toWord();
    const f32 left = mDestX, right = mDestX + mDestW, top = mDestY, bottom = mDestY + mDestH;
    u16 u[2], v[2];
    screenTexels(prim->mFlipBits, u, v);
    // The diagonal flip mirrors the texel corners across the quad's
    // top-left to bottom-right diagonal: top right and bottom left swap.
    const bool diagonal = (prim->mFlipBits & cPrim::FLIP_DIAGONAL) != 0;
    const u32 topRight = diagonal ? 2 : 1, bottomLeft = diagonal ? 1 : 2;
    const u16 texels[4][2] = {{u[0], v[0]}, {u[1], v[0]}, {u[0], v[1]}, {u[1], v[1]}};
    const nScreenQuad::Corner corners[4] = {{{left, top, 0.0f, 0.0f}, color, texels[0][0], texels[0][1]},
                                            {{right, top, 0.0f, 0.0f}, color, texels[topRight][0], texels[topRight][1]},
                                            {{left, bottom, 0.0f, 0.0f}, color, texels[bottomLeft][0], texels[bottomLeft][1]},
                                            {{right, bottom, 0.0f, 0.0f}, color, texels[3][0], texels[3][1]}};
    nScreenQuad::addQuad(*prim, corners, primitiveSortKey(*prim, key));
}

void uIdSprite::screenTexels(u32 flipBits, u16 (&u)[2], u16 (&v)[2]) const {
    // A flipped edge starts at the last texel of the source and ends one
    // before its first.
    const bool horizontal = (flipBits & cPrim::FLIP_HORIZONTAL) != 0;
    const bool vertical = (flipBits & cPrim::FLIP_VERTICAL) != 0;
    const s64 left = s64(mSrcX), right = s64(mSrcX) + mSrcW, top = s64(mSrcY), bottom = s64(mSrcY) + mSrcH;
    u[0] = nScreenQuad::clampTexel(horizontal ? right - 1 : left);
    u[1] = nScreenQuad::clampTexel(horizontal ? left - 1 : right);
    v[0] = nScreenQuad::clampTexel(vertical ? bottom - 1 : top);
    v[1] = nScreenQuad::clampTexel(vertical ? top - 1 : bottom);
}

void uIdSprite::drawScene(cDraw& draw) {
    sPrimitive* primitives = sPrimitive::getInstance();
    if (primitives == nullptr) return;
    cPrim* prim = primitives->beginPrimitive(draw, kSceneKind, this);
    if (prim == nullptr) return;
    bindTexture(*prim);
    if (mColor.a == 0) return;
    const s32 key = primitiveDepthKey(*prim, mWorldPos);
    if (key < 0) return;
    const rTexture* texture =
        kxCast<rTexture>(mpTexture);
    const f32 texW = texture != nullptr && texture->getWidth() > 0 ? f32(texture->getWidth()) : 1.0f;
    const f32 texH = texture != nullptr && texture->getHeight() > 0 ? f32(texture->getHeight()) : 1.0f;
    const f32 left = mDestX + mWorldPos.x, right = mDestX + mDestW + mWorldPos.x;
    const f32 top = mDestY + mWorldPos.y, bottom = mDestY - mDestH + mWorldPos.y, z = mWorldPos.z;
    const f32 u0 = f32(mSrcX) / texW, u1 = (f32(mSrcX) + f32(mSrcW)) / texW;
    const f32 v0 = f32(mSrcY) / texH, v1 = (f32(mSrcY) + f32(mSrcH)) / texH;
    const u32 color = mColor.toWord();
    nScreenQuad::Corner corners[4] = {{{left, top, z, 0.0f}, color}, {{right, top, z, 0.0f}, color},
                                      {{left, bottom, z, 0.0f}, color}, {{right, bottom, z, 0.0f}, color}};
    const f32 uv[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
    for (u32 k = 0; k < 4; ++k) {
        corners[k].mTexU = uv[k][0];
        corners[k].mTexV = uv[k][1];
    }
    nScreenQuad::addQuad(*prim, corners, primitiveSortKey(*prim, key));
}

// ---- uAppSprite ----

void uAppSprite::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mpParentVX", KX_PROP_TYPE_CLASSREF, mpParentVX.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mpParentQK", KX_PROP_TYPE_CLASSREF, mpParentQK.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mOffset", KX_PROP_TYPE_VECTOR3, &mOffset));
    uIdSprite::buildPropertyList(list);
}

namespace {

// The position a character of the set's class adds its model offset to.
template <class Character>
bool followedPosition(cUnit* parent, KxVector3& position) {
    if (parent == nullptr || !parent->isKindOf(&Character::DTI)) return false;
    const auto* character = static_cast<const Character*>(parent);
    position = character->mPos + character->mModelOffset;
    return true;
}

}  // namespace

void uAppSprite::move() {
    if (!mSprite3D) return;
    const sLauncher* launcher = sLauncher::getInstance();
    const s32 set = launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
    cUnit* parent = set == sLauncher::EPISODE_VX   ? mpParentVX.get()
                    : set == sLauncher::EPISODE_QK ? mpParentQK.get()
                                                   : nullptr;
    if (parent == nullptr || (parent->getBeFlag() != BE_NEW && parent->getBeFlag() != BE_ALIVE)) return;
    KxVector3 position{};
    const bool found = set == sLauncher::EPISODE_VX ? followedPosition<nVX::uCharacter>(parent, position)
                                                    : followedPosition<nQK::uCharacter>(parent, position);
    if (found) mWorldPos = position + mOffset;
}
