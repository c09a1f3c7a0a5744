#include "game/gui/story/uEventcutGUIImpl.h"

#include <algorithm>
#include <cmath>

#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/layout/GUILayoutFormat.h"
#include "gui/layout/rGUI.h"
#include "gui/object/cGUIObj2D.h"
#include "gui/object/cGUIObjTexture.h"
#include "render/device/sRender.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uEventcutGUIImpl, uAppGUI, 0);

namespace {

// Animation sequence of "i_evtcut" per picture kind 0-2.
constexpr s32 kEventcutMainSequences[3] = {1000000, 1000011, 1000004};
constexpr s32 kEventcutCrossFadeSequences[3] = {1000004, -1, -1};
constexpr u32 kEventcutStatusCourtRecord = 5;
constexpr u32 kEventcutPriorityMax = 0xFFFFF;

bool eventcutCourtRecordOpen() { return nSubPanel::statusBit(kEventcutStatusCourtRecord); }

}  // namespace

uEventcutGUIImpl::uEventcutGUIImpl() : uAppGUI(LAYOUT) {
    for (KxVector2& pair : mAspect) pair = KxVector2{1.0f, 1.0f};
    mpDummy = acquireTexture(DUMMY_TEXTURE);
}

rTexture* uEventcutGUIImpl::acquireTexture(const char* path) {
    sResource* manager = sResource::getInstance();
    if (manager == nullptr || path == nullptr || path[0] == '\0') return nullptr;
    cResource* texture = manager->getResource(&rTexture::DTI, path, sResource::OPTION_SYNC);
    if (texture != nullptr && texture->isKindOf(&rTexture::DTI)) return static_cast<rTexture*>(texture);
    if (texture != nullptr) manager->release(texture);
    return nullptr;
}

uEventcutGUIImpl::~uEventcutGUIImpl() {
    sResource* manager = sResource::getInstance();
    if (mpDummy != nullptr && manager != nullptr) manager->release(mpDummy);
}

void uEventcutGUIImpl::create(u8 type) {
    reload(true);
    setPriority(300);
    mCourtRecordSlot = type == TYPE_COURT_RECORD ? 1 : 0;
    mCrossFadeSlot = type == TYPE_CROSS_FADE ? 1 : 0;
    setDrawView(4);
    setShown(false);
    cGUIInstance* null = findInstanceByName("Null");
    mpNull = kxCast<cGUIInstNull>(null);
    cGUIInstance* picture = findInstanceByName("i_evtcut");
    mpPicture = kxCast<cGUIInstAnimation>(picture);
    auto texture = [this](const char* name) {
        cGUIObject* object = mpPicture != nullptr ? findChild(mpPicture, name) : nullptr;
        return kxCast<cGUIObjTexture>(object);
    };
    mpTexSize = texture("pg_texsize");
    mpLoupe = texture("pg_texloupe");
    cGUIObject* point = mpPicture != nullptr ? findChild(mpPicture, "pg_Null") : nullptr;
    mpLoupePoint = kxCast<cGUIObj2D>(point);
    if (type == TYPE_COURT_RECORD) {
        mKind = mPrevKind = 0;
        mpSequences = nullptr;
    } else {
        if (mpTexSize != nullptr) mpTexSize->setSamplerState(0);
        mpSequences = type == TYPE_CROSS_FADE ? kEventcutCrossFadeSequences : kEventcutMainSequences;
    }
    setPriority(type == TYPE_CROSS_FADE ? 1 : 0);
    setDrawPass(3);
    setDepthState(3);
    mPos = KxVector3{0.0f, 0.0f, 0.0f, 0.0f};
    mScale = KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
    mSlotType = type;
    for (KxVector2& pair : mAspect) pair = KxVector2{1.0f, 1.0f};
}

// ---- Showing and hiding ----

void uEventcutGUIImpl::show() {
    setFadeLevel(1.0f);
    setShown(true);
    mpPendingStep = nullptr;
    if (mpLoupePoint != nullptr) {
        mpLoupePoint->setPosX(0.0f);
        mpLoupePoint->setPosY(0.0f);
    }
    updateLoupeRect();
}

void uEventcutGUIImpl::hide() {
    if (mCourtRecordSlot != 0) return finishHide();
    mpPendingStep = &uEventcutGUIImpl::finishHide;
}

void uEventcutGUIImpl::finishHide() {
    setShown(false);
    if (mCourtRecordSlot == 0) {
        const bool front = mpMainSlot != nullptr && mpMainSlot->mFrontMode != 0;
        if (front) {
            uEventcutGUI::setPictureFlag(false);
        }
        setDrawPass(3);
        setDepthState(front ? 4 : 3);
    }
    setDepth(0.0f);
}

void uEventcutGUIImpl::startFade(f32 frames) {
    if (mCrossFadeSlot == 0) {
        setDrawPass(0);
        setDepthState(3);
    }
    if (!std::isfinite(frames) || frames == 0.0f) return;
    setFadeLevel(frames < 0.0f ? 1.0f : 0.0f);
    mFadeRate = 1.0f / frames;
}

void uEventcutGUIImpl::setFadeLevel(f32 level) {
    mFadeLevel = level;
    applyColor();
}

void uEventcutGUIImpl::setColor(const KxVector4& colour) {
    mColor = colour;
    applyColor();
}

void uEventcutGUIImpl::applyColor() {
    if (mpNull != nullptr) mpNull->setColorScale(KxVector4{mColor.x, mColor.y, mColor.z, mColor.w * mFadeLevel});
}

void uEventcutGUIImpl::setDrawPass(u32 pass) {
    if (mpNull != nullptr) mpNull->setDrawPass(pass);
}

void uEventcutGUIImpl::setDepthState(u32 state) {
    if (mpNull != nullptr) mpNull->setDepthState(state);
}

void uEventcutGUIImpl::setDepth(f32 depth) {
    if (mpNull != nullptr) mpNull->setPosZ(depth);
}

f32 uEventcutGUIImpl::getDepth() const { return mpNull != nullptr ? mpNull->getPosZ() : 0.0f; }

void uEventcutGUIImpl::setFrontMode(u8 front) {
    mFrontMode = front;
    setPriority(0);
}

void uEventcutGUIImpl::setInstancePosX(f32 x) {
    if (mpPicture != nullptr) mpPicture->setPosX(x);
}

// ---- Kinds, sequences and textures ----

void uEventcutGUIImpl::setKind(s32 kind) {
    if (mCourtRecordSlot != 0) return updateLoupeRect();
    if (mpSequences != nullptr && kind >= 0 && kind < 3 && mpSequences[kind] >= 0) playSequence(u32(mpSequences[kind]));
    mPrevKind = mKind;
    mKind = kind;
}

void uEventcutGUIImpl::playSequence(u32 id) {
    if (mpPicture == nullptr) return;
    const u32 pass = mpNull != nullptr ? mpNull->getDrawPass() : 0;
    const u32 depthState = mpNull != nullptr ? mpNull->getDepthState() : 0;
    const u32 blend = mpTexSize != nullptr ? mpTexSize->getBlendState() : 0;
    const u32 priority = getPriority();
    const KxVector4 loupeRect = mpLoupe != nullptr ? mpLoupe->getTextureRect() : KxVector4{};
    mpPicture->setSequenceId(id);
    if (mpTexSize != nullptr) {
        mpTexSize->setTexture(mCourtRecordSlot != 0 ? ENTRY_COURT_RECORD : mCrossFadeSlot != 0 ? ENTRY_CROSS_FADE : ENTRY_MAIN);
        mpTexSize->setSamplerState(0);
        mpTexSize->setBlendState(blend);
    }
    setDrawPass(pass);
    setDepthState(depthState);
    setPriority(getManual3DPriority() ? priority : std::min(priority, kEventcutPriorityMax));
    if (mpLoupe != nullptr) mpLoupe->setTextureRect(loupeRect);
}

u32 uEventcutGUIImpl::entryOf(s32 kind) const {
    if (mCourtRecordSlot != 0) return ENTRY_COURT_RECORD;
    if (mCrossFadeSlot != 0) return ENTRY_CROSS_FADE;
    return kind == 1 ? ENTRY_MAIN_KIND1 : ENTRY_MAIN;
}

void uEventcutGUIImpl::setPictureTexture(rTexture* texture, s32 kind, bool big) {
    rGUI* layout = getLayout();
    sResource* manager = sResource::getInstance();
    if (layout == nullptr || texture == nullptr || manager == nullptr) return;
    const u32 entry = big ? u32(ENTRY_BIG) : entryOf(kind);
    nGUI::Texture* record = layout->findTexture(entry);
    if (record == nullptr) return;
    manager->addRef(texture);
    if (cResource* previous = layout->setTexture(entry, texture)) manager->release(previous);
    if (!big && mCourtRecordSlot != 0 && mpTexSize != nullptr) mpTexSize->setTexture(ENTRY_COURT_RECORD);
    // The main slot's kind-1 entry keeps the layout's size.
    if (big || mCourtRecordSlot != 0 || mCrossFadeSlot != 0 || kind != 1) {
        record->mWidth = f32(texture->getWidth() & 0xFFFF);
        record->mHeight = f32(texture->getHeight() & 0xFFFF);
    }
    if (mpTexSize != nullptr) mpTexSize->refreshTexture();
    if (mpLoupe != nullptr) mpLoupe->refreshTexture();
}

rTexture* uEventcutGUIImpl::getPictureTexture(s32 kind) const {
    const rGUI* layout = const_cast<uEventcutGUIImpl*>(this)->getLayout();
    const nGUI::Texture* record = layout != nullptr ? layout->findTexture(entryOf(kind)) : nullptr;
    cResource* texture = record != nullptr ? record->mpTexture : nullptr;
    return kxCast<rTexture>(texture);
}

void uEventcutGUIImpl::bindDummy(s32 kind) {
    if (mpDummy == nullptr) return;
    setPictureTexture(mpDummy, kind, false);
    setPictureTexture(mpDummy, kind, true);
}

void uEventcutGUIImpl::setTextureRect(const KxRect& rect) {
    if (mpTexSize != nullptr) mpTexSize->setTextureRect(KxVector4{f32(rect.left), f32(rect.top), f32(rect.right), f32(rect.bottom)});
}

KxRect uEventcutGUIImpl::getTextureRect() const {
    if (mpTexSize == nullptr) return KxRect{};
    // The layout's rectangle comes from data: non-finite values read as 0 and
    // the rest stay within 2^24, where sizes and pan/zoom sums cannot overflow.
    const KxVector4 rect = mpTexSize->getTextureRect();
    auto coordinate = [](f32 v) { return std::isfinite(v) ? s32(std::clamp(v, -16777216.0f, 16777216.0f)) : 0; };
    return KxRect{coordinate(rect.x), coordinate(rect.y), coordinate(rect.z), coordinate(rect.w)};
}

// ---- The loupe ----

void uEventcutGUIImpl::setLoupePosX(s32 x) {
    if (mpLoupePoint != nullptr) mpLoupePoint->setPosX(std::clamp(f32(x), -LOUPE_X_LIMIT, LOUPE_X_LIMIT));
    updateLoupeRect();
}

void uEventcutGUIImpl::setLoupePosY(s32 y) {
    if (mpLoupePoint != nullptr) mpLoupePoint->setPosY(std::clamp(f32(y), -LOUPE_Y_LIMIT, LOUPE_Y_LIMIT));
    updateLoupeRect();
}

s32 uEventcutGUIImpl::getLoupePosX() const { return mpLoupePoint != nullptr ? s32(mpLoupePoint->getPosX()) : 0; }
s32 uEventcutGUIImpl::getLoupePosY() const { return mpLoupePoint != nullptr ? s32(mpLoupePoint->getPosY()) : 0; }

void uEventcutGUIImpl::zoomLoupe(u32 sequence, bool recompute) {
    const s32 x = getLoupePosX(), y = getLoupePosY();
    playSequence(sequence);
    if (mpLoupePoint != nullptr) {
        mpLoupePoint->setPosX(f32(x));
        mpLoupePoint->setPosY(f32(y));
    }
    if (recompute) updateLoupeRect();
}

bool uEventcutGUIImpl::isZoomedIn() const {
    const u32 sequence = mpPicture != nullptr ? mpPicture->getSequenceId() : 0;
    return sequence == 1000007 || sequence == SEQUENCE_ZOOM_IN || sequence == 1000010;
}

bool uEventcutGUIImpl::isZoomedOut() const { return mpPicture != nullptr && mpPicture->getSequenceId() == SEQUENCE_ZOOM_OUT; }

// The loupe looks at the big texture (3584 x 2048 texels of rectangle
// space) where the point lies on the picture; a picture without size
// leaves the rectangle as it is.
void uEventcutGUIImpl::updateLoupeRect() {
    if (mpTexSize == nullptr || mpLoupe == nullptr || mpLoupePoint == nullptr) return;
    const KxVector2 size = mpTexSize->getSize();
    if (size.x == 0.0f || size.y == 0.0f || !std::isfinite(size.x) || !std::isfinite(size.y)) return;
    const f32 cx = (2.0f * mpLoupePoint->getPosX() + size.x) * 1792.0f / size.x;
    const f32 cy = (2.0f * mpLoupePoint->getPosY() + size.y) * 1024.0f / size.y;
    const KxVector4 old = mpLoupe->getTextureRect();
    const f32 halfW = (old.z - old.x) / 2.0f, halfH = (old.w - old.y) / 2.0f;
    mpLoupe->setTextureRect(KxVector4{cx - halfW, cy - halfH, cx + halfW, cy + halfH});
}

void uEventcutGUIImpl::updateAspectScales() {
    const rGUI* layout = getLayout();
    const sRender* render = sRender::getInstance();
    if (layout == nullptr || render == nullptr || layout->getWidth() == 0 || layout->getHeight() == 0) return;
    const f32 wr = f32(render->mBackBufferSize[0]) / f32(layout->getWidth());
    const f32 hr = f32(render->mBackBufferSize[1]) / f32(layout->getHeight());
    const f32 m = std::min(wr, hr), big = std::max(wr, hr);
    mAspect[0] = mAspect[1] = KxVector2{1.0f, 1.0f};
    mAspect[2] = KxVector2{wr, hr};
    mAspect[3] = KxVector2{std::max(wr, 1.0f), std::max(hr, 1.0f)};
    mAspect[4] = KxVector2{std::min(wr, 1.0f), std::min(hr, 1.0f)};
    mAspect[5] = KxVector2{m, m};
    mAspect[6] = KxVector2{std::max(m, 1.0f), std::max(m, 1.0f)};
    mAspect[7] = KxVector2{std::min(m, 1.0f), std::min(m, 1.0f)};
    mAspect[8] = KxVector2{big, big};
    mAspect[9] = KxVector2{std::max(big, 1.0f), std::max(big, 1.0f)};
    mAspect[10] = KxVector2{std::min(big, 1.0f), std::min(big, 1.0f)};
}

u32 uEventcutGUIImpl::getResolutionAdjustMode() const { return mpNull != nullptr ? mpNull->getResolutionAdjust() : 0; }

// ---- The frame ----

void uEventcutGUIImpl::move() {
    if (mFadeRate != 0.0f) {
        const sMain* main = sMain::getInstance();
        f32 level = mFadeLevel + mFadeRate * (main != nullptr ? main->mDeltaTime : 1.0f);
        if (mFadeRate < 0.0f && level < 0.0f) level = 0.0f, mFadeRate = 0.0f;
        if (mFadeRate > 0.0f && level > 1.0f) level = 1.0f, mFadeRate = 0.0f;
        setFadeLevel(level);
    }
    if (mShownLastFrame != 0 && !isShown()) {
        if (mCourtRecordSlot == 0) mPrevKind = -mPrevKind;
        bindDummy(mPrevKind);
    }
    mShownLastFrame = isShown() ? 1 : 0;
    if (Step step = mpPendingStep) {
        mpPendingStep = nullptr;
        (this->*step)();
    }
    uAppGUI::move();
}

void uEventcutGUIImpl::draw(cDraw& context) {
    const s32 set = nSubPanel::episodeSet();
    const bool hiddenByRecord = mSlotType == TYPE_MAIN && (set == 1 || set == 2) && eventcutCourtRecordOpen();
    if (!hiddenByRecord) uAppGUI::draw(context);
    if (mPrevKind >= 0 && mPrevKind != mKind) {
        bindDummy(mPrevKind);
        mPrevKind = mKind;
    } else if (mPrevKind < 0 && isShown()) {
        mPrevKind = mKind;
    }
}
