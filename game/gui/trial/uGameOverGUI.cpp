#include "game/gui/trial/uGameOverGUI.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"

KX_DEFINE_CLASS(uGameOverGUI, uAppGUI, 0);

namespace {

u32 gameOverSequenceOf(cGUIInstance* instance) {
    const cGUIInstAnimation* animation = kxCast<cGUIInstAnimation>(instance);
    return animation != nullptr ? animation->getSequenceId() : 0;
}

cGUIObjMessage* gameOverTextOf(cGUIInstance* instance) {
    cGUIInstAnimation* animation = kxCast<cGUIInstAnimation>(instance);
    cGUIObjRoot* root = animation != nullptr ? animation->getRootObject() : nullptr;
    cGUIObject* object = root != nullptr ? root->findById(uGameOverGUI::TEXT_OBJECT) : nullptr;
    return kxCast<cGUIObjMessage>(object);
}

}  // namespace

uGameOverGUI::uGameOverGUI() : uAppGUI(LAYOUT) { setRoutine(IDLE); }

uGameOverGUI::~uGameOverGUI() { nAppMessageFile::release(mpMessages); }

f32 uGameOverGUI::entryOffset(u32 count, u32 index) {
    if (count == 2 && index < 2) return index == 0 ? -50.0f : 50.0f;
    if (count == 3 && index < 3) return -100.0f + 100.0f * f32(index);
    return 0.0f;
}

void uGameOverGUI::init() {
    const bool openedBefore = getRoutine() != IDLE;
    uAppGUI::init();
    // The root stays present: its entries draw and take input through it.
    mpRoot = findInstance(ROOT_INSTANCE);
    if (mpRoot != nullptr) {
        mpRoot->setPlay(true);
        mpRoot->setVisible(true);
        mpRoot->setMouseReaction(false);
    }
    nAppMessageFile::release(mpMessages);
    mpMessages = nAppMessageFile::loadLocalised(MESSAGES);
    mEntries[0].mpInstance = findInstance(ENTRY_INSTANCE);
    if (cGUIInstance* hidden = findInstance(HIDDEN_INSTANCE)) hidden->setVisible(false);
    advanceFrame(0.0f);
    for (u32 i = 1; i < ENTRY_NUM; ++i) {
        // A clone belongs to the root it hangs under: without the root there
        // is nothing to own (or draw) it.
        cGUIInstance* clone = mEntries[0].mpInstance != nullptr && mpRoot != nullptr
                                  ? cloneInstance(mEntries[0].mpInstance)
                                  : nullptr;
        mEntries[i].mpInstance = clone;
        if (clone == nullptr) continue;
        clone->setActive(true);
        mpRoot->addChild(clone);
    }
    for (Entry& entry : mEntries) {
        entry.mpText = gameOverTextOf(entry.mpInstance);
        if (entry.mpInstance != nullptr) setInstanceSequence(entry.mpInstance, SEQUENCE_OFF);
    }
    mCursor = 0;
    mDecided = false;
    mEntryCount = 1;
    setRoutine(IDLE);
    if (openedBefore) open(mOpenKind, mOpenCursor);
}

void uGameOverGUI::setEntryText(Entry& entry, s32 message) {
    const char* text = mpMessages != nullptr && message >= 0 ? mpMessages->getMessage(u32(message)) : nullptr;
    showMessageText(entry.mpText, text);
}

void uGameOverGUI::open(s32 kind, s32 cursor) {
    if (kind != 0 && kind != 1) return;
    mOpenKind = kind;
    mOpenCursor = cursor;
    mEntryCount = kind == 0 ? 3 : 2;
    mCursor = u32(cursor) < mEntryCount ? cursor : 0;
    for (u32 i = 0; i < mEntryCount; ++i) {
        setEntryText(mEntries[i], KIND_MESSAGES[kind][i]);
        if (cGUIInstance* instance = mEntries[i].mpInstance; instance != nullptr && instance->isKindOf(&cGUIInstNull::DTI)) {
            static_cast<cGUIInstNull*>(instance)->setPosX(mBaseX);
            static_cast<cGUIInstNull*>(instance)->setPosY(mBaseY + entryOffset(mEntryCount, i));
        }
    }
    // An entry of a longer list opened before keeps no pointer reaction.
    for (Entry& entry : mEntries) {
        if (entry.mpInstance == nullptr) continue;
        setInstanceSequence(entry.mpInstance, SEQUENCE_OFF);
        entry.mpInstance->setMouseReaction(false);
    }
    mAppearTimer = 0.0f;
    mDecided = false;
    setRoutine(APPEARING);
}

void uGameOverGUI::playAll(u32 sequence) {
    for (u32 i = 0; i < mEntryCount; ++i)
        if (mEntries[i].mpInstance != nullptr) setInstanceSequence(mEntries[i].mpInstance, sequence);
}

bool uGameOverGUI::allFinished() const {
    for (u32 i = 0; i < mEntryCount; ++i)
        if (mEntries[i].mpInstance != nullptr && !mEntries[i].mpInstance->isFinished()) return false;
    return true;
}

void uGameOverGUI::select(s32 index) {
    mCursor = index;
    playAll(SEQUENCE_NORMAL);
    if (cGUIInstance* entry = mEntries[index].mpInstance) setInstanceSequence(entry, SEQUENCE_SELECTED);
    nSubPanel::playSe(SE_SELECT, this);
}

void uGameOverGUI::decide() {
    nSubPanel::playSe(SE_DECIDE, this);
    setRoutine(DECIDING);
}

void uGameOverGUI::update() {
    uAppGUI::update();
    switch (getRoutine()) {
        case TAKING_INPUT: stepChoosing(); return;
        case APPEARING: stepAppear(); return;
        case WAITING_APPEAR: stepWaitAppear(); return;
        case DECIDING:
            playAll(SEQUENCE_LEAVE);
            if (cGUIInstance* entry = mEntries[mCursor].mpInstance) setInstanceSequence(entry, SEQUENCE_CHOSEN);
            setRoutine(WAITING_DECIDE);
            return;
        case WAITING_DECIDE:
            if (!allFinished()) return;
            playAll(SEQUENCE_OFF);
            mDecided = true;
            setRoutine(IDLE);
            return;
        default: return;
    }
}

void uGameOverGUI::stepAppear() {
    mAppearTimer += mDeltaTime;
    bool waiting = false;
    for (u32 i = 0; i < mEntryCount; ++i) {
        cGUIInstance* entry = mEntries[i].mpInstance;
        if (entry == nullptr || gameOverSequenceOf(entry) != SEQUENCE_OFF) continue;
        waiting = true;
        if (mAppearTimer > APPEAR_INTERVAL * f32(i)) setInstanceSequence(entry, SEQUENCE_APPEAR);
    }
    if (waiting) return;
    mTouch.clear();
    setRoutine(WAITING_APPEAR);
}

void uGameOverGUI::stepWaitAppear() {
    if (!allFinished()) return;
    playAll(SEQUENCE_NORMAL);
    if (cGUIInstance* entry = mEntries[mCursor].mpInstance) setInstanceSequence(entry, SEQUENCE_SELECTED);
    for (u32 i = 0; i < mEntryCount; ++i)
        if (mEntries[i].mpInstance != nullptr) mEntries[i].mpInstance->setMouseReaction(true);
    setRoutine(TAKING_INPUT);
}

void uGameOverGUI::stepChoosing() {
    sAppPad::cPad* pad = sAppPad::getReader();
    if (pad != nullptr) pad->mWheelVertical = true;
    const s32 last = s32(mEntryCount) - 1;
    if (nSubPanel::heldAndRepeating(BUTTON_DOWN)) {
        select(mCursor >= last ? 0 : mCursor + 1);
        mTouch.clear();
    } else if (nSubPanel::heldAndRepeating(BUTTON_UP)) {
        select(mCursor <= 0 ? last : mCursor - 1);
        mTouch.clear();
    } else if (pad != nullptr && pad->isTrigger(BUTTON_DECIDE)) {
        decide();
        mTouch.clear();
        return;
    } else {
        stepPointer();
    }
    if (getRoutine() == TAKING_INPUT && mTouch.isClicked(u32(mCursor))) decide();
}

void uGameOverGUI::stepPointer() {
    if (!mTouch.updateHeld()) return;
    const sInputAction* input = sInputAction::getInstance();
    const KxVector2* point = input != nullptr ? input->getTouchPos() : nullptr;
    const s32 hit = point != nullptr ? hitTest(*point) : -1;
    for (u32 i = 0; i < mEntryCount; ++i) {
        const cGUIInstance* entry = mEntries[i].mpInstance;
        if (entry == nullptr) continue;
        if (hit < 0 || u32(hit) != entry->mId) {
            mTouch.clearBit(i);
        } else if (s32(i) == mCursor) {
            mTouch.setBit(i);
        } else {
            select(s32(i));
            mTouch.clear();
            return;
        }
    }
}
