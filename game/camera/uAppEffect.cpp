#include "game/camera/uAppEffect.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sLauncher.h"
#include "game/unit/AppCharacters.h"

KX_DEFINE_CLASS(uAppEffect, uEffect, 0);

void uAppEffect::buildPropertyList(KxPropertyList& list) {
    uEffect::buildPropertyList(list);
    list.add(KxProperty::field(this, "mDrawSubScene", KX_PROP_TYPE_BOOL, &mDrawSubScene));
    list.add(KxProperty::field(this, "mViewKakiwari", KX_PROP_TYPE_BOOL, &mViewKakiwari));
    list.add(KxProperty::field(this, "mIsParentTransparencyRefered", KX_PROP_TYPE_BOOL,
                               &mIsParentTransparencyRefered));
    list.add(KxProperty::field(this, "mIsSurvived", KX_PROP_TYPE_BOOL, &mIsSurvived));
}

bool uAppEffect::setEffectList(cResource* list) {
    const bool setUp = uEffect::setEffectList(list);
    setDrawView(OWN_DRAW_VIEW);
    return setUp;
}

void uAppEffect::detachFromHolder() {
    setParent(nullptr, -1);
    mPendingDelete = true;
}

void uAppEffect::move() {
    if (isAlive() && mPendingDelete && getEffectList() == nullptr) {
        mPendingDelete = false;
        requestDelete();
    }
    uEffect::move();
}

void uAppEffect::followParent() {
    uCoord* parent = getParent();
    if (parent == nullptr || !parent->isAlive()) return;
    const s32 set = sLauncher::getInstance() != nullptr ? sLauncher::getInstance()->getEpisodeSet() : 0;
    if (set == sLauncher::EPISODE_VX && parent->isKindOf(&nVX::uCharacter::DTI)) {
        const auto* character = static_cast<const nVX::uCharacter*>(parent);
        setTransparency(character->isInView() && character->isDrawn() ? character->mTransparency : 0.0f);
    } else if (set == sLauncher::EPISODE_QK && parent->isKindOf(&nQK::uCharacter::DTI)) {
        const auto* character = static_cast<const nQK::uCharacter*>(parent);
        const bool shown = (character->mRno & 0xFFu) == 0 || character->isDrawn();
        const f32 t = character->isInView() && shown ? character->mTransparency : 0.0f;
        // The product starts from the transparency the effect had when it
        // first followed, so repeated draws do not fade it further.
        if (mOwnTransparency < 0.0f) mOwnTransparency = getTransparency();
        setTransparency(mOwnTransparency * t);
    } else {
        return;
    }
    setDrawView(parent->getDrawView());
}

void uAppEffect::draw(cDraw& draw) {
    followParent();
    uEffect::draw(draw);
}
