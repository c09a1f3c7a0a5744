#include "game/gui/subpanel/cSubPanelChoiceButton.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/gui/framework/uAppGUI.h"
#include "gui/object/cGUIObjTexture.h"

KX_DEFINE_CLASS(cSubPanelChoiceButton, cSubPanelButtonAnime, KxDTI::ABSTRACT);

f32 cSubPanelChoiceButton::Move::value() const {
    if (mDuration == 0.0f) return mTarget;
    const f32 t = mElapsed / mDuration;
    const f32 d = mTarget - mStart;
    switch (mMode) {
    case 1: return mStart + d * t * t * t;
    case 2: {
        const f32 u = t - 1.0f;
        return mStart + d * (u * u * u + 1.0f);
    }
    case 3: {
        const f32 u = 2.0f * mElapsed / mDuration;
        if (u < 1.0f) return mStart + d / 2.0f * u * u * u;
        const f32 w = u - 2.0f;
        return mStart + d / 2.0f * (w * w * w + 2.0f);
    }
    default: return mStart + d * t;
    }
}

void cSubPanelChoiceButton::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mTouch", KX_PROP_TYPE_CLASS, &mTouch));
    list.add(KxProperty::field(this, "mYPosition.mTarget", KX_PROP_TYPE_F32, &mYPosition.mTarget));
    list.add(KxProperty::field(this, "mYPosition.mDuration", KX_PROP_TYPE_F32, &mYPosition.mDuration));
    cSubPanelButtonAnime::buildPropertyList(list);
}

void cSubPanelChoiceButton::setDefaultSequences() {
    static constexpr u32 N = NO_SEQUENCE;
    static constexpr u32 kTable[STATE_NUM][3] = {
        {10012, 10012, 10012}, {N, N, N},       {1, N, N},       {5, N, N},       {10006, N, N},
        {N, 10009, N},         {N, 2, N},       {10012, 3, N},   {N, 1000000, N}, {N, 1000001, N},
        {10012, 1000002, N},   {1, 1000004, N},
    };
    std::memcpy(mAnimSeq, kTable, sizeof(mAnimSeq));
}

void cSubPanelChoiceButton::findEndIcon() {
    cGUIObject* icon = mpParent != nullptr ? mpParent->findChild(mpInst, "pg_icon_end") : nullptr;
    mpEndIcon = kxCast<cGUIObjTexture>(icon);
}

void cSubPanelChoiceButton::initWithCaption(uAppGUI* owner, cGUIInstance* instance, const char* path, s32 objectNo,
                                            s32 messageNo) {
    cSubPanelButtonAnime::initWithCaption(owner, instance, path, objectNo, messageNo);
    findEndIcon();
}

void cSubPanelChoiceButton::onObjectsRebuilt() {
    findEndIcon();
    mTouch.bind(mpParent, mpInst);
}

void cSubPanelChoiceButton::startMoveY(f32 target, f32 duration, s32 mode) {
    mYPosition.mStart = getPosY();
    mYPosition.mTarget = target;
    if (duration >= 0.0f) {
        mYPosition.mDuration = duration;
        mYPosition.mElapsed = 0.0f;
    }
    mYPosition.mMode = mode;
}

void cSubPanelChoiceButton::update() {
    if (mpParent == nullptr || mYPosition.mDuration == 0.0f) return;
    if (!mYPosition.mPaused) {
        mYPosition.mElapsed += mpParent->mDeltaTime;
        if (mYPosition.mElapsed > mYPosition.mDuration) mYPosition.mElapsed = mYPosition.mDuration;
    }
    setPosition(getPosX(), mYPosition.value());
    if (mYPosition.mElapsed >= mYPosition.mDuration) mYPosition.mElapsed = mYPosition.mDuration = 0.0f;
}

void cSubPanelChoiceButton::setEndIconVisible(bool visible) {
    if (mpEndIcon != nullptr) mpEndIcon->setVisible(visible);
}
