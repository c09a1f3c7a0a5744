#include "game/gui/message/uNextIconGUI.h"

#include <cmath>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/message/MessageWindowServices.h"
#include "game/scenario/QKScenario.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObj2D.h"
#include "gui/system/sGUI.h"
#include "render/camera/sCamera.h"

// Made only by its message window.
KX_DEFINE_CLASS(uNextIconGUI, uAppGUI, 0);

using namespace nMsgWnd;

namespace {

constexpr const char* LAYOUT = "UI\\0_system\\01_window\\sys_nexticon";
constexpr u32 PRIORITY[2] = {224, 590};
constexpr u32 PLAYER_TEXT_BIT = 1u << 3;
constexpr u32 GUI_VIEWPORT = 0;
// "テスト用Y座標" in Shift-JIS.
constexpr char TEST_Y_NAME[] = "\x83\x65\x83\x58\x83\x67\x97\x70Y\x8D\xC0\x95\x57";

s32 liveSet() { return sLauncher::currentEpisodeSet(); }
const sScenario* scenario() { return sScenario::getCurrent(); }
bool isTestimony() { return testStatus(STATUS_TESTIMONY) || testStatus(STATUS_EXAMINATION); }

void setShownIfAny(cGUIInstance* instance, bool on) {
    if (instance != nullptr) instance->setVisible(on);
}

cGUIObject* nullObject(cGUIObject* object) { return object != nullptr && object->isKindOf(&cGUIObjNull::DTI) ? object : nullptr; }

void switchTo(cGUIInstAnimation* instance, u32 sequence) {
    if (instance != nullptr && instance->getSequenceId() != sequence) instance->setSequenceId(sequence);
}

// The x of character `n` on a line, when `n` lies on it.
bool lineX(const uNextIconGUI::DemoText& text, u32 line, s64 n, f32& x) {
    if (n < 0 || n >= s64(text.mLineCount[line]) || text.mLineX[line] == nullptr) return false;
    x = text.mLineX[line][n];
    return true;
}

f32 scaleOf(f32 reference, f32 size) { return size > 0.0f ? reference / size : 1.0f; }

}  // namespace

void uNextIconGUI::demoPosition(const DemoText& text, f32& x, f32& y, bool& twoLines) {
    const u32 n = text.mLineCount[0];
    const u32 s = text.mShown;
    f32 charX = 0.0f;
    twoLines = s > n;
    if (!twoLines) {
        lineX(text, 0, s64(s) - 1, charX);
    } else {
        f32 first = 0.0f, second = 0.0f;
        const bool hasFirst = lineX(text, 0, s64(n) - 1, first);
        const bool hasSecond = lineX(text, 1, s64(s) - s64(n) - 1, second);
        charX = hasFirst && hasSecond ? std::fmax(first, second) : hasFirst ? first : hasSecond ? second : 0.0f;
    }
    x = std::round(scaleOf(1920.0f, text.mViewWidth) * text.mPosX + charX) + 2.0f * text.mCharWidth;
    const f32 lift = twoLines ? text.mCharHeight * (text.mRubyRatio + 0.7f) + text.mRubyLineSpace : text.mCharHeight * -0.3f;
    y = std::round(scaleOf(1080.0f, text.mViewHeight) * text.mPosY) + lift;
}

uNextIconGUI::uNextIconGUI(s32 variant) : uAppGUI(LAYOUT), mVariant(variant == 1 ? 1 : 0) { setPriority(PRIORITY[mVariant]); }

void uNextIconGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpInstAnim", KX_PROP_TYPE_CLASSREF, &mpInstAnim, KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, TEST_Y_NAME, KX_PROP_TYPE_F32, &mTestY));
}

void uNextIconGUI::init() {
    uAppGUI::init();
    if (mVariant == 0) {
        mpInstAnim = kxCast<cGUIInstAnimation>(findInstance("i_next"));
        mpInstDemo = kxCast<cGUIInstAnimation>(findInstance("i_next_demo"));
        setShownIfAny(findInstance("i_nexticon"), false);
    } else {
        mpInstAnim = kxCast<cGUIInstAnimation>(findInstance("i_nexticon"));
        setShownIfAny(findInstance("i_next"), false);
        setShownIfAny(findInstance("i_next_demo"), false);
    }
    mpObjScale = nullObject(findChild(mpInstAnim, mVariant == 0 ? "Null_scale" : "Null"));
    if (mVariant == 0) mpObjDemoOffset = findChild(mpInstDemo, "Null_R1");
    if (mpObjScale != nullptr && !isJapanese()) mpObjScale->setFrame(1.0f, true);
    if (mpInstAnim != nullptr) {
        mpInstAnim->setColorControl(0);
        applyAlpha();
        mpInstAnim->setSequenceId(1);
    }
    if (mpInstDemo != nullptr) mpInstDemo->setSequenceId(1);
    setDrawView(1u);
}

void uNextIconGUI::applyAlpha() {
    if (mpInstAnim != nullptr) mpInstAnim->setColorScale(KxVector4{1.0f, 1.0f, 1.0f, mAlpha});
}

void uNextIconGUI::updatePageSequence() {
    if (mVariant == 1) {
        switchTo(mpInstAnim, 1000003);
        return;
    }
    if (!isStorySet()) return;
    const sScenario* s = scenario();
    if (!isTestimony() || s == nullptr) {
        switchTo(mpInstAnim, 1);
        return;
    }
    const u32 at = s->getStatementPosition();
    switchTo(mpInstAnim, at == s->getFirstStatement() ? 1000001 : at == s->getLastStatement() ? 1000002 : 1000000);
}

void uNextIconGUI::move() {
    switch (mMode) {
        case MODE_PAGE:
            if (isBackLogOpen()) return;
            updatePageSequence();
            uAppGUI::move();
            applyAlpha();
            handIconFrame();
            break;
        case MODE_PLAIN:
            uAppGUI::move();
            applyAlpha();
            break;
        case MODE_DEMO:
            if (liveSet() == sLauncher::EPISODE_VX || isBackLogOpen()) return;
            if (mVariant == 0) switchTo(mpInstDemo, 1);
            uAppGUI::move();
            handIconFrame();
            break;
        default: break;
    }
}

// The main window's icon frame goes to the scenario manager.
void uNextIconGUI::handIconFrame() {
    if (mVariant != 0 || !isStorySet() || mpInstAnim == nullptr) return;
    sScenario* s = sScenario::getCurrent();
    if (s != nullptr && s->isKindOf(&nQK::sScenario::DTI)) static_cast<nQK::sScenario*>(s)->mIconFrame = mpInstAnim->getFrame();
}

void uNextIconGUI::update() { updateLayout(); }

void uNextIconGUI::updateLayout() {
    uAppGUI::update();
    if (mMode == MODE_PAGE)
        layoutPage();
    else if (mMode == MODE_DEMO)
        layoutDemo();
}

void uNextIconGUI::layoutPage() {
    setShownIfAny(mpInstAnim, true);
    setShownIfAny(mpInstDemo, false);
    const sScenario* s = scenario();
    if (isStorySet() && s != nullptr && isTestimony()) {
        const u32 at = s->getStatementPosition();
        bool hidden = at > s->getLastStatement();
        if (liveSet() == sLauncher::EPISODE_QK && s->mScenarioNo == 2 && s->mChapterNo == 303 && s->mSceneNo == 20)
            hidden = hidden && at > mStatementThreshold;
        if (hidden) setShownIfAny(mpInstAnim, false);
    }
    if (mpInstAnim != nullptr && mpInstAnim->getSequenceId() == 1 && mpObjScale != nullptr &&
        mpObjScale->isKindOf(&cGUIObj2D::DTI)) {
        const sAppGUI* gui = sAppGUI::getInstance();
        cUnit* unit = gui != nullptr ? gui->peekGUI(0) : nullptr;
        const f32 base = unit != nullptr && unit->isKindOf(&uMsgWndGUI::DTI) ? static_cast<uMsgWndGUI*>(unit)->mBaseCoord[1] : 0.0f;
        static_cast<cGUIObj2D*>(mpObjScale)->setPosY(base);
    }
}

void uNextIconGUI::layoutDemo() {
    setShownIfAny(mpInstAnim, false);
    setShownIfAny(mpInstDemo, true);
    const RunningPlayer player = runningPlayer();
    const cGUIObjScript* text = player.mpText;
    if (!player.mRunning || text == nullptr || mpInstDemo == nullptr) return;
    const u32 page = text->getCurrentPage();
    DemoText demo;
    f32 positions[2][64] = {};
    for (u32 line = 0; line < 2; ++line) {
        const u32 count = text->getLineCharCount(line, page, false);
        demo.mLineCount[line] = count < 64 ? count : 64;
        for (u32 n = 0; n < demo.mLineCount[line]; ++n) {
            f32 y = 0.0f;
            text->getCharPosition(n, line, page, false, positions[line][n], y);
        }
        demo.mLineX[line] = positions[line];
    }
    demo.mShown = text->getShownCharCount();
    demo.mPosX = text->getPosX();
    demo.mPosY = text->getPosY();
    demo.mCharWidth = f32(text->getFontSize().width);
    demo.mCharHeight = f32(text->getFontSize().height);
    if (const sCamera* cameras = sCamera::getInstance()) {
        const KxRect& region = cameras->getViewport(GUI_VIEWPORT).mRegion;
        demo.mViewWidth = f32(region.right - region.left);
        demo.mViewHeight = f32(region.bottom - region.top);
    }
    if (const sGUI* gui = sGUI::getInstance()) {
        demo.mRubyRatio = gui->getRubyRatio();
        demo.mRubyLineSpace = f32(gui->getRubyLineSpace());
    }
    f32 x = 0.0f, y = 0.0f;
    bool twoLines = false;
    demoPosition(demo, x, y, twoLines);
    mpInstDemo->setPosX(x);
    mpInstDemo->setPosY(y);
}

void uNextIconGUI::draw(cDraw& draw) {
    const uSubPanelCtrlGUI* panel = subPanel();
    const s32 state = panel != nullptr ? panel->mState : -1;
    if (mMode == MODE_PAGE) {
        if (isStorySet()) {
            const RunningPlayer player = runningPlayer();
            if (isBackLogOpen() || !player.mRunning || (player.mFlag0 & PLAYER_TEXT_BIT) == 0) return;
            if (mVariant == 0 && testStatus(STATUS_MAIN_HIDDEN)) return;
        }
        if (panel != nullptr) {
            if (mVariant == 0 && (state == 2 || state == 3 || state == 8 || state == 11 || state == 15)) return;
            if (state == 5 || state == 10 || state == 14 || state == 26 || panel->mStateNext == 10) return;
        }
    } else if (mMode == MODE_DEMO) {
        const RunningPlayer player = runningPlayer();
        if (isBackLogOpen() || !player.mRunning || (player.mFlag0 & PLAYER_TEXT_BIT) == 0) return;
        if (state == 5 || state == 14 || state == 34) return;
    }
    uAppGUI::draw(draw);
}

void uNextIconGUI::storeState(u8* record) const {
    std::memcpy(record, &mAlpha, sizeof(f32));
    std::memcpy(record + sizeof(f32), &mMode, sizeof(s32));
}

void uNextIconGUI::restoreState(const u8* record) {
    f32 alpha = 0.0f;
    u32 mode = 0;
    std::memcpy(&alpha, record, sizeof(f32));
    std::memcpy(&mode, record + sizeof(f32), sizeof(u32));
    mAlpha = std::isfinite(alpha) ? std::fmin(std::fmax(alpha, 0.0f), 1.0f) : 0.0f;
    mMode = mode <= MODE_DEMO ? s32(mode) : MODE_PAGE;
}
