#include "game/gui/story/uTextcutGUIImpl.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/app/sInputAction.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObj2D.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"

KX_DEFINE_CLASS(uTextcutGUIImpl, uAppGUI, 0);

namespace {

constexpr u32 kTextcutSlotPriority = 300;
constexpr u32 kTextcutSlotDrawView = 1;

}  // namespace

bool uTextcutGUIImpl::isJapanese() {
    const sAppGUI* gui = sAppGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

uTextcutGUIImpl::uTextcutGUIImpl() : uAppGUI(LAYOUT) { setShown(false); }

void uTextcutGUIImpl::create() {
    reload(true);
    setDrawView(kTextcutSlotDrawView);
    setShown(false);
    findParts();
    setPriority(kTextcutSlotPriority);
}

void uTextcutGUIImpl::findParts() {
    mpNull = kxCast<cGUIInstNull>(findInstanceByName("Null"));
    mpText = kxCast<cGUIInstAnimation>(findInstanceByName("i_txtcut"));
    mpTitle = mpText != nullptr ? kxCast<cGUIObjMessage>(findChild(mpText, "m_title00")) : nullptr;
    const char* caption = isJapanese() ? "m_caption00_jpn" : "m_caption00_eng";
    mpCaption = mpText != nullptr ? kxCast<cGUIObjMessage>(findChild(mpText, caption)) : nullptr;
    mpPageOffset = mpText != nullptr ? kxCast<cGUIObj2D>(findChild(mpText, "Null_move")) : nullptr;
    mpPageNo = kxCast<cGUIInstNull>(findInstanceByName("i_page_no"));
    const char* arrows[2] = {"i_arrow_L", "i_arrow_R"};
    for (u32 side = 0; side < 2; ++side) {
        mpArrows[side] = kxCast<cGUIInstAnimation>(findInstanceByName(arrows[side]));
        cGUIObjRoot* root = mpArrows[side] != nullptr ? mpArrows[side]->getRootObject() : nullptr;
        mpArrowHits[side] = root != nullptr ? root->findById(ARROW_HIT_OBJECT) : nullptr;
    }
}

// ---- The page ----

void uTextcutGUIImpl::setText(const char* content, const char* title) {
    setInstanceSequence(mpText, title != nullptr ? SEQ_TITLED : SEQ_UNTITLED);
    if (title != nullptr) showMessageText(mpTitle, title);
    showMessageText(mpCaption, content);
}

void uTextcutGUIImpl::show() {
    setShown(true);
    showArrows(mArrowsAllowed != 0);
}

void uTextcutGUIImpl::hide() {
    setShown(false);
    showArrows(false);
}

void uTextcutGUIImpl::showArrows(bool shown) {
    for (cGUIInstAnimation* arrow : mpArrows) {
        if (arrow == nullptr) continue;
        arrow->setVisible(shown);
        arrow->setSequenceId(shown ? SEQ_ARROW_SHOWN : SEQ_ARROW_HIDDEN);
    }
}

void uTextcutGUIImpl::setColor(const KxVector4& colour) {
    if (isShown() && mpNull != nullptr) mpNull->setColorScale(colour);
}

void uTextcutGUIImpl::setPageOffsetX(f32 x) {
    if (mpPageOffset != nullptr) mpPageOffset->setPosX(x);
}

KxVector4 uTextcutGUIImpl::getPageNumberPos() const {
    if (mpPageNo == nullptr || mpPageOffset == nullptr) return KxVector4{0.0f, 0.0f, 0.0f, 0.0f};
    const KxVector4& a = mpPageNo->mPosition;
    const KxVector4& b = mpPageOffset->mPosition;
    return KxVector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

f32 uTextcutGUIImpl::getPageScaleX() const {
    return getResolutionAdjustFactor(mpNull != nullptr ? mpNull->getResolutionAdjust() : 0).x;
}

// ---- The arrows ----

bool uTextcutGUIImpl::arrowHit(u32 side, const KxVector2& point) const {
    cGUIInstAnimation* arrow = mpArrows[side];
    if (arrow == nullptr || mpArrowHits[side] == nullptr || arrow->getSequenceId() != SEQ_ARROW_SHOWN) return false;
    return arrow->hitTestObject(mpArrowHits[side], point, 1.0f);
}

u32 uTextcutGUIImpl::hitTestArrows() {
    const sInputAction* input = sInputAction::getInstance();
    if (input == nullptr || !input->isTouchTrigger() || input->getTouchPos() == nullptr) return ARROW_NONE;
    const KxVector2 point = *input->getTouchPos();
    if (arrowHit(ARROW_LEFT, point)) return ARROW_LEFT;
    if (arrowHit(ARROW_RIGHT, point)) return ARROW_RIGHT;
    return ARROW_NONE;
}

void uTextcutGUIImpl::pressArrow(u32 side) {
    if (side < 2 && mpArrows[side] != nullptr) mpArrows[side]->setSequenceId(SEQ_ARROW_PRESSED);
}

u32 uTextcutGUIImpl::getArrowSequence(u32 side) const {
    return side < 2 && mpArrows[side] != nullptr ? mpArrows[side]->getSequenceId() : 0;
}
