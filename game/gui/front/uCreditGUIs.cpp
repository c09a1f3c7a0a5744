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
const u32 uQKCreditFirstGUI::CARD_SEQUENCES[CARD_NUM] = {10012,   1000022, 1000018, 1000019, 1000003, 1000020, 1000005,
                                                         1000007, 1000009, 1000011, 1000015, 1000013, 1000017};
const s32 uQKCreditSecondGUI::PAGE_TEXTURES[GROUP_NUM][PAGES_PER_GROUP] = {
    {1, 2, 3, -1, -1, -1, -1, -1},          {50, 51, 52, 53, 54, -1, -1, -1}, {15, 16, 17, 18, 19, 61, 62, 63},
    {67, -1, -1, -1, -1, -1, -1, -1},       {23, 24, 44, 45, -1, -1, -1, -1}, {25, 26, 27, 46, 47, 48, 59, -1},
    {66, -1, -1, -1, -1, -1, -1, -1},
};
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

// The credit layouts come with an archive of their pictures when archives
// are on; it is held while the layout loads.
class cHeldArchive {
public:
    explicit cHeldArchive(const char* path) {
        const sAppResource* archives = sAppResource::getInstance();
        const sGUI* gui = sGUI::getInstance();
        sResource* resources = sResource::getInstance();
        if (archives == nullptr || !archives->isArchiveEnabled() || gui == nullptr || resources == nullptr) return;
        char localised[sGUI::PATH_SIZE] = {};
        gui->replaceLanguageCode(localised, path, 0);
        mpArchive = resources->getResource(&rArchive::DTI, localised, sResource::OPTION_SYNC);
        if (mpArchive != nullptr && !mpArchive->isKindOf(&rArchive::DTI)) release();
    }
    ~cHeldArchive() { release(); }
    cHeldArchive(const cHeldArchive&) = delete;
    cHeldArchive& operator=(const cHeldArchive&) = delete;

private:
    void release() {
        if (mpArchive != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(mpArchive);
        mpArchive = nullptr;
    }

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

using nCreditRoll::isJapanese;
using nCreditRoll::setRoutine;
using nCreditRoll::CREDIT_BGM_TYPE;
using nCreditRoll::CREDIT_BGM;

// ---- uQKCreditFirstGUI ----

uQKCreditFirstGUI::uQKCreditFirstGUI() : uAppGUI(LAYOUT) {}

void uQKCreditFirstGUI::init() {
    nCreditRoll::cHeldArchive archive(ARCHIVE);
    uAppGUI::init();
    mpCredit = kxCast<cGUIInstAnimation>(findInstance("i_credit"));
    if (mpCredit != nullptr) {
        switchCard(SEQ_HIDDEN, false);
        setDrawView(1);
        setPriority(3000);
    }
}

void uQKCreditFirstGUI::move() {
    if (mpFrameHandler != nullptr) (this->*mpFrameHandler)();
    uAppGUI::move();
}

void uQKCreditFirstGUI::showCredit(s32 card) {
    if (card < 0 || card >= s32(CARD_NUM)) return;
    switchCard(CARD_SEQUENCES[card], true);
    mpFrameHandler = &uQKCreditFirstGUI::waitCard;
}

// Without the card instance there is nothing to wait for.
void uQKCreditFirstGUI::waitCard() {
    if (mpCredit != nullptr && !mpCredit->isFinished()) return;
    switchCard(SEQ_HIDDEN, false);
    mpFrameHandler = nullptr;
}

void uQKCreditFirstGUI::switchCard(u32 sequence, bool shown) {
    mCardSequence = sequence;
    mCardShown = shown;
    if (mpCredit == nullptr) return;
    setInstanceSequence(mpCredit, sequence);
    mpCredit->setVisible(shown);
}

// ---- uQKCreditSecondGUI ----

namespace {

constexpr f32 kCreditStretchSpeedTime = 30.0f;

// How long a staff page of `group` holds.
f32 creditPageHold(s32 group) {
    switch (group) {
    case 0:
    case 1:
    case 3:
    case 5: return 180.0f;
    case 2:
    case 4: return 150.0f;
    case 6: return 270.0f;
    default: return 30.0f;
    }
}

}  // namespace

uQKCreditSecondGUI::uQKCreditSecondGUI() : uAppGUI(LAYOUT) {}

void uQKCreditSecondGUI::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mScrollSpeed", KX_PROP_TYPE_F32, &mScrollSpeed));
    list.add(KxProperty::field(this, "mScrollSpeedUpdateTimer", KX_PROP_TYPE_F32, &mScrollSpeedUpdateTimer));
    list.add(KxProperty::field(this, "mScrollPosition", KX_PROP_TYPE_F32, &mScrollPosition));
    list.add(KxProperty::field(this, "mBgmPositionOld", KX_PROP_TYPE_U32, &mBgmPositionOld));
    list.add(KxProperty::field(this, "mAnimeTimer", KX_PROP_TYPE_F32, &mAnimeTimer));
    list.add(KxProperty::field(this, "スクロール開始タイマー", KX_PROP_TYPE_F32, &mStartTimer));
    uAppGUI::buildPropertyList(list);
}

// A layout without its parts leaves the unit as constructed.
void uQKCreditSecondGUI::init() {
    nCreditRoll::cHeldArchive archive(ARCHIVE);
    uAppGUI::init();
    bool bound = false;
    if (isJapanese()) {
        mpLayer = kxCast<cGUIInstNull>(findInstance("Null0"));
        bound = mpLayer != nullptr;
    } else {
        mpLayer = kxCast<cGUIInstNull>(findInstance("Null"));
        mpStaff = kxCast<cGUIInstAnimation>(findInstance("i_staff"));
        mpPageTexture = kxCast<cGUIObjTexture>(mpStaff != nullptr ? findChild(mpStaff, "text00") : nullptr);
        bound = mpLayer != nullptr && mpPageTexture != nullptr;
        if (bound) switchStaff(SEQ_STAFF_HIDDEN);
    }
    if (bound) {
        mRno = 0;
        mScrollSpeed = 1.0f;
        mScrollSpeedUpdateTimer = 0.0f;
        setShown(false);
        setDrawView(0x100);
        mScrollPosition = 0.0f;
        mBgmPositionOld = 0;
        mAnimeTimer = 0.0f;
        mPageGroup = 0;
        mPageIndex = 0;
        setPriority(200000);
    }
}

s32 uQKCreditSecondGUI::pageTexture(s32 group, s32 index) {
    if (group < 0 || group >= GROUP_NUM || index < 0 || index >= PAGES_PER_GROUP) return -1;
    return PAGE_TEXTURES[group][index];
}

void uQKCreditSecondGUI::setInstanceSequence(cGUIInstance* instance, u32 sequenceId) {
    if (instance == nullptr) return;
    uAppGUI::setInstanceSequence(instance, sequenceId);
    const s32 texture = pageTexture(mPageGroup, mPageIndex);
    if (texture >= 0 && mpPageTexture != nullptr) mpPageTexture->setTexture(u32(texture));
}

void uQKCreditSecondGUI::runRoutine(u32 routine, u32 subStep) { setRoutine(*this, routine, subStep); }

void uQKCreditSecondGUI::showAtStart() {
    setLayerX(0.0f);
    setShown(true);
    mScrollPosition = 0.0f;
    runRoutine(1, STEP_AT_START);
}

void uQKCreditSecondGUI::startScroll() {
    mScrollSpeed = -1.0f;
    mScrollSpeedUpdateTimer = 0.0f;
    sAppSound* sound = sAppSound::getInstance();
    mBgmPositionOld = sound != nullptr ? u32(sound->getBgmPositionQK(CREDIT_BGM_TYPE, CREDIT_BGM)) : 0;
    setShown(true);
    runRoutine(1, isJapanese() ? STEP_SCROLL_START : STEP_PAGES_START);
}

void uQKCreditSecondGUI::finish() {
    mAnimeTimer = 0.0f;
    if (mpLayer != nullptr) mpLayer->setColorControl(0);
    runRoutine(1, isJapanese() ? STEP_FADE_OUT : STEP_PAGES_END);
}

void uQKCreditSecondGUI::setPaused(bool paused) {
    if (paused == mPaused) return;
    mPaused = paused;
    if (paused) {
        mSavedRoutineWord = mRno;
        mRno = 0;
    } else {
        mRno = mSavedRoutineWord;
    }
}

void uQKCreditSecondGUI::move() {
    uAppGUI::move();
    if (!isRno1()) return;
    // The language is read each frame: a change switches the step kind.
    if (isJapanese()) stepScroll();
    else stepPages();
}

bool uQKCreditSecondGUI::wait(f32& timer, f32 limit) {
    timer += mDeltaTime;
    if (!(timer > limit)) return false;
    timer = 0.0f;
    return true;
}

void uQKCreditSecondGUI::setLayerX(f32 x) {
    mLayerX = x;
    if (mpLayer != nullptr) mpLayer->setPosX(x);
}

void uQKCreditSecondGUI::fadeLayer(f32 alpha) {
    mLayerAlpha = alpha;
    if (mpLayer != nullptr) mpLayer->setColorScale(KxVector4{1.0f, 1.0f, 1.0f, alpha});
}

// The stretch's speed is taken every 30 units of time; until the first,
// the speed before it holds (a negative one stands still).
bool uQKCreditSecondGUI::stretch(f32 speed, f32 stop) {
    mScrollSpeedUpdateTimer += mDeltaTime;
    f32 moveSpeed = mScrollSpeed > 0.0f ? mScrollSpeed : 0.0f;
    if (mScrollSpeedUpdateTimer >= kCreditStretchSpeedTime) {
        mScrollSpeed = speed;
        mScrollSpeedUpdateTimer = 0.0f;
        moveSpeed = speed;
    }
    mScrollPosition += mDeltaTime * moveSpeed;
    setLayerX(f32(s32(mScrollPosition)));
    if (mLayerX < stop) return false;
    setLayerX(stop);
    mAnimeTimer = 0.0f;
    return true;
}

void uQKCreditSecondGUI::stepScroll() {
    const u32 step = getSubStep();
    switch (step) {
    case 0: break;
    case 2:
        if (wait(mStartTimer, 10.0f)) runRoutine(1, 3);
        break;
    case 3:
        if (!stretch(5.48f, 34770.0f)) break;
        mScrollSpeed = 0.535f;
        runRoutine(1, 4);
        break;
    case 4:
        if (!stretch(0.535f, 34915.0f)) break;
        mScrollSpeed = 4.535f;
        runRoutine(1, 5);
        break;
    case 5:
        if (wait(mStartTimer, 274.0f)) runRoutine(1, 6);
        break;
    case 6:
        if (stretch(4.535f, 38575.0f)) runRoutine(1, 7);
        break;
    case 7:
        mAnimeTimer += mDeltaTime;
        if (mAnimeTimer < 330.0f) break;
        mAnimeTimer = 0.0f;
        if (mpLayer != nullptr) mpLayer->setColorControl(0);
        runRoutine(1, STEP_FADE_OUT);
        break;
    case STEP_FADE_OUT:
        fadeLayer((20.0f - mAnimeTimer) * 0.05f);
        mAnimeTimer += mDeltaTime;
        if (mAnimeTimer < 20.0f) break;
        setShown(false);
        endRoutine();
        break;
    default: endRoutine(); break;
    }
}

void uQKCreditSecondGUI::switchStaff(u32 sequence) {
    mStaffSequence = sequence;
    setInstanceSequence(mpStaff, sequence);
}

// Past the group's last page the series goes on with the next group.
void uQKCreditSecondGUI::advancePage() {
    ++mPageIndex;
    if (mPageIndex >= PAGES_PER_GROUP || mPageGroup >= GROUP_NUM || pageTexture(mPageGroup, mPageIndex) < 0) {
        if (mPageGroup <= 5) ++mPageGroup;
        mPageIndex = 0;
    }
}

void uQKCreditSecondGUI::stepPages() {
    const u32 step = getSubStep();
    switch (step) {
    case 0: break;
    case STEP_PAGES_START:
        if (wait(mStartTimer, 400.0f)) {
            switchStaff(SEQ_STAFF_IN);
            runRoutine(1, 10);
        }
        break;
    case 10:
        if (wait(mStartTimer, 10.0f)) {
            switchStaff(SEQ_STAFF_HOLD);
            runRoutine(1, 11);
        }
        break;
    case 11:
        mStartTimer += mDeltaTime;
        if (mStartTimer < creditPageHold(mPageGroup)) break;
        mStartTimer = 0.0f;
        switchStaff(SEQ_STAFF_OUT);
        runRoutine(1, 12);
        break;
    case 12:
        if (wait(mStartTimer, 10.0f)) runRoutine(1, 13);
        break;
    case 13: {
        // The single page of group 6 ends the series without a gap.
        const bool last = mPageGroup == 6;
        const f32 gap = mPageGroup == 5 && mPageIndex >= 6 ? 840.0f : 20.0f;
        if (!last && !wait(mStartTimer, gap)) break;
        mStartTimer = 0.0f;
        advancePage();
        switchStaff(SEQ_STAFF_IN);
        runRoutine(1, last ? u32(STEP_PAGES_END) : 10u);
        break;
    }
    case STEP_PAGES_END:
        setShown(false);
        endRoutine();
        break;
    default: endRoutine(); break;
    }
}

// ---- The VX set's parts and the shared background ----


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

// The background's layout comes in the second part's archive; it may set up
// after the second part has let the archive go, so it holds it too.
void uCreditSecondBgGUI::init() {
    nCreditRoll::cHeldArchive archive(uCreditSecondGUI::ARCHIVE);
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
