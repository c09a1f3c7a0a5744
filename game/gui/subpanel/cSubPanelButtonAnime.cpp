#include "game/gui/subpanel/cSubPanelButtonAnime.h"

#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"

KX_DEFINE_CLASS_NO_CREATE(cSubPanelButtonAnime, KxObject, KxDTI::ABSTRACT);

using nSubPanel::readWord;
using nSubPanel::writeWord;

cSubPanelButtonAnime::~cSubPanelButtonAnime() { releaseCaption(); }

void cSubPanelButtonAnime::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mRno", KX_PROP_TYPE_S32, &mRno));
    list.add(KxProperty::accessor<&cSubPanelButtonAnime::getState, &cSubPanelButtonAnime::setStateProperty>(
        this, "mState", KX_PROP_TYPE_S32));
    list.add(KxProperty::field(this, "mStateOld", KX_PROP_TYPE_S32, &mStateOld));
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, &mpParent));
    list.add(KxProperty::field(this, "mpInst", KX_PROP_TYPE_CLASSREF, &mpInst));
    list.add(KxProperty::field(this, "mpObjMess", KX_PROP_TYPE_CLASSREF, &mpObjMess));
    list.add(KxProperty::fieldArray(this, "mAnimSeq", KX_PROP_TYPE_U32, mAnimSeq, STATE_NUM * 3));
}

void cSubPanelButtonAnime::releaseCaption() {
    cResource* held = mpCaption;
    mpCaption = nullptr;
    if (held != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(held);
}

void cSubPanelButtonAnime::setupBase(uAppGUI* owner, cGUIInstance* instance) {
    mRno = RNO_IDLE;
    mState = mStateOld = 0;
    mCaptionObjectNo = 0;
    mpParent = owner;
    mpInst = instance;
    setDefaultSequences();
    playSequence(sequenceOf(0, SLOT_IDLE));
    mpObjMess = nullptr;
    if (cGUIInstAnimation* animation = getAnimation()) animation->setColorControl(0);
}

void cSubPanelButtonAnime::init(uAppGUI* owner, cGUIInstance* instance) { setupBase(owner, instance); }

void cSubPanelButtonAnime::initWithCaption(uAppGUI* owner, cGUIInstance* instance, const char* path, s32 objectNo,
                                           s32 messageNo) {
    cSubPanelButtonAnime::init(owner, instance);
    releaseCaption();
    sResource* manager = sResource::getInstance();
    if (manager != nullptr && path != nullptr) {
        mpCaption = manager->getResource(&rGUIMessage::DTI, path, sResource::OPTION_SYNC);
        if (mpCaption != nullptr && !mpCaption->isKindOf(&rGUIMessage::DTI)) releaseCaption();
    }
    mCaptionObjectNo = objectNo;
    cGUIObject* object = findObject(objectNo);
    mpObjMess = object != nullptr && object->isKindOf(&cGUIObjMessage::DTI) ? object : nullptr;
    setCaption(messageNo);
}

cGUIInstAnimation* cSubPanelButtonAnime::getAnimation() const {
    return kxCast<cGUIInstAnimation>(mpInst);
}

cGUIObject* cSubPanelButtonAnime::findObject(s32 objectNo) const {
    cGUIInstAnimation* animation = getAnimation();
    cGUIObjRoot* root = animation != nullptr ? animation->getRootObject() : nullptr;
    return root != nullptr && objectNo >= 0 ? root->findById(u32(objectNo)) : nullptr;
}

void cSubPanelButtonAnime::setCaption(s32 messageNo) {
    if (mpObjMess == nullptr) return;
    mCaptionNo = messageNo;
    auto* text = static_cast<cGUIObjMessage*>(mpObjMess);
    const auto* file = static_cast<const rGUIMessage*>(mpCaption);
    // Without a resource the caption is cleared; a number outside the file
    // gives the empty text.
    const char* message = file == nullptr ? nullptr : messageNo < 0 ? "" : file->getMessage(u32(messageNo));
    if (file != nullptr && message == nullptr) message = "";
    if (message != nullptr)
        text->setMessage(message, u32(std::strlen(message)), 0);
    else
        text->clearMessage();
}

u32 cSubPanelButtonAnime::sequenceOf(s32 state, u32 slot) const {
    return state >= 0 && u32(state) < STATE_NUM && slot < 3 ? mAnimSeq[state][slot] : NO_SEQUENCE;
}

u32 cSubPanelButtonAnime::getSequenceId() const {
    const cGUIInstAnimation* animation = getAnimation();
    return animation != nullptr ? animation->getSequenceId() : NO_SEQUENCE;
}

bool cSubPanelButtonAnime::isSequenceFinished() const {
    cGUIInstAnimation* animation = getAnimation();
    return animation == nullptr || animation->isFinished();
}

void cSubPanelButtonAnime::playSequence(u32 sequence) {
    cGUIInstAnimation* animation = getAnimation();
    if (animation != nullptr && sequence != NO_SEQUENCE) animation->setSequenceId(sequence);
}

void cSubPanelButtonAnime::setState(s32 state, bool skipLeave) {
    if (state == mState || state < 0 || u32(state) >= STATE_NUM) return;
    mStateOld = mState;
    mState = state;
    if (state == 0) {
        mRno = RNO_IDLE;
        playSequence(sequenceOf(0, SLOT_IDLE));
        return;
    }
    mRno = skipLeave ? RNO_ENTER : RNO_LEAVE;
}

void cSubPanelButtonAnime::startStep(u32 sequence, void (cSubPanelButtonAnime::*onStart)(), s32 waiting, s32 skipped) {
    if (sequence == NO_SEQUENCE) {
        mRno = skipped;
        return;
    }
    playSequence(sequence);
    (this->*onStart)();
    mRno = waiting;
}

void cSubPanelButtonAnime::stepAnimation() {
    switch (mRno) {
    case RNO_LEAVE:
        startStep(sequenceOf(mStateOld, SLOT_LEAVE), &cSubPanelButtonAnime::onLeaveStart, RNO_LEAVING, RNO_ENTER);
        break;
    case RNO_LEAVING:
        if (isSequenceFinished()) mRno = RNO_ENTER;
        break;
    case RNO_ENTER:
        startStep(sequenceOf(mState, SLOT_ENTER), &cSubPanelButtonAnime::onEnterStart, RNO_ENTERING, RNO_TO_IDLE);
        break;
    case RNO_ENTERING:
        if (isSequenceFinished()) mRno = RNO_TO_IDLE;
        break;
    case RNO_TO_IDLE:
        startStep(sequenceOf(mState, SLOT_IDLE), &cSubPanelButtonAnime::onIdleStart, RNO_IDLE, RNO_IDLE);
        break;
    default: break;
    }
}

void cSubPanelButtonAnime::setVisible(bool visible) {
    if (mpInst != nullptr) mpInst->setVisible(visible);
}

void cSubPanelButtonAnime::setPosition(f32 x, f32 y) {
    if (mpInst == nullptr || !mpInst->isKindOf(&cGUIInstNull::DTI)) return;
    auto* instance = static_cast<cGUIInstNull*>(mpInst);
    instance->setPosX(x);
    instance->setPosY(y);
}

f32 cSubPanelButtonAnime::getPosX() const {
    return mpInst != nullptr && mpInst->isKindOf(&cGUIInstNull::DTI) ? static_cast<cGUIInstNull*>(mpInst)->getPosX() : 0.0f;
}

f32 cSubPanelButtonAnime::getPosY() const {
    return mpInst != nullptr && mpInst->isKindOf(&cGUIInstNull::DTI) ? static_cast<cGUIInstNull*>(mpInst)->getPosY() : 0.0f;
}

void cSubPanelButtonAnime::storeState(u8* record) const {
    const f32 x = getPosX(), y = getPosY();
    const cGUIInstAnimation* animation = getAnimation();
    const u32 animationNo = animation != nullptr ? animation->getAnimationId() : 0;
    writeWord(record, 0, &mRno);
    writeWord(record, 4, &mState);
    writeWord(record, 8, &mStateOld);
    writeWord(record, 12, &x);
    writeWord(record, 16, &y);
    writeWord(record, 20, &mCaptionNo);
    writeWord(record, 24, &animationNo);
    writeWord(record, 28, &mCaptionObjectNo);
}

// A record from a save file: a step outside the chain restores 0 and a state
// outside the table is refused, so no button stays busy for ever; positions
// are taken only when finite.
void cSubPanelButtonAnime::restoreState(const u8* record) {
    s32 rno = 0, state = 0, stateOld = 0, captionNo = 0, objectNo = 0;
    f32 x = 0.0f, y = 0.0f;
    u32 animationNo = 0;
    readWord(record, 0, &rno);
    readWord(record, 4, &state);
    readWord(record, 8, &stateOld);
    readWord(record, 12, &x);
    readWord(record, 16, &y);
    readWord(record, 20, &captionNo);
    readWord(record, 24, &animationNo);
    readWord(record, 28, &objectNo);
    // The state's property first: it starts its own step, which the stored
    // step then replaces.
    if (state != mState) setStateProperty(state);
    mRno = rno >= 0 && rno < RNO_NUM ? rno : RNO_IDLE;
    if (stateOld >= 0 && u32(stateOld) < STATE_NUM) mStateOld = stateOld;
    mCaptionObjectNo = objectNo;
    if (mpInst != nullptr && std::isfinite(x) && std::isfinite(y)) setPosition(x, y);
    setCaption(captionNo);
    cGUIInstAnimation* animation = getAnimation();
    if (animation == nullptr || animation->getAnimationId() == animationNo) return;
    // Another animation rebuilds the layout objects: the caption object is
    // looked up again rather than kept pointing at the old tree.
    animation->setAnimationId(animationNo);
    const bool hadCaption = mpObjMess != nullptr;
    cGUIObject* object = findObject(mCaptionObjectNo);
    mpObjMess = hadCaption && object != nullptr && object->isKindOf(&cGUIObjMessage::DTI) ? object : nullptr;
    setCaption(captionNo);
    onObjectsRebuilt();
}
