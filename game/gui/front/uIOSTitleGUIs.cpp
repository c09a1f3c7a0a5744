#include "game/gui/front/uIOSTitleGUIs.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/system/sGUI.h"

KX_DEFINE_CLASS(uIOSTitleGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uIOSTitleMainGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uIOSExtraEvtcutGUI, uAppGUI, 0);

namespace nIOSTitle {

constexpr const char* MESSAGES[uIOSTitleGUI::MESSAGE_NUM] = {"msg\\title_jpn",    "msg\\chapter0_jpn", "msg\\chapter1_jpn",
                                                          "msg\\chapter2_jpn", "msg\\chapter3_jpn", "msg\\chapter4_jpn"};
constexpr u32 LIST_ITEM = 17;
constexpr u32 LIST_PARENT = 42;
constexpr u32 VIEW_0 = 1u << 0;
constexpr u32 TITLE_PRIORITY = 5;

bool isJapaneseGUI() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

// The message object of id `id` in the instance's animation.
cGUIObjMessage* textOf(cGUIInstance* instance, u32 id) {
    cGUIInstAnimation* animation = kxCast<cGUIInstAnimation>(instance);
    cGUIObjRoot* root = animation != nullptr ? animation->getRootObject() : nullptr;
    return root != nullptr ? kxCast<cGUIObjMessage>(root->findById(id)) : nullptr;
}

KxVector4 scaled(f32 factor) {
    // M = (0.75, 0.75, 0.75, 0), B = (0.25, 0.25, 0.25, 1).
    return KxVector4{0.75f * factor + 0.25f, 0.75f * factor + 0.25f, 0.75f * factor + 0.25f, 1.0f};
}

}  // namespace nIOSTitle

// ---- uIOSTitleGUI ----

const u32 uIOSTitleGUI::INSTANCE_IDS[INSTANCE_NUM] = {2, 74, 75, 96, 31, 32, 34, 95, 89, 85, 90, 82, 36, 35, 42};

uIOSTitleGUI::uIOSTitleGUI() : uAppGUI(LAYOUT) {
    mRno = CONSTRUCTED;
    setShown(false);
}

void uIOSTitleGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mNowPanel", KX_PROP_TYPE_S32, &mNowPanel));
    list.add(KxProperty::field(this, "mNowScenPanel", KX_PROP_TYPE_S32, &mNowScenPanel));
    list.add(KxProperty::field(this, "mNowMode", KX_PROP_TYPE_S32, &mNowMode));
    list.add(KxProperty::field(this, "mNowTopNum", KX_PROP_TYPE_U32, &mNowTopNum));
    list.add(KxProperty::field(this, "mNowSceNum", KX_PROP_TYPE_U32, &mNowSceNum));
    list.add(KxProperty::field(this, "mNowChapNum", KX_PROP_TYPE_U32, &mNowChapNum));
    list.add(KxProperty::field(this, "mIsSceLeftMove", KX_PROP_TYPE_BOOL, &mIsSceLeftMove));
    list.add(KxProperty::field(this, "mIsSceRightMove", KX_PROP_TYPE_BOOL, &mIsSceRightMove));
    list.add(KxProperty::field(this, "mIsChapters", KX_PROP_TYPE_BOOL, &mIsChapters));
    list.add(KxProperty::field(this, "mIsShortCutFade", KX_PROP_TYPE_BOOL, &mIsShortCutFade));
    list.add(KxProperty::field(this, "mIsEventKey", KX_PROP_TYPE_BOOL, &mIsEventKey));
}

void uIOSTitleGUI::init() {
    uAppGUI::init();
    for (u32 i = 0; i < MESSAGE_NUM; ++i) mMessages[i].load(nIOSTitle::MESSAGES[i]);
    for (u32 i = 0; i < INSTANCE_NUM; ++i) mpInstances[i] = findInstance(INSTANCE_IDS[i]);
    bindTexts();
    bindItems();
    advanceFrame(0.0f);
    setPlay(false);
    setDrawView(nIOSTitle::VIEW_0);
    setPriority(nIOSTitle::TITLE_PRIORITY);
    mRno = IDLE;
}

cGUIInstance* uIOSTitleGUI::getInstanceById(u32 id) const {
    for (u32 i = 0; i < INSTANCE_NUM; ++i)
        if (INSTANCE_IDS[i] == id) return mpInstances[i];
    return nullptr;
}

void uIOSTitleGUI::bindTexts() {
    const bool japanese = nIOSTitle::isJapaneseGUI();
    mpTexts[0] = nIOSTitle::textOf(getInstanceById(31), japanese ? 4 : 7);
    mpTexts[1] = nIOSTitle::textOf(getInstanceById(34), japanese ? 4 : 7);
    mpTexts[2] = nIOSTitle::textOf(getInstanceById(82), japanese ? 10 : 12);
}

void uIOSTitleGUI::bindItems() {
    const bool japanese = nIOSTitle::isJapaneseGUI();
    cGUIInstance* first = findInstance(nIOSTitle::LIST_ITEM);
    cGUIInstance* parent = getInstanceById(nIOSTitle::LIST_PARENT);
    for (u32 i = 0; i < ITEM_NUM; ++i) {
        Item& item = mItems[i];
        item.mpInstance = i == 0 ? first : (first != nullptr && parent != nullptr ? cloneInstance(first) : nullptr);
        if (i > 0 && item.mpInstance != nullptr) {
            item.mpInstance->setActive(true);
            parent->addChild(item.mpInstance);
        }
        item.mpFirstText = nIOSTitle::textOf(item.mpInstance, japanese ? 8 : 15);
        item.mpSecondText = nIOSTitle::textOf(item.mpInstance, japanese ? 10 : 16);
    }
}

void uIOSTitleGUI::move() {
    uAppGUI::move();
    const u32 routine = mRno & 0xFFu;
    if (routine == BUSY || routine == BUSY_AGAIN) {
        bool settled = true;
        const u32 last = mBusyLast < 3 ? mBusyLast : 3;
        for (u32 i = mBusyFirst; i <= last; ++i) settled = settled && nTitleGUI::isFinished(mItems[i].mpInstance);
        if (settled) mRno = IDLE;
    } else if (routine == SETTLE) {
        mRno = IDLE;
    }
    mFrameValue = 0;
}

void uIOSTitleGUI::update() {
    uGUI::update();
    applyPanelColours();
}

void uIOSTitleGUI::applyPanelColours() {
    auto* slide = kxCast<cGUIInstNull>(getInstanceById(95));
    auto* left = kxCast<cGUIInstNull>(getInstanceById(89));
    auto* right = kxCast<cGUIInstNull>(getInstanceById(85));
    auto* middle = kxCast<cGUIInstNull>(getInstanceById(90));
    if (slide == nullptr || left == nullptr || right == nullptr || middle == nullptr) return;
    // A panel standing at x 0 gives no slide to measure against.
    const f32 span = middle->getPosX();
    if (!(std::fabs(span) > 0.0f)) return;
    const f32 x = slide->getPosX() / span;
    if (!std::isfinite(x)) return;
    if (x >= 0.0f) {
        left->setColorScale(nIOSTitle::scaled(x));
        right->setColorScale(nIOSTitle::scaled(1.0f - x));
        middle->setColorScale(nIOSTitle::scaled(0.0f));
    } else {
        left->setColorScale(nIOSTitle::scaled(0.0f));
        right->setColorScale(nIOSTitle::scaled(x + 1.0f));
        middle->setColorScale(nIOSTitle::scaled(-x));
    }
}

void uIOSTitleGUI::onInstanceEvent(u32 flowId, u32 event) {
    uAppGUI::onInstanceEvent(flowId, event);
    if (event == 0) mIsEventKey = true;
}

// ---- uIOSTitleMainGUI ----

const u32 uIOSTitleMainGUI::INSTANCE_IDS[INSTANCE_NUM] = {2, 64, 66, 65, 67, 70, 72, 74};

uIOSTitleMainGUI::uIOSTitleMainGUI() : uAppGUI(LAYOUT) { mRno = 3; }

void uIOSTitleMainGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::event<&uIOSTitleMainGUI::onInitEvent>(this, "init"));
    list.add(KxProperty::event<&uIOSTitleMainGUI::onJumpEvent>(this, "jump"));
    list.add(KxProperty::event<&uIOSTitleMainGUI::onVisibleEvent>(this, "visible"));
    list.add(KxProperty::event<&uIOSTitleMainGUI::onInvisibleEvent>(this, "invisible"));
}

void uIOSTitleMainGUI::init() {
    uAppGUI::init();
    mMessages.load(nIOSTitle::MESSAGES[0]);
    for (u32 i = 0; i < INSTANCE_NUM; ++i) mpInstances[i] = findInstance(INSTANCE_IDS[i]);
    onInitEvent();
    setDrawView(nIOSTitle::VIEW_0);
    setPriority(0);
    mRno = 0;
}

void uIOSTitleMainGUI::move() {
    uAppGUI::move();
    mFrameValue = 0;
}

void uIOSTitleMainGUI::onInitEvent() {
    mpPair[0] = findInstance(72);
    mpPair[1] = findInstance(74);
}

void uIOSTitleMainGUI::showPair(bool shown) {
    for (cGUIInstance* instance : mpPair) {
        if (instance == nullptr) continue;
        instance->setVisible(shown);
        instance->setActive(shown);
    }
}

void uIOSTitleMainGUI::onObjectEvent(u32 ownerInstanceId, u32 animationId, u32 event) {
    uAppGUI::onObjectEvent(ownerInstanceId, animationId, event);
    mEvent = true;
}

void uIOSTitleMainGUI::onInstanceEvent(u32 flowId, u32 event) {
    uAppGUI::onInstanceEvent(flowId, event);
    mEvent = true;
}

bool uIOSTitleMainGUI::gotoFlow(const nGUI::FlowRecord* record, bool notify) {
    const bool moved = uAppGUI::gotoFlow(record, notify);
    const nGUI::FlowRecord* current = getCurrentFlow();
    if (current != nullptr && current->mId == WATCHED_FLOW) mFlow33 = true;
    return moved;
}

// ---- uIOSExtraEvtcutGUI ----

const u32 uIOSExtraEvtcutGUI::INSTANCE_IDS[INSTANCE_NUM] = {9, 2, 6, 5, 4};

uIOSExtraEvtcutGUI::uIOSExtraEvtcutGUI() : uAppGUI(LAYOUT) { setPriority(DRAW_PRIORITY); }

void uIOSExtraEvtcutGUI::init() {
    uAppGUI::init();
    for (u32 i = 0; i < INSTANCE_NUM; ++i) mpInstances[i] = findInstance(INSTANCE_IDS[i]);
}
