#include "game/gui/subpanel/cSubPanelButtonIOS.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/app/sLauncher.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"

KX_DEFINE_CLASS(cSubPanelButtonIOS, KxObject, KxDTI::ABSTRACT);

cSubPanelButtonIOS::~cSubPanelButtonIOS() { releaseCaption(); }

void cSubPanelButtonIOS::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mProc", KX_PROP_TYPE_S32, &mProc));
    list.add(KxProperty::field(this, "mType", KX_PROP_TYPE_S32, &mType));
    list.add(KxProperty::field(this, "mTouch", KX_PROP_TYPE_CLASS, &mTouch));
}

void cSubPanelButtonIOS::releaseCaption() {
    cResource* held = mpCaption;
    mpCaption = nullptr;
    if (held != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(held);
}

void cSubPanelButtonIOS::init(uAppGUI* owner, cGUIInstance* instance, const char* path, s32 captionObjectNo) {
    mpOwner = owner;
    mpInst = instance;
    mProc = 0;
    mTouch.bind(owner, instance);
    mCaptionNo = 0;
    releaseCaption();
    sResource* manager = sResource::getInstance();
    if (manager != nullptr && path != nullptr) mpCaption = manager->getResource(&rGUIMessage::DTI, path, sResource::OPTION_SYNC);
    if (mpCaption != nullptr && !mpCaption->isKindOf(&rGUIMessage::DTI)) releaseCaption();
    mpCaptionObject = nullptr;
    if (captionObjectNo == NO_CAPTION || instance == nullptr || !instance->isKindOf(&cGUIInstAnimation::DTI)) return;
    cGUIObjRoot* root = static_cast<cGUIInstAnimation*>(instance)->getRootObject();
    cGUIObject* object = root != nullptr && captionObjectNo >= 0 ? root->findById(u32(captionObjectNo)) : nullptr;
    if (object == nullptr || !object->isKindOf(&cGUIObjMessage::DTI)) return;
    mpCaptionObject = object;
    const char* text = mpCaption != nullptr ? static_cast<const rGUIMessage*>(mpCaption)->getMessage(0) : nullptr;
    if (text != nullptr) static_cast<cGUIObjMessage*>(object)->setMessage(text, u32(std::strlen(text)), 0);
}

void cSubPanelButtonIOS::play(u32 sequence) {
    if (mpInst != nullptr && mpInst->isKindOf(&cGUIInstAnimation::DTI))
        static_cast<cGUIInstAnimation*>(mpInst)->setSequenceId(sequence);
}

bool cSubPanelButtonIOS::isFinished() const { return mpInst == nullptr || mpInst->isFinished(); }

namespace {

// The running script player of the set has bit 3 of its flag word set.
bool playerWaits() {
    return (nSubPanel::runningScriptFlags() & (1u << 3)) != 0;
}

}  // namespace

void cSubPanelButtonIOS::update() {
    if (mpInst == nullptr) return;
    switch (mProc) {
    case 1: play(2); mProc = 2; break;
    case 2:
        if (isFinished()) {
            mTouch.mEnable = true;
            mProc = 5;
        }
        break;
    case 3: play(1000011); mTouch.mEnable = false; mProc = 4; break;
    case 4:
        if (isFinished()) mProc = 6;
        break;
    case 5: {
        const sLauncher* launcher = sLauncher::getInstance();
        const s32 set = launcher != nullptr ? launcher->getEpisodeSet() : 0;
        if (set == 1 || set == 2) play(playerWaits() && (mTouch.isHeld() || mTouch.isClicked()) ? 10006 : 1);
        break;
    }
    case 6: play(1000010); break;
    case 7: play(10009); mProc = 8; break;
    case 8:
        if (isFinished()) mProc = 9;
        break;
    case 10: {
        play(3);
        mTouch.mEnable = false;
        if (mType == 34 && mpInst->isKindOf(&cGUIInstAnimation::DTI)) {
            cGUIObjRoot* root = static_cast<cGUIInstAnimation*>(mpInst)->getRootObject();
            if (cGUIObject* object = root != nullptr ? root->findById(8) : nullptr) object->setVisible(false);
        }
        mProc = 11;
        break;
    }
    case 11:
        if (isFinished()) mProc = 0;
        break;
    case 12: play(1000012); mProc = 11; break;
    default: break;
    }
}
