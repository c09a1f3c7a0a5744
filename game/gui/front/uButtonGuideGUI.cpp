#include "game/gui/front/uButtonGuideGUI.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "game/app/AppKeyIcons.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/scenario/sScenario.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstance.h"

KX_DEFINE_CLASS(uButtonGuideGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uButtonGuideGUI::cButtonGuideParts, KxObject, 0);

namespace {

// Icon texture ids by texture mode.
constexpr u32 kIconTextures[5] = {17, 19, 18, 20, 21};
constexpr f32 kHitTolerance = 1.0f;
constexpr f32 kBarTolerance = 3.0f;
constexpr u32 kPriorityOpenBit = 1u << 20;

bool contains(const KxVector2& pos, const KxVector2& size, const KxVector2& point, f32 tolerance) {
    return point.x >= pos.x - tolerance && point.x <= pos.x + size.x + tolerance && point.y >= pos.y - tolerance &&
           point.y <= pos.y + size.y + tolerance;
}

}  // namespace

void uButtonGuideGUI::cButtonGuideParts::reset() {
    if (mpInstance != nullptr) mpInstance->setVisible(false);
    cGUIInstance* instance = mpInstance;
    cGUIObject* icon = mpIcon;
    cGUIObject* caption = mpCaption;
    cGUIObject* hit = mpHit;
    *this = cButtonGuideParts{};
    // Cloned instances and their objects are kept for the next request.
    mpInstance = instance;
    mpIcon = icon;
    mpCaption = caption;
    mpHit = hit;
}

u32 uButtonGuideGUI::iconTextureOf(s32 mode) { return mode >= 0 && mode < 5 ? kIconTextures[mode] : kIconTextures[0]; }

uButtonGuideGUI::uButtonGuideGUI() : uAppGUI(nGameGUILayout::BUTTON_GUIDE) {}

void uButtonGuideGUI::init() {
    uAppGUI::init();
    setPriority(DRAW_PRIORITY);
    mpRoot = findInstance("Null_button");
    if (mpRoot != nullptr) mpRoot->setVisible(true);
    mPointerReady = mPointerLatch = mPointerLatchOld = false;
}

bool uButtonGuideGUI::isSpecialScene() {
    const sScenario* scenario = sScenario::getCurrent();
    return sLauncher::currentEpisodeSet() == sLauncher::EPISODE_VX && scenario != nullptr &&
           scenario->mScenarioNo == 6;
}

s32 uButtonGuideGUI::assistOption() {
    const sOption* option = sOption::getInstance();
    return option != nullptr ? s32(option->mAssist) : 0;
}

bool uButtonGuideGUI::isAutoPlayRunning() {
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    return autoPlay != nullptr && autoPlay->mActive;
}

void uButtonGuideGUI::applyIconRule(cButtonGuideParts& part) {
    const sInputAction* input = sInputAction::getInstance();
    const bool pad = input == nullptr || input->isPadMode();
    part.mDevice = pad ? DEVICE_PAD : DEVICE_KEYBOARD;
    if (pad) {
        part.mTextureMode = 2;
    } else {
        const s32 index = appKeyIconIndex(part.mAction, DEVICE_KEYBOARD);
        part.mTextureMode = index >= 0 && index < 62 ? 3 : 4;
    }
    // Actions past the table keep their previous rectangle.
    if (part.mAction >= 0 && part.mAction < ACTION_NUM)
        appKeyIconRect(appKeyIconIndex(part.mAction, part.mDevice), part.mDevice, part.mIconRect);
}

void uButtonGuideGUI::setItemMeasure(u32 index, const KxVector2& iconSize, const KxVector2& captionSize) {
    if (index >= ITEM_NUM) return;
    mRequestParts[index].mIconSize = iconSize;
    mRequestParts[index].mCaptionSize = captionSize;
}

void uButtonGuideGUI::setGuide(cButtonGuideRequest& request) {
    for (cButtonGuideParts& part : mRequestParts) part.reset();
    mRequestCount = 0;
    u32 priority = u32(request.mPriority);
    if (priority >= 0x100000 && (getFlags() & kPriorityOpenBit) == 0) priority = PRIORITY_MAX;
    setPriority(priority);
    mAutoHide = request.mValues[VALUE_AUTO_HIDE] != 0;
    mAutoHideCountdown = mAutoHide ? mAutoHideTime : 0.0f;
    mTwoRows = request.mValues[VALUE_TWO_ROWS] != 0;
    mShowAll = request.mValues[VALUE_SHOW_ALL] != 0;
    mRequestCount = request.itemCount();
    for (u32 i = 0; i < mRequestCount; ++i) {
        cButtonGuideRequest::Item& item = request.mItems[i];
        cButtonGuideParts& part = mRequestParts[i];
        part.mAction = item.mAction;
        applyIconRule(part);
        std::memcpy(item.mBar, &part.mDevice, sizeof(part.mDevice));
        if (item.mCaption == -1) item.mCaption = item.mAction;
        part.mCaptionId = item.mCaption;
        part.mMessage = appGuideMessageOf(item.mCaption);
    }
    ++mBuildCount;
    layout();
    showBar();
}

bool uButtonGuideGUI::isKept(s32 action, s32 option) const {
    if (mShowAll) return true;
    if (isSpecialScene() || option == 1) return action != ACTION_ASSIST;
    if (option != 0) return true;
    return action != ACTION_AUTO_PLAY;
}

void uButtonGuideGUI::layout() {
    for (cButtonGuideParts& part : mShownParts) part.reset();
    mShownCount = 0;
    mPointerLatch = mPointerReady = false;
    const s32 option = assistOption();
    for (u32 i = 0; i < mRequestCount; ++i) {
        const cButtonGuideParts& from = mRequestParts[i];
        if (!isKept(from.mAction, option)) continue;
        cButtonGuideParts& part = mShownParts[mShownCount++];
        cGUIInstance* instance = part.mpInstance;
        part = from;
        if (part.mpInstance == nullptr) part.mpInstance = instance;
        applyIconRule(part);
        part.mCaptionColor = COLOR_DEFAULT;
        part.mShown = true;
    }
    placeItems(option);
    tintCaptions(option);
}

void uButtonGuideGUI::placeRightToLeft(const f32* iconWidths, const f32* captionWidths, u32 count, f32* xs) {
    f32 x = RIGHT_EDGE + ITEM_GAP;
    for (u32 k = 0; k < count; ++k) {
        const u32 i = count - 1 - k;
        x = x - ITEM_GAP - iconWidths[i] - captionWidths[i];
        xs[i] = x;
    }
}

void uButtonGuideGUI::placeItems(s32 option) {
    const u32 n = mShownCount;
    f32 icons[ITEM_NUM];
    f32 captions[ITEM_NUM];
    f32 xs[ITEM_NUM];
    for (u32 i = 0; i < n; ++i) {
        icons[i] = mShownParts[i].mIconSize.x;
        captions[i] = mShownParts[i].mCaptionSize.x;
    }
    placeRightToLeft(icons, captions, n, xs);
    for (u32 i = 0; i < n; ++i) mPositions[i] = KxVector2{xs[i], ROW_Y};
    // Items moved to the upper row.
    u32 moved = 0;
    if (mTwoRows && option == 0 && n > 4) {
        mPositions[0] = KxVector2{xs[2], UPPER_ROW_Y - mShownParts[2].mCaptionSize.y};
        mPositions[1] = KxVector2{xs[3], UPPER_ROW_Y - mShownParts[1].mCaptionSize.y};
        moved = 2;
    } else if (mTwoRows && option != 0 && n > 1) {
        mPositions[0] = KxVector2{xs[1], UPPER_ROW_Y - mShownParts[1].mCaptionSize.y};
        moved = 1;
    }
    for (u32 i = 0; i < n; ++i) {
        cButtonGuideParts& part = mShownParts[i];
        const f32 iconHeight = part.mIconSize.y;
        const f32 height = i < moved ? iconHeight + 3.0f : iconHeight * 3.0f + 9.0f;
        mHitSizes[i] = KxVector2{part.mCaptionSize.x + part.mIconSize.x + 3.0f, height};
        part.mPos = mPositions[i];
        if (part.mpInstance != nullptr) part.mpInstance->setVisible(part.mShown);
    }
}

void uButtonGuideGUI::tintCaptions(s32 option) {
    const bool running = isAutoPlayRunning();
    s32 tinted = -1;
    u32 color = COLOR_DEFAULT;
    if (isSpecialScene() || option == 1) {
        tinted = ACTION_AUTO_PLAY;
        color = COLOR_AUTO_PLAY;
    } else if (option == 0) {
        tinted = ACTION_ASSIST;
        color = COLOR_ASSIST;
    }
    for (u32 i = 0; i < mShownCount; ++i) {
        cButtonGuideParts& part = mShownParts[i];
        part.mCaptionColor = running && part.mAction == tinted ? color : COLOR_DEFAULT;
    }
}

void uButtonGuideGUI::refresh() {
    layout();
    showBar();
}

void uButtonGuideGUI::reloadCaptions() {
    for (u32 i = 0; i < mShownCount; ++i) mShownParts[i].mMessage = appGuideMessageOf(mShownParts[i].mCaptionId);
}

void uButtonGuideGUI::showBar() {
    for (u32 i = 0; i < mShownCount; ++i) {
        std::memcpy(mStagedRect, mShownParts[i].mIconRect, sizeof(mStagedRect));
        if (mShownParts[i].mpInstance != nullptr) setInstanceSequence(mShownParts[i].mpInstance, 2);
    }
    mShown = true;
    mPointerLatch = true;
    mHiddenByCursor = 0;
}

void uButtonGuideGUI::hideBar(u8 byCursor) {
    for (u32 i = 0; i < mShownCount; ++i) {
        std::memcpy(mStagedRect, mShownParts[i].mIconRect, sizeof(mStagedRect));
        if (mShownParts[i].mpInstance != nullptr) setInstanceSequence(mShownParts[i].mpInstance, 3);
    }
    mHiddenByCursor = byCursor;
    mShown = mPointerLatch = mPointerReady = false;
}

void uButtonGuideGUI::setInstanceSequence(cGUIInstance* instance, u32 sequenceId) {
    uAppGUI::setInstanceSequence(instance, sequenceId);
}

s32 uButtonGuideGUI::hitItem(const KxVector2& point, s32* action) const {
    if (action != nullptr) *action = -1;
    if (!mShown || !mPointerReady) return -1;
    for (u32 i = 0; i < mShownCount; ++i) {
        const cButtonGuideParts& part = mShownParts[i];
        if (part.mpInstance != nullptr && !part.mpInstance->isFinished()) continue;
        if (!contains(part.mPos, mHitSizes[i], point, kHitTolerance)) continue;
        if (action != nullptr) *action = part.mAction;
        return s32(i);
    }
    return -1;
}

s32 uButtonGuideGUI::getItemAction(s32 index) const {
    if (!mShown || !mPointerReady || index < 0 || u32(index) >= mShownCount) return -1;
    return mShownParts[index].mAction;
}

bool uButtonGuideGUI::isPointOnBar(const KxVector2& point) const {
    for (u32 i = 0; i < mShownCount; ++i)
        if (contains(mShownParts[i].mPos, mHitSizes[i], point, kBarTolerance)) return true;
    return false;
}

void uButtonGuideGUI::hideUnderPoints(const KxVector2* points, u32 count) {
    if (mShownCount == 0) return;
    for (u32 i = 0; i < count; ++i) {
        if (isPointOnBar(points[i])) {
            hideBar(1);
            mCursorCountdown = mCursorHideTime;
        } else if (mCursorCountdown <= 0.0f && !mShown && mHiddenByCursor != 0) {
            showBar();
            mCursorCountdown = 0.0f;
        }
    }
}

void uButtonGuideGUI::updateAutoHide() {
    if (mAutoHide && mAutoHideCountdown <= 0.0f) {
        hideBar(1);
        mAutoHideCountdown = 0.0f;
    }
    // The cursors that can pass over the bar are not gathered here yet.
}

s32 uButtonGuideGUI::sequenceStateOf(const cButtonGuideParts& part) {
    cGUIInstance* instance = part.mpInstance;
    if (instance == nullptr || !instance->isKindOf(&cGUIInstAnimation::DTI)) return SEQ_IDLE;
    const u32 sequence = static_cast<cGUIInstAnimation*>(instance)->getSequenceId();
    return sequence == 2 ? SEQ_OPENING : sequence == 3 ? SEQ_CLOSING : SEQ_IDLE;
}

void uButtonGuideGUI::updateFrame() {
    const sInputAction* input = sInputAction::getInstance();
    const s32 mode = input != nullptr ? input->getInputMode() : sInputAction::MODE_PAD;
    if (mInputModeSeen >= 0 && mode != mInputModeSeen && mShownCount != 0)
        for (u32 i = 0; i < mShownCount; ++i) applyIconRule(mShownParts[i]);
    mInputModeSeen = mode;
    updateAutoHide();
    mTintOld = mTint;
    mTint = isAutoPlayRunning();
    if (mTint != mTintOld && mShown) refresh();
    for (u32 i = 0; i < mShownCount; ++i) mShownParts[i].mSequenceState = sequenceStateOf(mShownParts[i]);
    const f32 delta = mDeltaTime;
    if (mCursorCountdown > 0.0f) mCursorCountdown -= delta;
    if (mAutoHide && mAutoHideCountdown > 0.0f) mAutoHideCountdown -= delta;
    mPointerReady = mPointerLatch && mPointerLatchOld;
    mPointerLatchOld = mPointerLatch;
}

void uButtonGuideGUI::move() {
    uAppGUI::move();
    updateFrame();
}
