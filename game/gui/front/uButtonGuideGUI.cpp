#include "game/gui/front/uButtonGuideGUI.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "game/app/AppKeyTable.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/framework/uPointOutCtrl.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/front/uVaskOptionGUI.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/scenario/sScenario.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObjTexture.h"
#include "render/camera/sCamera.h"

KX_DEFINE_CLASS(uButtonGuideGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uButtonGuideGUI::cButtonGuideParts, KxObject, 0);

namespace {

// Icon texture ids by texture mode.
constexpr u32 kIconTextures[5] = {17, 19, 18, 20, 21};
constexpr f32 kHitTolerance = 1.0f;
constexpr f32 kBarTolerance = 3.0f;
constexpr u32 kPriorityOpenBit = 1u << 20;
constexpr u32 kHiddenInstances[] = {19, 23};
constexpr u32 kLaterHiddenInstances[] = {25, 26};
constexpr u32 ID_OPTIONS = 71;
constexpr u32 ID_BACK_LOG = 2;
constexpr u32 ID_EVENTCUT = 4;
constexpr s32 STATE_BACKLOG = 26;
constexpr s32 STATE_PAIR_VIEW = 14;

// The rectangle from `low` of `size` scaled by `scale` about its centre
// holds `point` (the hit test's rule for items without a hit object).
bool contains(const KxVector2& low, const KxVector2& size, const KxVector2& point, f32 scale) {
    const f32 dx = (size.x * scale - size.x) * 0.5f, dy = (size.y * scale - size.y) * 0.5f;
    return point.x >= low.x - dx && point.x <= low.x + size.x + dx && point.y >= low.y - dy &&
           point.y <= low.y + size.y + dy;
}

cGUIObject* objectOf(cGUIInstance* instance, u32 id) {
    if (instance == nullptr || !instance->isKindOf(&cGUIInstAnimation::DTI)) return nullptr;
    cGUIObjRoot* root = static_cast<cGUIInstAnimation*>(instance)->getRootObject();
    return root != nullptr ? root->findById(id) : nullptr;
}

template <class T>
T* objectAs(cGUIInstance* instance, u32 id) {
    cGUIObject* object = objectOf(instance, id);
    return kxCast<T>(object);
}

// Width and height of camera viewport 0 (the back buffer's when it has none;
// a zero size counts as 1).
KxVector2 viewportSize() {
    f32 w = 0.0f, h = 0.0f;
    if (const sCamera* cameras = sCamera::getInstance()) {
        const KxRect& region = cameras->getViewport(0).mRegion;
        w = f32(region.right - region.left);
        h = f32(region.bottom - region.top);
    }
    return KxVector2{w > 0.0f ? w : 1920.0f, h > 0.0f ? h : 1080.0f};
}

template <class T>
T* guiOf(u32 id) {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(id) : nullptr;
    return kxCast<T>(unit);
}

// The options screen opens, loads or shows.
bool optionsOpen() {
    const uVaskOptionGUI* options = guiOf<uVaskOptionGUI>(ID_OPTIONS);
    if (options == nullptr) return false;
    const u32 step = options->getRoutine();
    return step == 1 || step == 2 || step == 3;
}

}  // namespace

void uButtonGuideGUI::cButtonGuideParts::reset() {
    if (mpInstance != nullptr) mpInstance->setVisible(false);
    cGUIInstance* instance = mpInstance;
    cGUIObjTexture* icon = mpIcon;
    cGUIObjMessage* caption = mpCaption;
    cGUIObject* hit = mpHit;
    *this = cButtonGuideParts{};
    mpInstance = instance;
    mpIcon = icon;
    mpCaption = caption;
    mpHit = hit;
}

u32 uButtonGuideGUI::iconTextureOf(s32 mode) { return mode >= 0 && mode < 5 ? kIconTextures[mode] : kIconTextures[0]; }

uButtonGuideGUI::uButtonGuideGUI() : uAppGUI(LAYOUT) {}

uButtonGuideGUI::~uButtonGuideGUI() { nAppMessageFile::release(mpMessages); }

void uButtonGuideGUI::loadMessages() {
    nAppMessageFile::release(mpMessages);
    const sGUI* gui = sGUI::getInstance();
    const bool japanese = gui == nullptr || gui->getLanguage(0) == 0;
    mpMessages = nAppMessageFile::loadLocalised(japanese ? MESSAGES_JAPANESE : MESSAGES_OTHER);
}

void uButtonGuideGUI::init() {
    uAppGUI::init();
    loadMessages();
    setPriority(DRAW_PRIORITY);
    mpRoot = findInstance("Null_button");
    if (mpRoot != nullptr) mpRoot->setVisible(true);
    for (u32 id : kHiddenInstances)
        if (cGUIInstance* instance = findInstance(id)) instance->setVisible(false);
    startSequence(START_FLOW);
    setDrawView(256);
    for (u32 id : kLaterHiddenInstances)
        if (cGUIInstance* instance = findInstance(id)) instance->setVisible(false);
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

// ---- The items ----

void uButtonGuideGUI::applyIconRule(cButtonGuideParts& part) {
    const sInputAction* input = sInputAction::getInstance();
    const bool pad = input == nullptr || input->isPadMode();
    part.mDevice = pad ? DEVICE_PAD : DEVICE_KEYBOARD;
    if (pad) {
        part.mTextureMode = 2;
    } else {
        const s32 index = nAppKeyTable::getButtonIconIndex(part.mAction, DEVICE_KEYBOARD);
        part.mTextureMode = index <= nAppKeyTable::KEYBOARD_FIRST_SHEET_LAST ? 3 : 4;
    }
    // Actions past the table keep their previous rectangle.
    if (part.mAction >= 0 && part.mAction < ACTION_NUM)
        nAppKeyTable::getButtonIconRect(part.mIconRect, nAppKeyTable::getButtonIconIndex(part.mAction, part.mDevice),
                                        part.mDevice);
    if (part.mpIcon != nullptr) {
        part.mpIcon->setTexture(iconTextureOf(part.mTextureMode));
        const f32* r = part.mIconRect;
        part.mpIcon->setTextureRect(KxVector4{r[0], r[1], r[2], r[3]});
    }
}

void uButtonGuideGUI::setCaptionText(cButtonGuideParts& part) const {
    if (part.mpCaption == nullptr) return;
    const char* text = mpMessages != nullptr && part.mMessage >= 0 ? mpMessages->getMessage(u32(part.mMessage)) : nullptr;
    if (text != nullptr)
        part.mpCaption->setMessage(text, u32(std::strlen(text)), 0);
    else
        part.mpCaption->clearMessage();
}

void uButtonGuideGUI::measure(cButtonGuideParts& part) {
    if (part.mpIcon != nullptr) part.mIconSize = part.mpIcon->getSize();
    if (part.mpCaption != nullptr)
        part.mCaptionSize = KxVector2{part.mpCaption->getExtentWidth(), part.mpCaption->getExtentHeight()};
}

bool uButtonGuideGUI::bindPart(u32 index, cGUIInstance* templ) {
    cButtonGuideParts& part = mRequestParts[index];
    if (part.mpInstance == nullptr) {
        cGUIInstance* instance = index == 0 ? templ : cloneInstance(templ);
        if (instance == nullptr) return false;
        if (!instance->isKindOf(&cGUIInstAnimation::DTI)) return false;
        if (index != 0) {
            if (cGUIInstance* parent = templ->getParent()) parent->addChild(instance);
            instance->setActive(true);
        }
        part.mpInstance = instance;
    }
    part.mpIcon = objectAs<cGUIObjTexture>(part.mpInstance, OBJECT_ICON);
    part.mpHit = objectOf(part.mpInstance, OBJECT_HIT);
    part.mpCaption = objectAs<cGUIObjMessage>(part.mpInstance, OBJECT_CAPTION);
    // An item cloned or bound before the layout's first sequence start still
    // has the caption's default font size: its text would measure short.
    if (part.mpCaption != nullptr) part.mpCaption->applyStaticParams(false);
    return true;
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
    cGUIInstance* templ = findInstance(TEMPLATE_INSTANCE);
    if (templ == nullptr) return;
    mAutoHide = request.mValues[VALUE_AUTO_HIDE] != 0;
    mAutoHideCountdown = mAutoHide ? mAutoHideTime : 0.0f;
    mTwoRows = request.mValues[VALUE_TWO_ROWS] != 0;
    mShowAll = request.mValues[VALUE_SHOW_ALL] != 0;
    const u32 count = request.itemCount();
    for (u32 i = 0; i < count; ++i) {
        if (!bindPart(i, templ)) break;
        cButtonGuideRequest::Item& item = request.mItems[i];
        cButtonGuideParts& part = mRequestParts[i];
        part.mAction = item.mAction;
        applyIconRule(part);
        std::memcpy(item.mBar, &part.mDevice, sizeof(part.mDevice));
        if (item.mCaption == -1) item.mCaption = item.mAction;
        part.mCaptionId = item.mCaption;
        part.mMessage = nAppKeyTable::getButtonCaption(item.mCaption);
        setCaptionText(part);
        measure(part);
        mRequestCount = i + 1;
    }
    ++mBuildCount;
    layout();
    showBar();
}

bool uButtonGuideGUI::isKept(s32 action, s32 option) const {
    if (mShowAll) return true;
    if (isSpecialScene() || option == 1) return action != ACTION_ASSIST;
    if (option != 0) return true;
    if (action == ACTION_AUTO_PLAY) return false;
    // While auto-play runs only the assist item stays, unless the
    // sub-panel's screen is busy.
    const uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::getCurrent();
    if (isAutoPlayRunning() && ctrl != nullptr && action != ACTION_ASSIST) return ctrl->isScreenBusy();
    return true;
}

void uButtonGuideGUI::layout() {
    for (cButtonGuideParts& part : mShownParts) {
        part.reset();
        // The shown items take the request's instances; their own are not kept.
        part.mpInstance = nullptr;
    }
    mShownCount = 0;
    mPointerLatch = mPointerReady = false;
    const s32 option = assistOption();
    for (u32 i = 0; i < mRequestCount; ++i) {
        const cButtonGuideParts& from = mRequestParts[i];
        if (!isKept(from.mAction, option)) continue;
        cButtonGuideParts& part = mShownParts[mShownCount++];
        part = from;
        applyIconRule(part);
        setCaptionText(part);
        part.mCaptionColor = COLOR_DEFAULT;
        part.mShown = true;
    }
    placeItems(option);
    tintCaptions(option);
    applyShownLayout();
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
    f32 icons[ITEM_NUM] = {};
    f32 captions[ITEM_NUM] = {};
    f32 xs[ITEM_NUM] = {};
    for (u32 i = 0; i < n; ++i) {
        icons[i] = mShownParts[i].mIconSize.x;
        captions[i] = mShownParts[i].mCaptionSize.x;
    }
    placeRightToLeft(icons, captions, n, xs);
    for (u32 i = 0; i < n; ++i) mPositions[i] = KxVector2{xs[i], ROW_Y};
    mMovedCount = 0;
    if (mTwoRows && option == 0 && n > 4) {
        mPositions[0] = KxVector2{xs[2], UPPER_ROW_Y - mShownParts[2].mCaptionSize.y};
        mPositions[1] = KxVector2{xs[3], UPPER_ROW_Y - mShownParts[1].mCaptionSize.y};
        mMovedCount = 2;
    } else if (mTwoRows && option != 0 && n > 1) {
        mPositions[0] = KxVector2{xs[1], UPPER_ROW_Y - mShownParts[1].mCaptionSize.y};
        mMovedCount = 1;
    }
    // With option 0 and at most two items the hit objects keep their PosY.
    mPlaceHits = !(option == 0 && n <= 2);
    for (u32 i = 0; i < n; ++i) {
        cButtonGuideParts& part = mShownParts[i];
        const f32 iconHeight = part.mIconSize.y;
        const f32 height = i < mMovedCount ? iconHeight + 3.0f : iconHeight * 3.0f + 9.0f;
        mHitSizes[i] = KxVector2{part.mCaptionSize.x + part.mIconSize.x + 3.0f, height};
        part.mPos = mPositions[i];
    }
}

void uButtonGuideGUI::applyShownLayout() {
    for (u32 i = 0; i < mShownCount; ++i) {
        cButtonGuideParts& part = mShownParts[i];
        if (part.mpHit != nullptr && part.mpHit->isKindOf(&cGUIObjPolygon::DTI)) {
            auto* hit = static_cast<cGUIObjPolygon*>(part.mpHit);
            hit->setSize(mHitSizes[i]);
            if (mPlaceHits) hit->setPosY(i < mMovedCount ? UPPER_HIT_POS_Y : HIT_POS_Y);
        }
        if (part.mpInstance != nullptr && part.mpInstance->isKindOf(&cGUIInstNull::DTI)) {
            auto* instance = static_cast<cGUIInstNull*>(part.mpInstance);
            instance->setPosX(part.mPos.x);
            instance->setPosY(part.mPos.y);
        }
        if (part.mpInstance != nullptr) part.mpInstance->setVisible(part.mShown);
        // The default colour's zero alpha byte leaves the caption's own alpha.
        if (part.mpCaption != nullptr) part.mpCaption->setRGB(part.mCaptionColor);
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
    loadMessages();
    for (u32 i = 0; i < mShownCount; ++i) {
        cButtonGuideParts& part = mShownParts[i];
        part.mMessage = nAppKeyTable::getButtonCaption(part.mCaptionId);
        setCaptionText(part);
    }
}

// ---- Showing and hiding ----

void uButtonGuideGUI::showBar() {
    for (u32 i = 0; i < mShownCount; ++i) {
        std::memcpy(mStagedRect, mShownParts[i].mIconRect, sizeof(mStagedRect));
        if (mShownParts[i].mpInstance != nullptr) setInstanceSequence(mShownParts[i].mpInstance, SEQ_OPEN);
    }
    mShown = true;
    mPointerLatch = true;
    mHiddenByCursor = 0;
}

void uButtonGuideGUI::hideBar(u8 byCursor) {
    for (u32 i = 0; i < mShownCount; ++i) {
        std::memcpy(mStagedRect, mShownParts[i].mIconRect, sizeof(mStagedRect));
        if (mShownParts[i].mpInstance != nullptr) setInstanceSequence(mShownParts[i].mpInstance, SEQ_CLOSE);
    }
    mHiddenByCursor = byCursor;
    mShown = mPointerLatch = mPointerReady = false;
}

// A sequence switch sets the animation's objects from the sequence's first
// frame: the icon's rectangle and every item's place are put back.
void uButtonGuideGUI::setInstanceSequence(cGUIInstance* instance, u32 sequenceId) {
    uAppGUI::setInstanceSequence(instance, sequenceId);
    if (cGUIObjTexture* icon = objectAs<cGUIObjTexture>(instance, OBJECT_ICON))
        icon->setTextureRect(KxVector4{mStagedRect[0], mStagedRect[1], mStagedRect[2], mStagedRect[3]});
    for (u32 i = 0; i < mShownCount; ++i) {
        cButtonGuideParts& part = mShownParts[i];
        if (part.mpIcon != nullptr) part.mpIcon->setTexture(iconTextureOf(part.mTextureMode));
    }
    applyShownLayout();
}

// ---- The pointer ----

// The hit object stands on its bottom edge at its PosY under the item.
bool uButtonGuideGUI::hitObjectContains(const cButtonGuideParts& part, u32 index, const KxVector2& point,
                                        f32 scale) const {
    if (part.mpHit != nullptr && part.mpInstance != nullptr) return part.mpInstance->hitTestObject(part.mpHit, point, scale);
    const KxVector2& size = mHitSizes[index];
    const f32 bottom = index < mMovedCount ? UPPER_HIT_POS_Y : HIT_POS_Y;
    return contains(KxVector2{part.mPos.x, part.mPos.y + bottom - size.y}, size, point, scale);
}

s32 uButtonGuideGUI::hitItem(const KxVector2& point, s32* action) const {
    if (action != nullptr) *action = -1;
    if (!mShown || !mPointerReady) return -1;
    for (u32 i = 0; i < mShownCount; ++i) {
        const cButtonGuideParts& part = mShownParts[i];
        if (part.mpInstance != nullptr && !part.mpInstance->isFinished()) continue;
        if (!hitObjectContains(part, i, point, kHitTolerance)) continue;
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
        if (hitObjectContains(mShownParts[i], i, point, kBarTolerance)) return true;
    return false;
}

// ---- Hiding under cursors ----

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
    const uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::getCurrent();
    if (ctrl == nullptr || optionsOpen() || ctrl->mState == STATE_BACKLOG) return;
    if (const uBackLogGUI* backLog = guiOf<uBackLogGUI>(ID_BACK_LOG); backLog != nullptr && !backLog->isAtRest()) return;
    if (mShownCount == 0) return;
    const KxVector2 view = viewportSize();
    const KxVector2 centre{view.x * 0.5f, view.y * 0.5f};
    KxVector2 points[6];
    u32 count = 0;
    if (const uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance(); pair != nullptr && ctrl->mState != STATE_PAIR_VIEW) {
        if (pair->isPointing()) {
            const KxVector3 cursor = pair->getCursorPos();
            points[count++] = KxVector2{cursor.x, cursor.y};
        }
        else if (!mShown && mHiddenByCursor != 0)
            showBar();
    }
    if (const uPointOutCtrl* pointOut = uPointOutCtrl::getInstance(); pointOut != nullptr && pointOut->isCursorShown()) {
        const KxVector3 cursor = pointOut->getCursorPos();
        points[count++] = KxVector2{centre.x + cursor.x, centre.y + cursor.y};
    }
    if (const u3DEvidenceThrustCtrl* thrust = u3DEvidenceThrustCtrl::getInstance(); thrust != nullptr && thrust->isCursorShown())
        points[count++] = KxVector2{centre.x + thrust->getPointerX(), centre.y + thrust->getPointerY()};
    if (const uInvestigationPointGUI* point = uInvestigationGUI::activePointer(); point != nullptr && point->isShown())
        points[count++] = KxVector2{centre.x + point->getPixelX(), centre.y + point->getPixelY()};
    // The investigation's second pointer stands in screen pixels already.
    if (const uInvestigationGUI* investigation = uInvestigationGUI::getInstance();
        investigation != nullptr && investigation->isZoomPointerActive()) {
        s32 x = 0, y = 0;
        investigation->getZoomPointerPos(x, y);
        points[count++] = KxVector2{f32(x), f32(y)};
    }
    if (ctrl->mState == STATE_PAIR_VIEW) {
        const uEventcutGUI* cut = guiOf<uEventcutGUI>(ID_EVENTCUT);
        if (cut != nullptr && cut->isPictureCursorShown()) {
            const f32 x = f32(cut->getPicturePosX(1)), y = f32(cut->getPicturePosY(1));
            points[count++] = KxVector2{(x + 960.0f) / 1920.0f * view.x, (y + 540.0f) / 1080.0f * view.y};
        }
    }
    hideUnderPoints(points, count);
}

// A hidden bar stays hidden through a change of the tint while the options
// screen opens over the reading state and a modal panel or a page of the
// running script holds the screen.
bool uButtonGuideGUI::isTintChangeQuiet() const {
    const uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::getCurrent();
    if (mShown || ctrl == nullptr || ctrl->mState >= 2 || !optionsOpen()) return false;
    return ctrl->isModalActive() || (nSubPanel::hasRunningScriptPlayer() && nSubPanel::runningScriptPageClearType() == 0);
}

s32 uButtonGuideGUI::sequenceStateOf(const cButtonGuideParts& part) {
    cGUIInstance* instance = part.mpInstance;
    if (instance == nullptr || !instance->isKindOf(&cGUIInstAnimation::DTI)) return SEQ_IDLE;
    const u32 sequence = static_cast<cGUIInstAnimation*>(instance)->getSequenceId();
    return sequence == SEQ_OPEN ? SEQ_OPENING : sequence == SEQ_CLOSE ? SEQ_CLOSING : SEQ_IDLE;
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
    if (mTint != mTintOld && !isTintChangeQuiet()) refresh();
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
