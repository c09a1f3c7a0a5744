#include "game/gui/investigation/uThumbnailGUI.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/investigation/CourtRecordTables.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/story/uMoviecutGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/screen/sAppEffect.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjTexture.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uThumbnailGUIImpl, uAppGUI, 0);
KX_DEFINE_CLASS(uThumbnailGUI, uAppGUI, 0);


namespace {

constexpr u32 kThumbnailMovieGUI = 6;
constexpr u32 kThumbnailDetailStatusBit = 5;
constexpr u32 kThumbnailUpperMask = 0x07u;
constexpr u32 kThumbnailLowerMask = 0x18u;

bool thumbnailDetailViewUp() { return nSubPanel::statusBit(kThumbnailDetailStatusBit); }

bool thumbnailMovieCutShowing() {
    sAppGUI* gui = sAppGUI::getInstance();
    const auto* movie = kxCast<uMoviecutGUI>(gui != nullptr ? gui->peekGUI(kThumbnailMovieGUI) : nullptr);
    return movie != nullptr && movie->isShowing();
}

// Whether the set's tables have a row for the id; the collection level
// and the launcher's idle states have none.
bool thumbnailEntryExists(s32 tab, s32 id) {
    if (id < 0) return false;
    const u32 at = u32(id);
    switch (sLauncher::currentEpisodeSet()) {
    case sLauncher::EPISODE_QK:
        return tab == 0 ? nCourtRecordTable::evidenceQK(at) != nullptr : tab == 1 && nCourtRecordTable::profileQK(at) != nullptr;
    case sLauncher::EPISODE_VX:
        return tab == 0 ? nCourtRecordTable::evidenceVX(at) != nullptr : tab == 1 && nCourtRecordTable::profileVX(at) != nullptr;
    default: return false;
    }
}

s32 readWord(const u8* record, u32 n) {
    s32 value = 0;
    std::memcpy(&value, record + n * 4, 4);
    return value;
}

}  // namespace

// ---- One slot ----

const uThumbnailGUIImpl::cSlotLook& uThumbnailGUIImpl::lookOf(s32 slot) {
    static constexpr cSlotLook kLooks[SLOT_NUM] = {{6, 1000010, 1000009, 1000011},
                                                    {14, 1000007, 1000006, 1000008},
                                                    {13, 1000051, 1000050, 1000052},
                                                    {12, 1000048, 1000047, 1000049},
                                                    {11, 1000045, 1000044, 1000046}};
    return kLooks[slot >= 0 && slot < s32(SLOT_NUM) ? slot : 0];
}

uThumbnailGUIImpl::uThumbnailGUIImpl() : uAppGUI(nullptr) {}

uThumbnailGUIImpl::~uThumbnailGUIImpl() { mOwner.set(nullptr); }

// A slot shown in the frame its owner opened has loaded its layout already
// and keeps it, shown.
void uThumbnailGUIImpl::init() {
    const bool shownEarly = mRno != STATE_HIDDEN;
    if (!shownEarly) uAppGUI::init();
    setDrawView(1);
    setPriority(PRIORITY);
    setPlay(true);
    if (!shownEarly) setVisible(false);
}

void uThumbnailGUIImpl::setVisible(bool on) {
    setMove(on);
    setDraw(on);
    setShown(on);
}

void uThumbnailGUIImpl::playSequence(u32 sequence) {
    if (mpPicture != nullptr) mpPicture->setSequenceId(sequence);
    if (mpImage != nullptr) mpImage->setTexture(mEntry);
}

void uThumbnailGUIImpl::show(s32 tab, s32 id, s32 slot, bool immediate, bool mark, bool fadeEntry) {
    loadLayout(LAYOUT);
    mpGroup = kxCast<cGUIInstNull>(findInstance("Null"));
    mpPicture = mpGroup != nullptr ? kxCast<cGUIInstAnimation>(findInstance("i_evidence")) : nullptr;
    mpImage = mpPicture != nullptr ? kxCast<cGUIObjTexture>(findChild(mpPicture, "pg_image")) : nullptr;
    // A layout without its parts cannot show anything: the slot goes hidden
    // rather than wait on a sequence it does not have.
    if (mpImage == nullptr) {
        releaseLayout();
        setVisible(false);
        mRno = STATE_HIDDEN;
        return;
    }
    mpGroup->setColorControl(COLOR_PLAIN);
    mTab = tab;
    mId = id;
    mSlot = slot >= 0 && slot < s32(SLOT_NUM) ? slot : 0;
    setScreenLayer(mSlot < 3 ? 0 : 1);
    setPriority(PRIORITY);
    const cSlotLook& look = lookOf(mSlot);
    mEntry = fadeEntry ? FADE_ENTRY : look.mEntry;
    sResource* manager = sResource::getInstance();
    const char* path = uCourtRecordGUI::getEntryPicture(tab, id);
    cResource* texture = manager != nullptr && path[0] != '\0' ? manager->getResource(&rTexture::DTI, path, sResource::OPTION_SYNC) : nullptr;
    uCourtRecordGUI::putTexture(mpImage, mEntry, texture);
    if (texture != nullptr) manager->release(texture);
    playSequence(immediate ? look.mShown : look.mAppearing);
    mRno = immediate ? STATE_SHOWN : STATE_APPEARING;
    mpGroup->setColorControl(mark ? COLOR_MARKED : COLOR_NORMAL);
    mpGroup->setDepthState(3);
    mpPicture->setColorControl(COLOR_PICTURE);
    setVisible(true);
}

void uThumbnailGUIImpl::putPlaceholder() {
    if (mpImage != nullptr) uCourtRecordGUI::putPicture(mpImage, mEntry, PLACEHOLDER);
}

void uThumbnailGUIImpl::releaseLayout() {
    mpGroup = nullptr;
    mpPicture = nullptr;
    mpImage = nullptr;
    setResource(nullptr);
}

void uThumbnailGUIImpl::hide(bool immediate) {
    if (mRno == STATE_HIDDEN || mRno == STATE_DISAPPEARING) return;
    if (immediate) return hideNow();
    playSequence(lookOf(mSlot).mDisappearing);
    mRno = STATE_DISAPPEARING;
}

void uThumbnailGUIImpl::hideNow() {
    setVisible(false);
    putPlaceholder();
    releaseLayout();
    mRno = STATE_HIDDEN;
}

void uThumbnailGUIImpl::startFade(s32 kind, f32 duration) {
    if (mpGroup == nullptr) return;
    mRno = STATE_FADING;
    mFadeKind = kind;
    f32 from = 1.0f, to = 0.0f;
    switch (kind) {
    case FADE_IN: from = 0.0f, to = 1.0f; break;
    case FADE_HOLD:
        to = 1.0f;
        mSavedColorControl = s32(mpGroup->getColorControl());
        mpGroup->setColorControl(COLOR_NORMAL);
        break;
    case FADE_OUT_MARKED: mpGroup->setColorControl(COLOR_MARKED); break;
    default: break;
    }
    mFade.start(0, from, to, duration);
}

// Duration 0 ends in its first step, at its end value.
void uThumbnailGUIImpl::stepFade() {
    mFade.advance(mDeltaTime);
    if (mpGroup != nullptr) {
        KxVector4 colour = mpGroup->getColorScale();
        colour.w = mFade.getValue();
        mpGroup->setColorScale(colour);
    }
    if (mFade.mTime < mFade.mDuration) return;
    switch (mFadeKind) {
    case FADE_OUT:
    case FADE_OUT_MARKED: hide(true); break;
    case FADE_HOLD:
        if (mpGroup != nullptr) mpGroup->setColorControl(u32(mSavedColorControl));
        mRno = STATE_SHOWN;
        break;
    default: mRno = STATE_SHOWN; break;
    }
}

void uThumbnailGUIImpl::move() {
    uAppGUI::move();
    const bool finished = mpPicture != nullptr && mpPicture->isFinished();
    switch (mRno) {
    case STATE_APPEARING:
        if (finished) {
            playSequence(lookOf(mSlot).mShown);
            mRno = STATE_SHOWN;
        }
        break;
    case STATE_DISAPPEARING:
        if (finished) hideNow();
        break;
    case STATE_FADING: stepFade(); break;
    default: break;
    }
}

void uThumbnailGUIImpl::draw(cDraw& draw) {
    const auto* owner = kxCast<uThumbnailGUI>(mOwner.get());
    if ((owner != nullptr && !owner->isDrawing()) || thumbnailDetailViewUp()) return;
    const sAppEffect* effects = sAppEffect::getInstance();
    const KxVector3 offset = effects != nullptr ? effects->getQuakeOffset(0) * f32(effects->mGuiQuakeScale) : KxVector3{};
    mPos = mPos + offset;
    // The group draws its colour scale only under ColorControl 0, and a fade
    // keeps the slot's mark (2 or 3) in that field: a fading slot draws
    // under 0 so that its alpha shows, and gets its mark back afterwards.
    const bool fading = mRno == STATE_FADING && mpGroup != nullptr;
    const u32 control = fading ? mpGroup->getColorControl() : 0;
    if (fading) mpGroup->setColorControl(COLOR_PLAIN);
    uAppGUI::draw(draw);
    if (fading) mpGroup->setColorControl(control);
    mPos = mPos - offset;
}

void uThumbnailGUIImpl::requestDelete() {
    putPlaceholder();
    uAppGUI::requestDelete();
}

bool uThumbnailGUIImpl::isMarked() const { return mpGroup != nullptr && mpGroup->getColorControl() == COLOR_MARKED; }

void uThumbnailGUIImpl::store(u8* record) const {
    const bool active = getMove() && mpGroup != nullptr;
    const s32 words[5] = {s32(mRno), mTab, mSlot, mId, active ? s32(mpGroup->getColorControl()) : s32(COLOR_NORMAL)};
    std::memcpy(record, words, sizeof words);
}

void uThumbnailGUIImpl::restore(const u8* record) {
    const s32 state = readWord(record, 0), tab = readWord(record, 1), slot = readWord(record, 2), id = readWord(record, 3);
    const s32 colour = readWord(record, 4);
    const bool showable = (state == STATE_APPEARING || state == STATE_SHOWN) && slot >= 0 && slot < s32(SLOT_NUM);
    if (showable && thumbnailEntryExists(tab, id)) {
        show(tab, id, slot, true, false, false);
        if (mpGroup != nullptr && mRno == STATE_SHOWN) {
            setVisible(true);
            mpGroup->setColorControl(colour >= 0 && colour <= 3 ? u32(colour) : COLOR_NORMAL);
            return;
        }
    }
    if (mRno != STATE_HIDDEN) {
        putPlaceholder();
        releaseLayout();
    }
    setVisible(false);
    mRno = STATE_HIDDEN;
}

// ---- The owner ----

uThumbnailGUI::uThumbnailGUI() : uAppGUI(nullptr) {
    for (cUnitRef& slot : mSlots) slot.set(createChild());
    mpFadeThumbnail.set(createChild());
}

uThumbnailGUI::~uThumbnailGUI() { deleteChildren(); }

uThumbnailGUIImpl* uThumbnailGUI::createChild() {
    auto* child = kxNew<uThumbnailGUIImpl>();
    if (child == nullptr) return nullptr;
    child->setOwner(this);
    if (sAppUnit* units = sAppUnit::getInstance()) units->addUnit(sAppUnit::LINE_GUI, child, nullptr);
    return child;
}

// Children the unit manager holds are asked to go; the others are ours.
void uThumbnailGUI::deleteChildren() {
    auto drop = [](cUnitRef& ref) {
        cUnit* child = ref.get();
        ref.set(nullptr);
        if (child == nullptr) return;
        if (child->getMoveLine() != cUnit::MOVE_LINE_NONE && sAppUnit::getInstance() != nullptr) child->requestDelete();
        else kxDelete(child);
    };
    for (cUnitRef& slot : mSlots) drop(slot);
    drop(mpFadeThumbnail);
}

void uThumbnailGUI::requestDelete() {
    deleteChildren();
    uAppGUI::requestDelete();
}

void uThumbnailGUI::buildPropertyList(KxPropertyList& list) {
    static constexpr const char* kNames[SLOT_NUM] = {"サムネイル(上画面左上)", "サムネイル(上画面右上)", "サムネイル(上画面左中央)",
                                                    "サムネイル(下画面左上)", "サムネイル(下画面右上)"};
    for (u32 n = 0; n < SLOT_NUM; ++n)
        list.add(KxProperty::field(this, kNames[n], KX_PROP_TYPE_CLASSREF, mSlots[n].targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mpFadeThumbnail", KX_PROP_TYPE_CLASSREF, mpFadeThumbnail.targetSlot(), KX_PROP_REFERENCE));
    uAppGUI::buildPropertyList(list);
}

void uThumbnailGUI::initDisplayState(u8* state) {
    const u32 words[3] = {0, 3, 5};
    std::memset(state, 0, DISPLAY_BYTES);
    for (u32 i = 0; i < DISPLAY_RECORDS; ++i) std::memcpy(state + i * SLOT_RECORD_BYTES, words, sizeof words);
}

uThumbnailGUIImpl* uThumbnailGUI::getSlot(s32 slot) const {
    return slot >= 0 && slot < s32(SLOT_NUM) ? kxCast<uThumbnailGUIImpl>(mSlots[slot].get()) : nullptr;
}

uThumbnailGUIImpl* uThumbnailGUI::getFadeSlot() const { return kxCast<uThumbnailGUIImpl>(mpFadeThumbnail.get()); }

bool uThumbnailGUI::isDrawing() const { return mDrawing && !thumbnailMovieCutShowing(); }

void uThumbnailGUI::show(s32 tab, s32 id, s32 slot, bool immediate, bool mark) {
    uThumbnailGUIImpl* child = getSlot(slot);
    if (child == nullptr) return;
    child->show(tab, id, slot, immediate, mark, false);
    if (!immediate) nInvestigation::playSe(0, SE_SHOW, nullptr);
}

// Without both lower children the lower pair is left alone and the call
// ends there; the upper slots it hid stay hidden.
void uThumbnailGUI::setHidden(bool immediate, s32 which) {
    const u32 bits = u32(which);
    if ((bits & 0x80000000u) != 0) {
        for (s32 n = 0; n < 3; ++n)
            if (uThumbnailGUIImpl* child = getSlot(n)) child->hide(immediate);
    }
    if ((bits & 0x40000000u) != 0) {
        uThumbnailGUIImpl* left = getSlot(3);
        uThumbnailGUIImpl* right = getSlot(4);
        if (left == nullptr || right == nullptr) return;
        left->hide(immediate);
        right->hide(immediate);
    }
    if ((bits & 0xC0000000u) == 0) {
        uThumbnailGUIImpl* child = getSlot(which);
        if (child == nullptr) return;
        child->hide(immediate);
    }
    if (!immediate) nInvestigation::playSe(0, SE_HIDE, nullptr);
}

u32 uThumbnailGUI::testMask(s32 which) {
    if ((u32(which) & 0xC0000000u) != 0) return kThumbnailUpperMask | kThumbnailLowerMask;
    return which >= 0 && which < s32(SLOT_NUM) ? 1u << which : 0u;
}

bool uThumbnailGUI::anyInState(s32 which, bool (*match)(u32 state)) const {
    const u32 mask = testMask(which);
    for (s32 n = 0; n < s32(SLOT_NUM); ++n) {
        const uThumbnailGUIImpl* child = (mask >> n & 1u) != 0 ? getSlot(n) : nullptr;
        if (child != nullptr && match(child->getState())) return true;
    }
    return false;
}

bool uThumbnailGUI::isBusy(s32 which) const {
    return anyInState(which, [](u32 state) {
        return state == uThumbnailGUIImpl::STATE_APPEARING || state == uThumbnailGUIImpl::STATE_DISAPPEARING ||
               state == uThumbnailGUIImpl::STATE_FADING;
    });
}

bool uThumbnailGUI::isFading(s32 which) const {
    return anyInState(which, [](u32 state) {
        return state == uThumbnailGUIImpl::STATE_APPEARING || state == uThumbnailGUIImpl::STATE_SHOWN;
    });
}

// The old picture fades out on the spare while the slot already shows the
// new one.
void uThumbnailGUI::crossFade(s32 tab, s32 id, s32 slot, f32 duration) {
    uThumbnailGUIImpl* child = getSlot(slot);
    if (child == nullptr || child->getState() != uThumbnailGUIImpl::STATE_SHOWN) return;
    const bool marked = child->isMarked();
    if (uThumbnailGUIImpl* spare = getFadeSlot()) {
        spare->show(child->mTab, child->mId, slot, true, marked, true);
        spare->startFade(uThumbnailGUIImpl::FADE_OUT_MARKED, duration);
    }
    child->show(tab, id, slot, true, marked, false);
    child->startFade(uThumbnailGUIImpl::FADE_HOLD, duration);
}

void uThumbnailGUI::storeFirst(u8* records, u32 count) const {
    for (u32 n = 0; n < count; ++n) {
        if (const uThumbnailGUIImpl* child = getSlot(s32(n))) child->store(records + n * SLOT_RECORD_BYTES);
    }
}

void uThumbnailGUI::restoreFirst(const u8* records, u32 count) {
    for (u32 n = 0; n < count; ++n) {
        if (uThumbnailGUIImpl* child = getSlot(s32(n))) child->restore(records + n * SLOT_RECORD_BYTES);
    }
}
