#include "game/gui/front/uSpecialContentsMenuGUI.h"

#include <cstdio>

#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/front/SpecialContentsGUIParts.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjMessage.h"

KX_DEFINE_CLASS(uSpecialContentsMenuGUI, uAppGUI, 0);

namespace {

constexpr s32 kMenuBackButton = 1;

}  // namespace

uSpecialContentsMenuGUI::uSpecialContentsMenuGUI() : cSpecialContentsGUI(nGameGUILayout::EXTRA_MENU) {}

void uSpecialContentsMenuGUI::init() {
    cSpecialContentsGUI::init();
    bindItems();
    mpRoot = findInstance("Null_extra_menu");
    if (mpRoot != nullptr) mpRoot->setVisible(false);
    mpTop = kxCast<cGUIInstAnimation>(findInstance("i_top"));
    mpText = kxCast<cGUIInstAnimation>(findInstance("i_text"));
    mpTitleText = mpTop != nullptr ? kxCast<cGUIObjMessage>(findChild(mpTop, "m_top")) : nullptr;
    mpDescriptionText = mpText != nullptr ? kxCast<cGUIObjMessage>(findChild(mpText, "m_text")) : nullptr;
    if (getLayout() != nullptr) {
        nSpecialContents::swapTexture(*this, TITLE_TEXTURE_SLOT, TITLE_TEXTURE);
        showMessageText(mpTitleText, message(0));
        // The first frame of input puts the cursor item's own text here.
        showMessageText(mpDescriptionText, message(2));
    }
    // Shown and playing from its set-up: the extras' opening fade brings the
    // menu in before the area opens it.
    setPriority(PRIORITY);
    mGuide = cButtonGuideRequest{};
    nSpecialContents::addGuideItem(mGuide, kMenuBackButton);
}

void uSpecialContentsMenuGUI::bindItems() {
    for (s32 i = 0; i < ITEM_NUM; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "i_menuicon_%02d", i);
        Item& item = mItems[i];
        item = Item{};
        item.mIndex = i;
        item.mFrame = i;
        item.mpInstance = kxCast<cGUIInstAnimation>(findInstance(name));
        if (item.mpInstance == nullptr) continue;
        item.mpName = findChild(item.mpInstance, "t_icon_name");
        item.mpIcon = findChild(item.mpInstance, "t_icon");
        item.mpNew = findChild(item.mpInstance, "t_NEW");
        item.mpInstance->setMouseReaction(false);
    }
}

void uSpecialContentsMenuGUI::play(cGUIInstAnimation* instance, u32 sequence) {
    nTitleGUI::playSequence(*this, instance, sequence);
}

void uSpecialContentsMenuGUI::startFlow(s32 flow) {
    mFlowId = flow;
    startSequence(u32(flow));
}

void uSpecialContentsMenuGUI::open(bool withIntro) {
    startFlow(withIntro ? FLOW_OPEN_INTRO : FLOW_OPEN);
    for (Item& item : mItems) {
        if (item.mpInstance == nullptr) continue;
        play(item.mpInstance, item.mIndex == mCursor ? SEQ_SELECTED : SEQ_NORMAL);
        item.mpInstance->setMouseReaction(true);
        nSpecialContents::fixFrame(item.mpName, item.mFrame);
        nSpecialContents::fixFrame(item.mpIcon, item.mFrame);
    }
    play(mpTop, SEQ_NORMAL);
    play(mpText, SEQ_NORMAL);
    if (mHandsGuide) nTitleGUI::pushButtonGuide(this, mGuide);
    setShown(true);
}

void uSpecialContentsMenuGUI::close() {
    startFlow(FLOW_CLOSE);
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
}

void uSpecialContentsMenuGUI::decide() {
    if (mCursor >= 0 && mCursor < ITEM_NUM) play(mItems[mCursor].mpInstance, SEQ_DECIDE);
}

bool uSpecialContentsMenuGUI::isIdle() {
    for (Item& item : mItems)
        if (item.mpInstance != nullptr && !item.mpInstance->isFinished()) return false;
    return true;
}

bool uSpecialContentsMenuGUI::stepTo(s32 item) {
    if (mCursor >= 0 && mCursor < ITEM_NUM) play(mItems[mCursor].mpInstance, SEQ_NORMAL);
    mCursor = item;
    return true;
}

bool uSpecialContentsMenuGUI::moveLeft() {
    if (mCursor == 0) return stepTo(2);
    if (mCursor == 3) return stepTo(5);
    return stepTo(mCursor - 1);
}

bool uSpecialContentsMenuGUI::moveRight() {
    if (mCursor == 2) return stepTo(0);
    if (mCursor == 5) return stepTo(3);
    return stepTo(mCursor + 1);
}

bool uSpecialContentsMenuGUI::moveUp() { return stepTo(mCursor < COLUMN_NUM ? mCursor + COLUMN_NUM : mCursor - COLUMN_NUM); }
bool uSpecialContentsMenuGUI::moveDown() { return moveUp(); }
bool uSpecialContentsMenuGUI::movePrev() { return stepTo(mCursor == 0 ? ITEM_NUM - 1 : mCursor - 1); }
bool uSpecialContentsMenuGUI::moveNext() { return stepTo(mCursor == ITEM_NUM - 1 ? 0 : mCursor + 1); }

bool uSpecialContentsMenuGUI::moveTo(s32 item) {
    if (item == mCursor || item < 0 || item >= ITEM_NUM) return true;
    stepTo(item);
    return false;
}

void uSpecialContentsMenuGUI::refresh() {
    if (mCursor < 0 || mCursor >= ITEM_NUM) return;
    // A sequence that is current already runs on undisturbed.
    play(mItems[mCursor].mpInstance, SEQ_SELECTED);
    mDescription = mCursor + 1;
    const char* text = message(mDescription);
    showMessageText(mpDescriptionText, text[0] != '\0' ? text : nullptr);
}

bool uSpecialContentsMenuGUI::hitTestItem(s32 item) {
    if (item < 0 || item >= ITEM_NUM || mItems[item].mpInstance == nullptr) return false;
    return nTitleGUI::isPointerOnHit(*this, mItems[item].mpInstance);
}
