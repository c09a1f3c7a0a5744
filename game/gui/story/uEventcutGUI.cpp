#include "game/gui/story/uEventcutGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"

KX_DEFINE_CLASS(uEventcutGUI, uAppGUI, 0);

uEventcutGUI::uEventcutGUI() : uAppGUI(nGameGUILayout::EVENTCUT) {}

// ---- The picture slots ----

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "game/app/sAppFlag.h"
#include "game/gui/framework/GuiMoves.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/layout/rGUI.h"
#include "gui/object/cGUIObjPolygon.h"
#include "gui/system/sGUI.h"
#include "render/texture/rTexture.h"

namespace {

using nGuiMoves::movesOf;
constexpr s32 LAYER_FLAG = 3;

void setFlag03(bool on) {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, LAYER_FLAG, on);
}

}  // namespace

void uEventcutGUI::showPicture(s32 row, u32 slot, const char* path) {
    if (slot >= SLOT_NUM) return;
    cPicture& p = mPictures[slot];
    p.mRow = row;
    p.mShown = true;
    p.mRno = PICTURE_STILL;
    p.mFadeLeft = 0;
    p.mFadeMoves = 0;
    if (path != nullptr && path[0] != '\0' && std::strlen(path) < PATH_SIZE) {
        std::memcpy(p.mPath, path, std::strlen(path) + 1);
        setPictureTexture(p.mPath, slot);
    }
    applyPictures();
}

void uEventcutGUI::fade(f32 frames, u32 slot) {
    if (slot >= SLOT_NUM || frames == 0.0f) return;
    cPicture& p = mPictures[slot];
    p.mRno = frames > 0.0f ? PICTURE_FADE_IN : PICTURE_FADE_OUT;
    p.mFadeFrames = frames;
    p.mFadeLeft = movesOf(frames < 0.0f ? -frames : frames);
    p.mFadeMoves = p.mFadeLeft;
    if (frames < 0.0f && slot == 0) setFlag03(false);
    applyPictures();
}

void uEventcutGUI::crossFade(s32 row, f32 frames, u32 slot, const char* path) {
    if (slot >= SLOT_NUM) return;
    showPicture(row, slot, path);
    if (frames > 0.0f) fade(frames, slot);
}

void uEventcutGUI::hidePicture(u32 slot) {
    if (slot >= SLOT_NUM) return;
    mPictures[slot].mShown = false;
    mPictures[slot].mRno = PICTURE_STILL;
    mPictures[slot].mFadeLeft = 0;
    if (slot == 0) setFlag03(false);
    applyPictures();
}

void uEventcutGUI::setLayer(bool front, u32 slot) {
    if (slot >= SLOT_NUM) return;
    mPictures[slot].mLayerByte = front ? LAYER_FRONT : LAYER_BACK;
    if (slot == 0) setFlag03(!front && mPictures[0].mShown);
}

void uEventcutGUI::setView(f32 x, f32 y, f32 zoom, f32 frames, s32 easing) {
    mViewFrom = getShownView();
    mViewX = std::clamp(std::isnan(x) ? 0.0f : x, -100.0f, 100.0f);
    mViewY = std::clamp(std::isnan(y) ? 0.0f : y, -60.0f, 60.0f);
    mZoom = std::clamp(std::isnan(zoom) ? 1.0f : zoom, 1.0f, 2.0f);
    mEasing = easing;
    mMoveLeft = movesOf(frames);
    mMoveMoves = mMoveLeft;
}

uEventcutGUI::cView uEventcutGUI::getShownView() const {
    const cView to{mViewX, mViewY, mZoom};
    if (mMoveLeft <= 0 || mMoveMoves <= 0) return to;
    const f32 left = f32(mMoveLeft) / f32(mMoveMoves);
    auto lerp = [left](f32 from, f32 target) { return target + (from - target) * left; };
    return cView{lerp(mViewFrom.mX, to.mX), lerp(mViewFrom.mY, to.mY), lerp(mViewFrom.mZoom, to.mZoom)};
}

void uEventcutGUI::move() {
    uAppGUI::move();
    if (mMoveLeft > 0) --mMoveLeft;
    for (cPicture& p : mPictures) {
        if (p.mFadeLeft == 0 || --p.mFadeLeft > 0) continue;
        if (p.mRno == PICTURE_FADE_OUT) p.mShown = false;
        p.mRno = PICTURE_STILL;
    }
    applyPictures();
}

// ---- Drawing ----

void uEventcutGUI::init() {
    uAppGUI::init();
    for (u32 slot = 0; slot < SLOT_NUM; ++slot) {
        mpInstPicture[slot] = findInstance(PICTURE_INSTANCES[slot]);
        mpObjPicture[slot] = findChild(mpInstPicture[slot], PICTURE_OBJECT);
        if (mpInstPicture[slot] != nullptr) setInstanceSequence(mpInstPicture[slot], PICTURE_SEQUENCE);
        if (mpObjPicture[slot] != nullptr && mpObjPicture[slot]->isKindOf(&cGUIObjPolygon::DTI)) {
            const auto* object = static_cast<const cGUIObjPolygon*>(mpObjPicture[slot]);
            mBaseRect[slot] = cRect{object->getPosX(), object->getPosY(), object->getSize().x, object->getSize().y};
        }
        // A picture shown before the layout was bound takes its texture now.
        if (mPictures[slot].mPath[0] != '\0') setPictureTexture(mPictures[slot].mPath, slot);
    }
    applyPictures();
}

f32 uEventcutGUI::getPictureAlpha(u32 slot) const {
    if (slot >= SLOT_NUM || !mPictures[slot].mShown) return 0.0f;
    const cPicture& p = mPictures[slot];
    if (p.mFadeLeft <= 0 || p.mFadeMoves <= 0) return 1.0f;
    const f32 left = f32(p.mFadeLeft) / f32(p.mFadeMoves);
    return p.mRno == PICTURE_FADE_OUT ? left : 1.0f - left;
}

void uEventcutGUI::applyPictures() {
    const cView view = getShownView();
    for (u32 slot = 0; slot < SLOT_NUM; ++slot) {
        placePicture(slot, view);
        const f32 alpha = getPictureAlpha(slot);
        if (mpInstPicture[slot] != nullptr) mpInstPicture[slot]->setActive(alpha > 0.0f);
        if (mpObjPicture[slot] == nullptr || !mpObjPicture[slot]->isKindOf(&cGUIObjPolygon::DTI)) continue;
        const KxVector4 tint = mTint.get(slot);
        auto byte = [](f32 v) { return u32(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        const u32 colour = byte(tint.x) | byte(tint.y) << 8 | byte(tint.z) << 16 | byte(tint.w * alpha) << 24;
        static_cast<cGUIObjPolygon*>(mpObjPicture[slot])->setVertexColor(colour);
    }
}

// A point p of the layout shows at (p - centre - pan) x zoom + centre.
void uEventcutGUI::placePicture(u32 slot, const cView& view) {
    const rGUI* layout = getLayout();
    if (layout == nullptr || mpObjPicture[slot] == nullptr || !mpObjPicture[slot]->isKindOf(&cGUIObjPolygon::DTI)) return;
    auto* object = static_cast<cGUIObjPolygon*>(mpObjPicture[slot]);
    const cRect& base = mBaseRect[slot];
    const f32 cx = f32(layout->getWidth()) * 0.5f, cy = f32(layout->getHeight()) * 0.5f;
    const f32 panX = view.mX / 100.0f * cx, panY = view.mY / 100.0f * cy;
    object->setPosX((base.mX - cx - panX) * view.mZoom + cx);
    object->setPosY((base.mY - cy - panY) * view.mZoom + cy);
    object->setSize(KxVector2{base.mW * view.mZoom, base.mH * view.mZoom});
}

// The row's path in the text language goes into the slot's texture entry;
// the entry's previous texture is let go.
void uEventcutGUI::setPictureTexture(const char* path, u32 slot) {
    char localised[PATH_SIZE] = {};
    if (mpObjPicture[slot] == nullptr || std::strlen(path) >= PATH_SIZE) return;
    if (const sGUI* gui = sGUI::getInstance()) {
        gui->replaceLanguageCode(localised, path, 0);
    } else {
        std::memcpy(localised, path, std::strlen(path) + 1);
    }
    rTexture* previous = replaceObjectTexture(mpObjPicture[slot], localised);
    sResource* manager = sResource::getInstance();
    if (previous != nullptr && manager != nullptr) manager->release(previous);
}
