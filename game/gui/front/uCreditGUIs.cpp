#include "game/gui/front/uCreditGUIs.h"

#include "app/resource/rArchive.h"
#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sLauncher.h"
#include "game/resource/sAppResource.h"
#include "game/sound/sAppSound.h"
#include "game/gui/front/TitleGUIParts.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjTexture.h"
#include "gui/system/sGUI.h"

KX_DEFINE_CLASS(uQKCreditFirstGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uCreditFirstGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uQKCreditSecondGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uCreditSecondGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uCreditSecondBgGUI, uAppGUI, 0);

// The same for every language.
const u32 uQKCreditFirstGUI::PAGE_SEQUENCES[PAGE_NUM] = {10012,   1000022, 1000018, 1000019, 1000003, 1000020, 1000005,
                                                         1000007, 1000009, 1000011, 1000015, 1000013, 1000017};
const u32 uCreditFirstGUI::PAGE_SEQUENCES[PAGE_NUM] = {1000000, 1000001, 1000018, 1000002, 1000003, 1000005,
                                                       1000007, 1000009, 1000011, 1000013, 1000015, 1000017};

namespace nCreditRoll {

constexpr s32 CREDIT_BGM_TYPE = 4;
constexpr s32 CREDIT_BGM = 17;

bool isJapanese() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

void setRoutine(cUnit& unit, u32 routine, u32 subStep) { unit.mRno = routine | subStep << 8; }

}  // namespace nCreditRoll

using nCreditRoll::setRoutine;

void cCreditFirstPages::playPage(s32 page) {
    if (page < 0 || static_cast<u32>(page) >= mCount) return;
    mPage = page;
    mSequence = mpSequences[page];
    mPageVisible = true;
    mPlayLeft = mWorkFrames;
}

void uQKCreditFirstGUI::move() {
    uAppGUI::move();
    mPages.step();
}

void cCreditSecondPart::reset(cUnit& unit) {
    mInstanceX = 0.0f;
    unit.setShown(true);
    setRoutine(unit, 1, 1);
    mRunLeft = 0;
}

void cCreditSecondPart::start(cUnit& unit, u32 otherSubStep, s32 startValue) {
    unit.setShown(true);
    setRoutine(unit, 1, nCreditRoll::isJapanese() ? SUB_STEP_JAPANESE : otherSubStep);
    mStartValue = startValue;
    mRunLeft = mWorkFrames;
}

void cCreditSecondPart::step(cUnit& unit) {
    if (!mPaused && mRunLeft > 0 && --mRunLeft == 0) setRoutine(unit, 2, 0);
}

void cCreditSecondPart::end(cUnit& unit) {
    mRunLeft = 0;
    mPaused = false;
    setRoutine(unit, 2, 0);
}

void uQKCreditSecondGUI::start() {
    sAppSound* sound = sAppSound::getInstance();
    mPart.start(*this, SUB_STEP_OTHER, sound != nullptr ? sound->getBgmPositionQK(nCreditRoll::CREDIT_BGM_TYPE, nCreditRoll::CREDIT_BGM) : 0);
}

void uQKCreditSecondGUI::move() {
    uAppGUI::move();
    mPart.step(*this);
}


// ---- The VX set's parts and the shared background ----

namespace nCreditRoll {

// The archive of a part's layout, held while the layout loads when the
// resources come from archives.
class cHeldArchive {
public:
    explicit cHeldArchive(const char* path) {
        sAppResource* resources = sAppResource::getInstance();
        if (resources != nullptr && resources->isArchiveEnabled())
            mpArchive = resources->getResource(&rArchive::DTI, path, 1);
    }
    ~cHeldArchive() {
        if (mpArchive != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(mpArchive);
    }
    cHeldArchive(const cHeldArchive&) = delete;
    cHeldArchive& operator=(const cHeldArchive&) = delete;

private:
    cResource* mpArchive = nullptr;
};

constexpr u32 VIEW_0 = 1u << 0;
constexpr u32 VIEW_8 = 1u << 8;
constexpr s32 NO_TEXTURE = -1;
constexpr f32 HOLD_BEYOND_TABLE = 30.0f;
constexpr f32 PAGE_STEP_FRAMES = 10.0f;
constexpr f32 PAGE_GAP_FRAMES = 20.0f;
constexpr f32 LONG_PAGE_GAP_FRAMES = 234.0f;
constexpr u32 LONG_GAP_GROUP = 7;
constexpr u32 LAST_GROUP = 8;
// Property names the tools know these values by (Shift-JIS).
constexpr const char* START_TIMER_NAME = "\x83\x58\x83\x4E\x83\x8D\x81\x5B\x83\x8B\x8A\x4A\x8E\x6E\x83\x5E\x83\x43\x83\x7D\x81\x5B";
constexpr const char* SCROLL_AMOUNT_NAME = "\x83\x58\x83\x4E\x83\x8D\x81\x5B\x83\x8B\x88\xDA\x93\xAE\x97\xCA";

u32 subStepOf(const cUnit& unit) { return unit.mRno >> 8 & 0xFFu; }

}  // namespace nCreditRoll

uCreditFirstGUI::uCreditFirstGUI() : uAppGUI(LAYOUT) {}

void uCreditFirstGUI::init() {
    nCreditRoll::cHeldArchive archive(ARCHIVE);
    uAppGUI::init();
    reload(true);
    mpCredit = kxCast<cGUIInstAnimation>(findInstance("i_credit"));
    if (mpCredit == nullptr) return;
    mpCredit->setSequenceId(nTitleGUI::SEQ_HIDDEN);
    mpCredit->setVisible(false);
    setDrawView(nCreditRoll::VIEW_0);
    setPriority(DRAW_PRIORITY);
}

void uCreditFirstGUI::move() {
    if (mpHook != nullptr) (this->*mpHook)();
    uAppGUI::move();
}

void uCreditFirstGUI::showPage(u32 page) {
    if (page >= PAGE_NUM) return;
    if (mpCredit != nullptr) {
        mpCredit->setSequenceId(PAGE_SEQUENCES[page]);
        mpCredit->setVisible(true);
    }
    mpHook = &uCreditFirstGUI::watchPage;
}

void uCreditFirstGUI::watchPage() {
    if (mpCredit != nullptr && !mpCredit->isFinished()) return;
    if (mpCredit != nullptr) {
        mpCredit->setSequenceId(nTitleGUI::SEQ_HIDDEN);
        mpCredit->setVisible(false);
    }
    mpHook = nullptr;
}

// Pages of each group (-1 ends a group) and how long each page of the group
// stays.
const s32 uCreditSecondGUI::PAGE_TEXTURES[GROUP_NUM][GROUP_PAGES] = {
    {1, 2, 3, -1, -1, -1, -1, -1},       {50, 51, 52, 53, -1, -1, -1, -1}, {71, 72, 73, 74, 75, 76, 77, -1},
    {15, 16, 17, 18, 19, 61, 62, -1},    {67, -1, -1, -1, -1, -1, -1, -1}, {23, 24, 44, 45, -1, -1, -1, -1},
    {25, 26, 27, 46, 47, 48, 59, -1},    {70, -1, -1, -1, -1, -1, -1, -1}, {66, -1, -1, -1, -1, -1, -1, -1}};
const f32 uCreditSecondGUI::GROUP_HOLD[GROUP_NUM] = {240, 210, 210, 180, 180, 180, 240, 240, 330};

uCreditSecondGUI::uCreditSecondGUI() : uAppGUI(LAYOUT) {}

void uCreditSecondGUI::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mScrollSpeed", KX_PROP_TYPE_F32, &mScrollSpeed));
    list.add(KxProperty::field(this, "mScrollSpeedUpdateTimer", KX_PROP_TYPE_F32, &mScrollSpeedUpdateTimer));
    list.add(KxProperty::field(this, "mScrollPosition", KX_PROP_TYPE_F32, &mScrollPosition));
    list.add(KxProperty::field(this, "mBgmPositionOld", KX_PROP_TYPE_S32, &mBgmPositionOld));
    list.add(KxProperty::field(this, "mAnimeTimer", KX_PROP_TYPE_F32, &mAnimeTimer));
    list.add(KxProperty::field(this, nCreditRoll::START_TIMER_NAME, KX_PROP_TYPE_F32, &mScrollStartTimer));
    uAppGUI::buildPropertyList(list);
}

void uCreditSecondGUI::init() {
    nCreditRoll::cHeldArchive archive(ARCHIVE);
    uAppGUI::init();
    reload(true);
    mPageMode = !nCreditRoll::isJapanese();
    if (mPageMode) {
        mpScroll = kxCast<cGUIInstNull>(findInstance("Null"));
        mpStaff = kxCast<cGUIInstAnimation>(findInstance("i_staff"));
        mpText = kxCast<cGUIObjTexture>(findChild(mpStaff, "text00"));
        if (mpScroll == nullptr || mpStaff == nullptr || mpText == nullptr) return;
        uAppGUI::setInstanceSequence(mpStaff, nTitleGUI::SEQ_HIDDEN);
    } else {
        mpScroll = kxCast<cGUIInstNull>(findInstance("Null0"));
        if (mpScroll == nullptr) return;
    }
    mRno = 0;
    mScrollSpeed = 1.0f;
    mScrollSpeedUpdateTimer = 0.0f;
    mScrollPosition = 0.0f;
    mBgmPositionOld = 0;
    mAnimeTimer = 0.0f;
    mPageGroup = 0;
    mPage = 0;
    setShown(false);
    setDrawView(nCreditRoll::VIEW_8);
    setPriority(DRAW_PRIORITY);
}

f32 uCreditSecondGUI::getScrollX() const { return mpScroll != nullptr ? mpScroll->getPosX() : mScrollX; }

void uCreditSecondGUI::setScrollX(f32 x) {
    mScrollX = x;
    if (mpScroll != nullptr) mpScroll->setPosX(x);
}

void uCreditSecondGUI::setSubStep(u32 step) {
    setRoutine(*this, 1, step);
    mScrollStartTimer = 0.0f;
}

void uCreditSecondGUI::readBgmState() {
    sAppSound* sound = sAppSound::getInstance();
    const bool vx = sLauncher::currentEpisodeSet() == sLauncher::EPISODE_VX;
    if (sound != nullptr && vx) mBgmPositionOld = sound->getStreamStateVX(nCreditRoll::CREDIT_BGM_TYPE, nCreditRoll::CREDIT_BGM);
}

void uCreditSecondGUI::start() {
    mScrollSpeed = -1.0f;
    mScrollSpeedUpdateTimer = 0.0f;
    readBgmState();
    setShown(true);
    setSubStep(mPageMode ? STEP_PAGE_WAIT : STEP_WAIT);
}

void uCreditSecondGUI::finish() {
    mAnimeTimer = 0.0f;
    if (mpScroll != nullptr) mpScroll->setColorControl(0);
    setRoutine(*this, 1, mPageMode ? STEP_PAGE_END : STEP_FADE);
}

void uCreditSecondGUI::resetScroll() {
    setScrollX(0.0f);
    mScrollPosition = 0.0f;
    setShown(true);
    setRoutine(*this, 1, STEP_RESET);
}

void uCreditSecondGUI::pause(bool paused) {
    if (paused) {
        mSavedRoutine = mRno & 0xFFu;
        mPausedSaved = true;
        mRno &= ~0xFFu;
    } else if (mPausedSaved) {
        // Only a routine saved by a pause comes back.
        mRno = (mRno & ~0xFFu) | mSavedRoutine;
        mPausedSaved = false;
    }
}

void uCreditSecondGUI::nextGroup() {
    if (mPageGroup < nCreditRoll::LAST_GROUP) ++mPageGroup;
    mPage = 0;
}

s32 uCreditSecondGUI::textureOf(u32 group, u32 page) const {
    return group < GROUP_NUM && page < GROUP_PAGES ? PAGE_TEXTURES[group][page] : nCreditRoll::NO_TEXTURE;
}

void uCreditSecondGUI::setInstanceSequence(cGUIInstance* instance, u32 sequenceId) {
    uAppGUI::setInstanceSequence(instance, sequenceId);
    const s32 texture = textureOf(mPageGroup, mPage);
    if (mpText != nullptr && texture != nCreditRoll::NO_TEXTURE) mpText->setTexture(u32(texture));
}

void uCreditSecondGUI::move() {
    uAppGUI::move();
    if ((mRno & 0xFFu) != 1) return;
    if (getSubStep() == STEP_RESET) {
        mRno = 0;
        return;
    }
    if (getSubStep() >= STEP_PAGE_WAIT) {
        stepPages();
    } else {
        stepScroll();
    }
}

void uCreditSecondGUI::stepScroll() {
    switch (getSubStep()) {
    case STEP_WAIT:
        mScrollStartTimer += mDeltaTime;
        if (mScrollStartTimer > START_DELAY) setRoutine(*this, 1, STEP_SCROLL);
        break;
    case STEP_SCROLL: {
        mScrollSpeedUpdateTimer += mDeltaTime;
        if (mScrollSpeedUpdateTimer >= SPEED_INTERVAL) {
            mScrollSpeedUpdateTimer = 0.0f;
            readBgmState();
            mScrollSpeed = SCROLL_SPEED;
        }
        if (mScrollSpeed > 0.0f) {
            mScrollPosition += mScrollSpeed * mDeltaTime;
            setScrollX(f32(s32(mScrollPosition)));
        }
        if (getScrollX() >= SCROLL_END) {
            setScrollX(SCROLL_END);
            mAnimeTimer = 0.0f;
            setRoutine(*this, 1, STEP_HOLD);
        }
        break;
    }
    case STEP_HOLD:
        mAnimeTimer += mDeltaTime;
        if (mAnimeTimer >= END_HOLD) {
            mAnimeTimer = 0.0f;
            if (mpScroll != nullptr) mpScroll->setColorControl(0);
            setRoutine(*this, 1, STEP_FADE);
        }
        break;
    case STEP_FADE: {
        const f32 t = mAnimeTimer;
        if (mpScroll != nullptr) mpScroll->setColorScale(KxVector4{1.0f, 1.0f, 1.0f, (FADE_FRAMES - t) * 0.05f});
        mAnimeTimer += mDeltaTime;
        if (mAnimeTimer >= FADE_FRAMES) {
            setShown(false);
            mRno = 0;
        }
        break;
    }
    default:
        break;
    }
}

void uCreditSecondGUI::stepPages() {
    mScrollStartTimer += mDeltaTime;
    const f32 timer = mScrollStartTimer;
    switch (getSubStep()) {
    case STEP_PAGE_WAIT:
        if (timer <= START_DELAY) break;
        setInstanceSequence(mpStaff, nTitleGUI::SEQ_ENTRANCE);
        setSubStep(STEP_PAGE_ENTER);
        break;
    case STEP_PAGE_ENTER:
        if (timer <= nCreditRoll::PAGE_STEP_FRAMES) break;
        setInstanceSequence(mpStaff, nTitleGUI::SEQ_NORMAL);
        setSubStep(STEP_PAGE_SHOW);
        break;
    case STEP_PAGE_SHOW: {
        const f32 hold = mPageGroup < GROUP_NUM ? GROUP_HOLD[mPageGroup] : nCreditRoll::HOLD_BEYOND_TABLE;
        if (timer < hold) break;
        setInstanceSequence(mpStaff, nTitleGUI::SEQ_LEAVE);
        setSubStep(STEP_PAGE_LEAVE);
        break;
    }
    case STEP_PAGE_LEAVE:
        if (timer > nCreditRoll::PAGE_STEP_FRAMES) setSubStep(STEP_PAGE_NEXT);
        break;
    case STEP_PAGE_NEXT: {
        if (mPageGroup == nCreditRoll::LAST_GROUP) {
            setSubStep(STEP_PAGE_END);
            break;
        }
        const f32 gap = mPageGroup == nCreditRoll::LONG_GAP_GROUP ? nCreditRoll::LONG_PAGE_GAP_FRAMES : nCreditRoll::PAGE_GAP_FRAMES;
        if (timer <= gap) break;
        ++mPage;
        if (mPage >= GROUP_PAGES || textureOf(mPageGroup, mPage) == nCreditRoll::NO_TEXTURE) nextGroup();
        setInstanceSequence(mpStaff, nTitleGUI::SEQ_ENTRANCE);
        setSubStep(STEP_PAGE_ENTER);
        break;
    }
    case STEP_PAGE_END:
        setShown(false);
        mRno = 0;
        break;
    default:
        break;
    }
}

uCreditSecondBgGUI::uCreditSecondBgGUI() : uAppGUI(LAYOUT) {}

void uCreditSecondBgGUI::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mTimeCount", KX_PROP_TYPE_F32, &mTimeCount));
    list.add(KxProperty::field(this, nCreditRoll::SCROLL_AMOUNT_NAME, KX_PROP_TYPE_F32, &mScrollAmount));
    uAppGUI::buildPropertyList(list);
}

void uCreditSecondBgGUI::init() {
    uAppGUI::init();
    reload(true);
    mpScroll = kxCast<cGUIInstNull>(findInstance("Null0"));
    if (mpScroll == nullptr) return;
    mRno = 0;
    mTimeCount = 0.0f;
    setShown(false);
    setDrawView(nCreditRoll::VIEW_0);
    setPriority(DRAW_PRIORITY);
}

f32 uCreditSecondBgGUI::getScrollX() const { return mpScroll != nullptr ? mpScroll->getPosX() : mScrollX; }

void uCreditSecondBgGUI::setScrollX(f32 x) {
    mScrollX = x;
    if (mpScroll != nullptr) mpScroll->setPosX(x);
}

void uCreditSecondBgGUI::resetScroll() {
    setScrollX(0.0f);
    setShown(true);
    setRoutine(*this, 1, 1);
}

void uCreditSecondBgGUI::startScroll() {
    setShown(true);
    mTimeCount = 0.0f;
    setRoutine(*this, 1, 2);
}

void uCreditSecondBgGUI::move() {
    uAppGUI::move();
    if ((mRno & 0xFFu) != 1) return;
    const u32 step = nCreditRoll::subStepOf(*this);
    if (step == 1) {
        mRno = 0;
        return;
    }
    if (step != 2) return;
    mTimeCount += mDeltaTime;
    mScrollAmount += mDeltaTime * SCROLL_SPEED;
    const f32 x = getScrollX() + mDeltaTime * SCROLL_SPEED;
    if (x >= SCROLL_END) {
        setScrollX(SCROLL_END);
        mTimeCount = FULL_TIME;
        mRno = 0;
        return;
    }
    setScrollX(x);
}
