#include "gui/instance/cGUIInstAnimControl.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/layout/rGUI.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/variable/cGUIVariable.h"

KX_DEFINE_CLASS(cGUIInstAnimControl, cGUIInstAnimVariable, 0);

f32 cGUIInstAnimControl::Entry::first() const {
    f32 value;
    std::memcpy(&value, &mFirst, sizeof(value));
    return value;
}

void cGUIInstAnimControl::buildPropertyList(KxPropertyList& list) {
    // The animation's list, then the variable and the mode.
    cGUIInstAnimation::buildPropertyList(list);
    list.add(KxProperty::accessor<&cGUIInstAnimVariable::getVariable, &cGUIInstAnimControl::setVariable>(
        this, "Variable", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&cGUIInstAnimControl::getUseSequence, &cGUIInstAnimControl::setUseSequence>(
        this, "UseSequence", KX_PROP_TYPE_BOOL));
}

void cGUIInstAnimControl::initOnPlay() {
    cGUIInstAnimVariable::initOnPlay();
    mCurrentValue = -1;
}

void cGUIInstAnimControl::setExtraData(const void* data) {
    mEntryCount = 0;
    mpTable = nullptr;
    u32 count = 0;
    if (mpLayout == nullptr || !mpLayout->containsData(data, sizeof(count))) return;
    std::memcpy(&count, data, sizeof(count));
    if (!mpLayout->containsData(data, sizeof(count) + u64{count} * ENTRY_BYTES)) return;
    mEntryCount = count;
    mpTable = static_cast<const u8*>(data) + sizeof(count);
}

void cGUIInstAnimControl::copyExtraData(cGUIInstance* target) {
    if (target == nullptr || !target->isKindOf(&cGUIInstAnimControl::DTI)) return;
    cGUIInstAnimControl* control = static_cast<cGUIInstAnimControl*>(target);
    control->mEntryCount = mEntryCount;
    control->mpTable = mpTable;
}

bool cGUIInstAnimControl::findEntry(s32 value, Entry& out) const {
    for (u32 i = 0; i < mEntryCount; ++i) {
        std::memcpy(&out, mpTable + u64{i} * ENTRY_BYTES, ENTRY_BYTES);
        if (out.mValue == value) return true;
    }
    return false;
}

void cGUIInstAnimControl::stopEntry() { mHasEntry = false; }

bool cGUIInstAnimControl::select(f32& delta) {
    const s32 value = mpVariable->getIntegerValue();
    if (!mpVariable->isChanged() && value == mCurrentValue) return false;
    mCurrentValue = value;
    mHasEntry = findEntry(value, mEntry);
    delta = 0.0f;
    return true;
}

void cGUIInstAnimControl::update(f32 delta) {
    if (mpVariable == nullptr) return;
    if (mUseSequence) {
        updateSequence(delta);
    } else {
        updateFrames(delta);
    }
}

void cGUIInstAnimControl::updateFrames(f32 delta) {
    if (select(delta) && mHasEntry) {
        const f32 start = mEntry.reverse() ? mEntry.mLast : mEntry.first();
        startAt(start);
        mPosition = start;
    }
    if (!mHasEntry) {
        advance(0.0f);
        return;
    }
    const f32 first = mEntry.first(), last = mEntry.mLast;
    const f32 step = first == last ? 0.0f : delta * mSpeed;
    if (mEntry.reverse()) {
        mPosition -= step;
        if (first < mPosition) {
            advance(-delta);
            return;
        }
        advance(first - mFrame);
        if (!mEntry.loops()) return stopEntry();
        if (mPosition > first - 1.0f) return;
        jumpTo(last);
        advance(0.0f);
        advance(mPosition - (first - 1.0f));
        mPosition = mFrame;
        return;
    }
    mPosition += step;
    if (last > mPosition) {
        advance(delta);
        return;
    }
    advance(last - mFrame);
    if (!mEntry.loops()) return stopEntry();
    if (last + 1.0f > mPosition) return;
    jumpTo(first);
    advance(0.0f);
    advance(mPosition - (last + 1.0f));
    mPosition = mFrame;
}

void cGUIInstAnimControl::updateSequence(f32 delta) {
    if (mpRootObject == nullptr) return;
    if (select(delta)) {
        if (mHasEntry && mEntry.mFirst != mpRootObject->getCurrentSequenceId()) {
            mpRootObject->setSequence(mEntry.mFirst);
            mFrame = 0.0f;
        }
        mPosition = 0.0f;
        if (mHasEntry && mEntry.reverse()) {
            const f32 count = f32(mpRootObject->getCurrentFrameCount());
            playFrom(count, false);
            mPosition = count;
        }
    }
    if (mpRootObject->getCurrentSequence() == nullptr || mpRootObject->getCurrentSequenceId() == NONE) {
        advance(0.0f);
        return;
    }
    const f32 count = f32(mpRootObject->getCurrentFrameCount());
    if (mHasEntry && mEntry.reverse()) {
        mPosition -= delta * mSpeed;
        if (mPosition > 0.0f) {
            advance(-delta);
            return;
        }
        advance(-mFrame);
        if (!mEntry.loops()) {
            stopEntry();
            setSequenceId(NONE);
            return;
        }
        if (-1.0f < mPosition) return;
        jumpTo(count);
        advance(0.0f);
        advance(mPosition + 1.0f);
        mPosition = mFrame;
        return;
    }
    mPosition += delta * mSpeed;
    if (!mHasEntry || count > mPosition) {
        advance(delta);
        return;
    }
    if (mEntry.loops()) {
        advance(count - mFrame);
        if (count + 1.0f > mPosition) return;
        jumpTo(0.0f);
        advance(0.0f);
        advance(mPosition - (count + 1.0f));
        mPosition = mFrame;
    } else if ((mEntry.mFlags & ENTRY_HOLD) != 0) {
        advance(delta);
    } else {
        stopEntry();
        setSequenceId(NONE);
    }
}

void cGUIInstAnimControl::restartControl() {
    if (!mHasEntry) mHasEntry = findEntry(mCurrentValue, mEntry);
    if (!mHasEntry) return;
    f32 last;
    std::memcpy(&last, &mEntry.mLast, sizeof(last));
    const f32 start = mEntry.reverse() ? last : mEntry.first();
    startAt(start);
    mPosition = start;
}
