#include "game/gui/front/uCreditGUIs.h"

#include "app/resource/rArchive.h"
#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sLauncher.h"
#include "game/resource/sAppResource.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstAnimation.h"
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

namespace {

constexpr s32 CREDIT_BGM_TYPE = 4;
constexpr s32 CREDIT_BGM = 17;

bool isJapanese() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

void setRoutine(cUnit& unit, u32 routine, u32 subStep) { unit.mRno = routine | subStep << 8; }

// The credit layouts come with an archive of their pictures when archives
// are on; it is held while the layout loads (null otherwise).
rArchive* holdCreditArchive(const char* path) {
    const sAppResource* archives = sAppResource::getInstance();
    const sGUI* gui = sGUI::getInstance();
    sResource* resources = sResource::getInstance();
    if (archives == nullptr || !archives->isArchiveEnabled() || gui == nullptr || resources == nullptr) return nullptr;
    char localised[sGUI::PATH_SIZE] = {};
    gui->replaceLanguageCode(localised, path, 0);
    cResource* resource = resources->getResource(&rArchive::DTI, localised, sResource::OPTION_SYNC);
    if (resource != nullptr && !resource->isKindOf(&rArchive::DTI)) {
        resources->release(resource);
        return nullptr;
    }
    return static_cast<rArchive*>(resource);
}

void releaseCreditArchive(rArchive* archive) {
    if (archive != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(archive);
}

}  // namespace

void cCreditFirstPages::playPage(s32 page) {
    if (page < 0 || static_cast<u32>(page) >= mCount) return;
    mPage = page;
    mSequence = mpSequences[page];
    mPageVisible = true;
    mPlayLeft = mWorkFrames;
}

void uCreditFirstGUI::move() {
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
    setRoutine(unit, 1, isJapanese() ? SUB_STEP_JAPANESE : otherSubStep);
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

// Its start value is the VX stream state of BGM (4, 17), taken only while
// the VX set runs.
void uCreditSecondGUI::start() {
    sAppSound* sound = sAppSound::getInstance();
    const bool vx = sLauncher::currentEpisodeSet() == sLauncher::EPISODE_VX;
    mPart.start(*this, SUB_STEP_OTHER, sound != nullptr && vx ? sound->getStreamStateVX(CREDIT_BGM_TYPE, CREDIT_BGM) : 0);
}

void uCreditSecondGUI::move() {
    uAppGUI::move();
    mPart.step(*this);
}

void uCreditSecondBgGUI::reset() {
    mInstanceX = 0.0f;
    setShown(true);
    setRoutine(*this, 1, 1);
}

void uCreditSecondBgGUI::start() {
    setShown(true);
    mScroll = 0.0f;
    setRoutine(*this, 1, 2);
}

void uCreditSecondBgGUI::move() {
    uAppGUI::move();
    if (!isRno1() || (mRno >> 8 & 0xFFu) != 2) return;
    mScroll += mScrollSpeed;
    if (mScroll >= mScrollEnd) setRoutine(*this, 2, 0);
}

// ---- uQKCreditFirstGUI ----

uQKCreditFirstGUI::uQKCreditFirstGUI() : uAppGUI(LAYOUT) {}

void uQKCreditFirstGUI::init() {
    rArchive* archive = holdCreditArchive(ARCHIVE);
    uAppGUI::init();
    mpCredit = kxCast<cGUIInstAnimation>(findInstance("i_credit"));
    if (mpCredit != nullptr) {
        switchCard(SEQ_HIDDEN, false);
        setDrawView(1);
        setPriority(3000);
    }
    releaseCreditArchive(archive);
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
    rArchive* archive = holdCreditArchive(ARCHIVE);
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
    releaseCreditArchive(archive);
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
