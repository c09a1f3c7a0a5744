#include "game/gui/pairreasoning/uSpotLightGUI.h"

#include <cmath>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "game/app/sLauncher.h"
#include "game/scenario/sScenario.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(uSpotLightGUI, uAppGUI, 0);

const uSpotLightGUI::Form uSpotLightGUI::FORMS[LIGHT_FORM_LAST + 1] = {
    {SEQUENCE_OFF, SEQUENCE_OFF, SEQUENCE_OFF}, {SEQUENCE_PLAIN, SEQUENCE_PLAIN, SEQUENCE_PLAIN},
    {1000003, 1000002, 1000004},                {1000019, 1000018, 1000020},
    {1000015, 1000014, 1000016},                {1000007, 1000006, 1000008},
};

namespace {

constexpr f32 kSpotLightFadeFrames = 15.0f;
constexpr f32 kSpotLightShrinkGrow = 0.4f;
constexpr f32 kSpotLightShrinkFrames = 70.0f;
constexpr s32 kSpotLightShrinkKind = 2;
constexpr u32 kSpotLightBillboardFacing = 1, kSpotLightBillboardUpright = 2;

bool spotLightFinite(const f32* values, u32 count) {
    for (u32 i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

}  // namespace

uSpotLightGUI::uSpotLightGUI() : uAppGUI(LAYOUT) { resetMoves(); }

void uSpotLightGUI::init() {
    reload(true);
    cGUIInstance* light = findInstance("i_light");
    cGUIInstance* null = findInstance("Null");
    if (light == nullptr || !light->isKindOf(&cGUIInstAnimation::DTI) || null == nullptr ||
        !null->isKindOf(&cGUIInstNull::DTI))
        return;
    mpLight = static_cast<cGUIInstAnimation*>(light);
    mpNull = static_cast<cGUIInstNull*>(null);
    playLight(SEQUENCE_OFF);
    cUnit::setShown(false);
    mLightState = LIGHT_HIDDEN;
    mpLight->setBillboard(kSpotLightBillboardUpright);
    setManual3DPriority(true);
    setPriority(~0u);
    setDrawView(DRAW_VIEW_STAGE);
    mAlphaFull = mAlphaSpeed = mAlpha = 1.0f;
    applyAlpha();
}

// ---- Light parts ----

void uSpotLightGUI::playLight(u32 sequence) {
    if (mpLight != nullptr) setInstanceSequence(mpLight, sequence);
}

void uSpotLightGUI::applyAlpha() {
    if (mpLight != nullptr) mpLight->setColorScale(KxVector4{1.0f, 1.0f, 1.0f, mAlpha});
}

KxVector3 uSpotLightGUI::getLightPosition() const {
    if (mpLight == nullptr) return mPosMove.mEnd;
    return KxVector3{mpLight->getPosX(), mpLight->getPosY(), mpLight->getPosZ()};
}

KxVector3 uSpotLightGUI::getLightScale() const {
    if (mpLight == nullptr) return mSclMove.mEnd;
    return KxVector3{mpLight->getSclX(), mpLight->getSclY(), 1.0f};
}

void uSpotLightGUI::setLightPosition(const KxVector3& position) {
    if (mpLight == nullptr) return;
    mpLight->setPosX(position.x);
    mpLight->setPosY(position.y);
    mpLight->setPosZ(position.z);
}

void uSpotLightGUI::setLightScale(f32 sx, f32 sy) {
    if (mpLight == nullptr) return;
    mpLight->setSclX(sx);
    mpLight->setSclY(sy);
}

void uSpotLightGUI::resetMoves() {
    mPosMove.mStart = mPosMove.mEnd = KxVector3{0.0f, 0.0f, 0.0f};
    mSclMove.mStart = mSclMove.mEnd = KxVector3{1.0f, 1.0f, 1.0f};
    mPosMove.mTime = mPosMove.mDuration = mSclMove.mTime = mSclMove.mDuration = 0.0f;
}

// ---- Per-frame step ----

void uSpotLightGUI::move() {
    runLightRoutine();
    stepMove(mPosMove, true);
    stepMove(mSclMove, false);
    uAppGUI::move();
}

void uSpotLightGUI::stepMove(cInterpolator<KxVector3>& motion, bool position) {
    motion.mTime = std::fmin(motion.mTime + mDeltaTime, motion.mDuration);
    if (motion.mDuration == 0.0f) return;
    const KxVector3 value = motion.getValue();
    if (position) setLightPosition(value);
    else setLightScale(value.x, value.y);
}

void uSpotLightGUI::runLightRoutine() {
    switch (mLightRoutine) {
        case ROUTINE_WAIT:
            if (mpLight != nullptr && !mpLight->isFinished()) return;
            rest();
            mLightRoutine = ROUTINE_NONE;
            return;
        case ROUTINE_FADE_IN:
            mAlpha += mAlphaSpeed * mDeltaTime;
            if (mAlpha >= mAlphaFull) {
                mAlpha = mAlphaFull;
                mLightRoutine = ROUTINE_NONE;
            }
            applyAlpha();
            return;
        case ROUTINE_FADE_OUT:
            mAlpha -= mAlphaSpeed * mDeltaTime;
            if (mAlpha <= 0.0f) {
                mAlpha = 0.0f;
                rest();
                mLightRoutine = ROUTINE_NONE;
            }
            applyAlpha();
            return;
        default: return;
    }
}

void uSpotLightGUI::rest() {
    if (mLightState < LIGHT_PLAIN || mLightState > LIGHT_FORM_LAST) {
        playLight(SEQUENCE_OFF);
        cUnit::setShown(false);
        return;
    }
    playLight(FORMS[mLightState].mRest);
    cUnit::setShown(true);
}

void uSpotLightGUI::draw(cDraw& draw) {
    draw.setBasePriority(getPriority());
    uAppGUI::draw(draw);
}

// ---- Steps of the modes and fades ----

void uSpotLightGUI::appear(s32 form) {
    mAlpha = mAlphaFull;
    applyAlpha();
    resetMoves();
    playLight(FORMS[form].mEnter);
    cUnit::setShown(true);
    mLightRoutine = ROUTINE_WAIT;
    mLightState = form;
}

void uSpotLightGUI::turnPlain(s32 form) {
    mAlpha = mAlphaFull;
    applyAlpha();
    playLight(FORMS[form].mPlain);
    cUnit::setShown(true);
    mLightRoutine = ROUTINE_WAIT;
    mLightState = LIGHT_PLAIN;
    if (form != LIGHT_FORM_LAST) return;
    // After a lost trial the light stays on the whole screen.
    const s32 set = sLauncher::currentEpisodeSet();
    const sScenario* scenario = sScenario::getCurrent();
    if ((set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK) && scenario != nullptr && scenario->getLife() <= 0)
        setDrawView(DRAW_VIEW_SCREEN);
}

void uSpotLightGUI::fadeForm(s32 form) {
    mAlpha = mAlphaFull;
    applyAlpha();
    playLight(FORMS[form].mRest);
    cUnit::setShown(true);
    mLightRoutine = ROUTINE_FADE_OUT;
    mLightState = LIGHT_HIDDEN;
}

void uSpotLightGUI::prepareFade() {
    mAlpha = mAlphaFull;
    mAlphaSpeed = mAlphaFull / kSpotLightFadeFrames;
    applyAlpha();
}

void uSpotLightGUI::shrink() {
    const KxVector3 scale = getLightScale();
    setScaleTo(scale.x + kSpotLightShrinkGrow, scale.y + kSpotLightShrinkGrow, kSpotLightShrinkFrames, kSpotLightShrinkKind);
}

void uSpotLightGUI::plainByState(s32 last) {
    if (mLightState >= LIGHT_FORM_FIRST && mLightState <= last) turnPlain(mLightState);
}

void uSpotLightGUI::fadeByState(s32 last) {
    if (mLightState >= LIGHT_FORM_FIRST && mLightState <= last) fadeForm(mLightState);
}

// ---- Modes ----

void uSpotLightGUI::setMode(s32 mode) {
    const s32 set = sLauncher::currentEpisodeSet();
    if (set == sLauncher::EPISODE_VX) setModeVX(mode);
    else if (set == sLauncher::EPISODE_QK) setModeQK(mode);
}

void uSpotLightGUI::setModeVX(s32 mode) {
    if (mode >= 0 && mode <= 7) {
        const s32 form = LIGHT_FORM_FIRST + mode / 2;
        mode % 2 == 0 ? appear(form) : turnPlain(form);
        return;
    }
    switch (mode) {
        case 8:
            prepareFade();
            fadeByState(4);
            shrink();
            return;
        case 9:
            prepareFade();
            fadeForm(LIGHT_FORM_LAST);
            shrink();
            return;
        case 10: plainByState(LIGHT_FORM_LAST); return;
        case 11:
            prepareFade();
            fadeByState(LIGHT_FORM_LAST);
            shrink();
            return;
        default: return;
    }
}

void uSpotLightGUI::setModeQK(s32 mode) {
    // Modes 0-11 come in threes per form: two that appear, one that turns plain.
    if (mode >= 0 && mode <= 11) {
        const s32 form = LIGHT_FORM_FIRST + mode / 3;
        mode % 3 == 2 ? turnPlain(form) : appear(form);
    } else if (mode == 12) {
        prepareFade();
        fadeByState(4);
        shrink();
    } else if (mode == 13) {
        prepareFade();
        fadeForm(LIGHT_FORM_LAST);
        shrink();
    } else if (mode == 14) {
        plainByState(LIGHT_FORM_LAST);
    } else if (mode == 15) {
        prepareFade();
        fadeByState(LIGHT_FORM_LAST);
        shrink();
    }
    if (mpLight == nullptr) return;
    if (mode == 1 || mode == 4 || mode == 7 || mode == 10) mpLight->setBillboard(kSpotLightBillboardFacing);
    else if (!(mode == 2 || mode == 5 || mode == 8 || (mode >= 11 && mode <= 15))) mpLight->setBillboard(kSpotLightBillboardUpright);
}

f32 uSpotLightGUI::speedOver(f32 amount, f32 frames) {
    const f32 whole = std::trunc(frames);
    return whole >= 1.0f ? amount / whole : amount;
}

void uSpotLightGUI::setFade(s32 kind, f32 frames) {
    mAlphaSpeed = speedOver(mAlphaFull, frames);
    mAlpha = mAlphaFull;
    applyAlpha();
    switch (kind) {
        case FADE_IN:
            mAlpha = 0.0f;
            applyAlpha();
            resetMoves();
            playLight(SEQUENCE_PLAIN);
            cUnit::setShown(true);
            mLightRoutine = ROUTINE_FADE_IN;
            mLightState = LIGHT_PLAIN;
            return;
        case FADE_OUT_PLAIN:
            playLight(SEQUENCE_PLAIN);
            cUnit::setShown(true);
            mLightRoutine = ROUTINE_FADE_OUT;
            mLightState = LIGHT_HIDDEN;
            return;
        case FADE_OUT_FIRST: fadeForm(LIGHT_FORM_FIRST); return;
        case FADE_OUT_LAST: fadeForm(LIGHT_FORM_LAST); return;
        case FADE_OUT_LIT: fadeByState(LIGHT_FORM_LAST); return;
        default: return;
    }
}

// ---- Moves and placing ----

void uSpotLightGUI::setMoveTo(f32 x, f32 y, f32 z, f32 frames, s32 kind) {
    mPosMove.mStart = getLightPosition();
    mPosMove.mEnd = KxVector3{x, y, z};
    mPosMove.mKind = kind;
    if (frames >= 0.0f) {
        // A length that is no number stops the move where it starts.
        mPosMove.mDuration = std::isfinite(frames) ? frames : 0.0f;
        mPosMove.mTime = 0.0f;
    }
}

void uSpotLightGUI::setScaleTo(f32 x, f32 y, f32 frames, s32 kind) {
    const KxVector3 scale = getLightScale();
    mSclMove.mStart = KxVector3{scale.x, scale.y, 1.0f};
    mSclMove.mEnd = KxVector3{x * mScaleFactor, y * mScaleFactor, 1.0f};
    mSclMove.mKind = kind;
    if (frames >= 0.0f) {
        mSclMove.mDuration = std::isfinite(frames) ? frames : 0.0f;
        mSclMove.mTime = 0.0f;
    }
}

bool uSpotLightGUI::isMoving() const {
    auto moving = [](const cInterpolator<KxVector3>& m) { return m.mDuration != 0.0f && m.mTime < m.mDuration; };
    return moving(mPosMove) || moving(mSclMove);
}

void uSpotLightGUI::place(f32 x, f32 y, f32 z, f32 sx, f32 sy, f32 alpha) {
    const KxVector3 position{x, y, z};
    const KxVector3 scale{sx * mScaleFactor, sy * mScaleFactor, 1.0f};
    setLightPosition(position);
    setLightScale(scale.x, scale.y);
    mPosMove.mStart = mPosMove.mEnd = position;
    mSclMove.mStart = mSclMove.mEnd = scale;
    mAlphaFull = alpha;
}

void uSpotLightGUI::setPosition(f32 x, f32 y, f32 z) { setLightPosition(KxVector3{x, y, z}); }

void uSpotLightGUI::setAlpha(f32 alpha, s32 frames) {
    mAlphaFull = mAlpha = alpha;
    mAlphaSpeed = speedOver(alpha, f32(frames));
    applyAlpha();
}

void uSpotLightGUI::litAt(const KxVector3& position, f32 sx, f32 sy) {
    mAlpha = mAlphaFull;
    applyAlpha();
    const KxVector3 scale{sx, sy, 1.0f};
    setLightPosition(position);
    setLightScale(sx, sy);
    mPosMove.mStart = mPosMove.mEnd = position;
    mSclMove.mStart = mSclMove.mEnd = scale;
    mPosMove.mTime = mPosMove.mDuration = mSclMove.mTime = mSclMove.mDuration = 0.0f;
    playLight(FORMS[LIGHT_FORM_FIRST].mEnter);
    cUnit::setShown(true);
    mLightRoutine = ROUTINE_WAIT;
    mLightState = LIGHT_FORM_FIRST;
}

// ---- Save record ----

void uSpotLightGUI::store(u8* record) const {
    const KxVector3 position = mPosMove.mDuration != 0.0f ? mPosMove.mEnd : getLightPosition();
    const KxVector3 scale = mSclMove.mDuration != 0.0f ? mSclMove.mEnd : getLightScale();
    const f32 values[7] = {position.x, position.y, position.z, scale.x, scale.y, mAlphaFull, mAlphaSpeed};
    std::memcpy(record, values, sizeof values);
    std::memcpy(record + sizeof values, &mLightState, sizeof mLightState);
}

void uSpotLightGUI::restore(const u8* record) {
    f32 values[7];
    s32 state = LIGHT_HIDDEN;
    std::memcpy(values, record, sizeof values);
    std::memcpy(&state, record + sizeof values, sizeof state);
    const bool sound = spotLightFinite(values, 7) && state >= LIGHT_HIDDEN && state <= LIGHT_FORM_LAST;
    resetMoves();
    if (sound) {
        setLightPosition(KxVector3{values[0], values[1], values[2]});
        setLightScale(values[3], values[4]);
        // Without the light part the record's place is still what a store writes back.
        mPosMove.mEnd = KxVector3{values[0], values[1], values[2]};
        mSclMove.mEnd = KxVector3{values[3], values[4], 1.0f};
        mAlphaFull = mAlpha = values[5];
        mAlphaSpeed = values[6];
    }
    mLightState = sound ? state : LIGHT_HIDDEN;
    mLightRoutine = ROUTINE_NONE;
    applyAlpha();
    rest();
}
