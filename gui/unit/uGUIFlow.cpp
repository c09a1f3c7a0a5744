// The flow interpreter of uGUI: one frame step runs the layout's flow
// records (states with their actions, tracks and transitions; jumps,
// branches, calls and returns that take no time; waits that hold the flow
// until game code moves it), then the instance tree's update.
#include <cstring>

#include "core/property/KxPropertyList.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstMessage.h"
#include "gui/instance/cGUIInstRoot.h"
#include "gui/layout/rGUI.h"
#include "gui/system/sGUI.h"
#include "gui/unit/uGUI.h"
#include "gui/variable/cGUIVariable.h"

using nGUI::FlowRecord;

namespace {

constexpr f32 kFlowClockWrap = 2592000.0f;

// The property of `list` named `name` whose type is `type`, or null.
KxProperty* namedOfType(KxPropertyList& list, const char* name, u16 type) {
    for (KxProperty* p = list.first(); p != nullptr && name != nullptr; p = p->mNext) {
        if (p->getType() == type && std::strcmp(p->mName, name) == 0) return p;
    }
    return nullptr;
}

KxProperty* namedEvent(KxPropertyList& list, const char* name) {
    KxProperty* event = namedOfType(list, name, KX_PROP_TYPE_EVENT);
    return event != nullptr ? event : namedOfType(list, name, KX_PROP_TYPE_EVENT32);
}

bool compare(s32 a, u32 op, s32 b, bool& evaluated) {
    evaluated = true;
    switch (op) {
        case 0: return a == b;
        case 1: return a != b;
        case 2: return a <= b;
        case 3: return a < b;
        case 4: return a >= b;
        case 5: return a > b;
        default: evaluated = false; return true;
    }
}

// The 32 bits of a variable's value read as s32 (a float by its bit pattern).
s32 rawValueOf(const cGUIVariable* variable) {
    if (variable->isKindOf(&cGUIVarFloat::DTI)) {
        s32 bits;
        const f32 value = static_cast<const cGUIVarFloat*>(variable)->Value;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }
    return variable->isKindOf(&cGUIVarInt::DTI) ? static_cast<const cGUIVarInt*>(variable)->Value : 0;
}

// The typing state of a text instance, or false for other instances.
bool typingStateOf(cGUIInstance* instance, u32& state) {
    if (instance == nullptr || !instance->isKindOf(&cGUIInstMessage::DTI)) return false;
    const cGUIInstMessage* text = static_cast<const cGUIInstMessage*>(instance);
    if (!text->isTypingText()) return false;
    state = text->getTypingState();
    return true;
}

}  // namespace

// ---- Frame step ----

void uGUI::advanceFrame(f32 delta) {
    if (!getPlay()) return;
    const nGUI::Header* header = mpLayout != nullptr ? mpLayout->getHeader() : nullptr;
    // A layout without a start record runs its clock like one past its start.
    if (header == nullptr || header->mpStartFlow == nullptr || mpCurrentFlow != header->mpStartFlow) {
        mPreviousFlowClock = mFlowClock;
        mFlowClock += delta;
        if (mFlowClock >= kFlowClockWrap) {
            mPreviousFlowClock = mFlowClock - kFlowClockWrap;
            mFlowClock = mPreviousFlowClock + delta;
        }
    }
    mPreviousStateClock = mStateClock;
    mStateClock += delta;
    u32 lastBranch = nGUI::NONE;
    // Records can form cycles (a jump to a jump, a ring of branches): one
    // step handles at most one record more than the table holds.
    const u32 limit = (header != nullptr && header->mpFlows != nullptr ? header->mFlowCount : 0) + 1;
    for (u32 handled = 0; handled < limit; ++handled) {
        if (hasFlag(FLAG_RESTART_STATE)) {
            setFlag(FLAG_RESTART_STATE, false);
            mStateClock = 0.0f;
            mPreviousStateClock = -1.0f;
        }
        const FlowRecord* q = mpCurrentFlow;
        if (q == nullptr) break;
        if (!handleFlow(q)) break;
        if (q->mKind == FlowRecord::JUMP) continue;
        const FlowRecord* r = mpCurrentFlow;
        if (r == nullptr || (r->mKind != FlowRecord::BRANCH && r->mKind != FlowRecord::CALL)) break;
        if (r->mKind == FlowRecord::BRANCH && r->mId == lastBranch) break;
        if (q->mKind == FlowRecord::BRANCH) lastBranch = q->mId;
    }
    if (mpRoot != nullptr) mpRoot->updateTree(mFlowClock - mPreviousFlowClock);
    for (u32 i = 0; i < mVariables.getLength(); ++i) {
        if (auto* variable = static_cast<cGUIVariable*>(mVariables.get(i))) variable->clearChanged();
    }
}

bool uGUI::handleFlow(const FlowRecord* record) {
    switch (record->mKind) {
        case FlowRecord::JUMP: return onJump(record);
        case FlowRecord::RETURN: return onReturn(record);
        case FlowRecord::STATE: return enterState(record);
        case FlowRecord::WAIT: return onWait(record);
        case FlowRecord::BRANCH: return onBranch(record);
        case FlowRecord::CALL: return onCall(record);
        default: setPlay(false); return true;
    }
}

bool uGUI::gotoFlow(const FlowRecord* record, bool notify) {
    if (getWait() && mpCurrentFlow != nullptr && mpCurrentFlow->mKind != FlowRecord::JUMP) return false;
    if (notify) onFlowChange(record, mpCurrentFlow);
    mpCurrentFlow = record;
    mStateClock = mPreviousStateClock = 0.0f;
    setFlag(FLAG_STATE_ENTERED, false);
    setFlag(FLAG_RESTART_STATE, true);
    return true;
}

bool uGUI::jumpToNextState() {
    const StateEntry* entry = mpCurrentFlow != nullptr && mpCurrentFlow->mKind == FlowRecord::STATE
                                  ? stateEntryOf(mpCurrentFlow)
                                  : nullptr;
    const FlowRecord* next = entry != nullptr ? entry->mpState->mpNext : nullptr;
    if (next == nullptr || next->mKind != FlowRecord::STATE) return false;
    return gotoFlow(next, true);
}

// ---- Handlers ----

bool uGUI::onJump(const FlowRecord* record) { return gotoFlow(record->mpJump, true); }

bool uGUI::onReturn(const FlowRecord*) {
    if (mCallDepth > 0) {
        const FlowRecord* call = mpCallStack[mCallDepth - 1];
        if (!gotoFlow(call->mpCall != nullptr ? call->mpCall->mpReturn : nullptr, true)) return false;
        --mCallDepth;
        return true;
    }
    setPlay(false);
    onFlowEnd();
    return true;
}

bool uGUI::onWait(const FlowRecord*) { return false; }

bool uGUI::onCall(const FlowRecord* record) {
    const nGUI::Call* call = record->mpCall;
    if (call == nullptr) return false;
    if (mCallDepth >= CALL_DEPTH) return gotoFlow(call->mpReturn, true);
    if (!gotoFlow(call->mpCalled, true)) return false;
    mpCallStack[mCallDepth++] = record;
    return true;
}

bool uGUI::onBranch(const FlowRecord* record) {
    const nGUI::Branch* branch = record->mpBranch;
    for (u32 i = 0; branch != nullptr && branch->mpEntries != nullptr && i < branch->mCount; ++i) {
        const nGUI::BranchEntry& entry = branch->mpEntries[i];
        if (entry.mpTarget != nullptr && testConditions(entry)) return gotoFlow(entry.mpTarget, true);
    }
    return false;
}

uGUI::StateEntry* uGUI::stateEntryOf(const FlowRecord* record) {
    return record->mStateIndex < mStates.size() ? &mStates[size_t(record->mStateIndex)] : nullptr;
}

bool uGUI::enterState(const FlowRecord* record) {
    setFlag(FLAG_ENTERED_THIS_FRAME, false);
    StateEntry* entry = stateEntryOf(record);
    // A state index beyond the table holds the flow where it is.
    if (entry == nullptr || entry->mpState == nullptr) return false;
    const nGUI::State& state = *entry->mpState;
    if (hasFlag(FLAG_STATE_ENTERED)) {
        applyStateParams(*entry, false);
    } else {
        setFlag(FLAG_ENTERED_THIS_FRAME, true);
        for (u32 i = 0; state.mpActions != nullptr && i < state.mActionCount; ++i) runAction(state.mpActions[i]);
        const f32 frame = f32(record->mId);
        for (Track& track : mExecuteTracks) {
            if (track.mpTarget != nullptr) nGUI::evaluateKeyedParam(frame, -1.0f, &track, true);
        }
        if (state.mTransitionKind == 3) {
            if (const cGUIVariable* variable = findVariable(state.mTransitionOperand)) {
                mVariableSnapshot = variable->getIntegerValue();
            }
        }
        applyStateParams(*entry, true);
        setFlag(FLAG_STATE_ENTERED, true);
    }
    if (testTransition(*entry)) return gotoFlow(state.mpNext, true);
    return false;
}

void uGUI::applyStateParams(StateEntry& entry, bool force) {
    for (u32 i = 0; i < entry.mTrackCount; ++i) {
        nGUI::evaluateKeyedParam(mStateClock, mPreviousStateClock, &entry.mpTracks[i], force);
    }
}

bool uGUI::testTransition(const StateEntry& entry) {
    const nGUI::State& state = *entry.mpState;
    const u32 operand = state.mTransitionOperand;
    switch (state.mTransitionKind) {
        case 0: return f32(state.mEndTime) <= mStateClock;
        case 1: return f32(operand) <= f32(s64(mStateClock));
        case 3: {
            const cGUIVariable* variable = findVariable(operand);
            if (variable == nullptr) return false;
            if (!hasFlag(FLAG_ENTERED_THIS_FRAME) && variable->isChanged()) return true;
            return variable->getIntegerValue() != mVariableSnapshot;
        }
        case 4: {
            if (!(f32(state.mEndTime) <= mStateClock)) return false;
            if (operand == nGUI::NONE) return isAllFinished(mpRoot);
            cGUIInstance* instance = findInstance(operand);
            return instance != nullptr && instance->isFinished();
        }
        default: return false;
    }
}

void uGUI::runAction(const nGUI::Action& action) {
    switch (action.mKind) {
        case 0: {
            cGUIInstance* instance = findInstance(action.mId);
            // The operand is a position in the variable array.
            cGUIVariable* variable =
                action.mOperand < mVariables.getLength() ? static_cast<cGUIVariable*>(mVariables.get(action.mOperand))
                                                         : nullptr;
            if (instance == nullptr || variable == nullptr) return;
            KxPropertyList list;
            instance->buildActionPropertyList(list);
            if (KxProperty* property = list.findByName(action.mpName)) {
                if (variable->isKindOf(&cGUIVarInt::DTI)) property->setU32(u32(static_cast<cGUIVarInt*>(variable)->Value));
                if (variable->isKindOf(&cGUIVarFloat::DTI)) property->setF32(static_cast<cGUIVarFloat*>(variable)->Value);
            }
            list.clear();
            return;
        }
        case 1: {
            cGUIInstance* instance = findInstance(action.mId);
            if (instance == nullptr) return;
            KxPropertyList list;
            instance->buildEventList(list);
            if (KxProperty* event = namedEvent(list, action.mpName)) event->fireEvent();
            list.clear();
            return;
        }
        case 2: {
            cGUIVariable* variable = findVariable(action.mId);
            if (variable == nullptr) return;
            KxPropertyList list;
            variable->buildEventList(list);
            if (KxProperty* event = namedEvent(list, action.mpName)) event->fireEvent();
            list.clear();
            return;
        }
        case 3: {
            cGUIVariable* variable = findVariable(action.mId);
            if (variable == nullptr) return;
            const s32 value = s32(action.mOperand);
            if (variable->isKindOf(&cGUIVarInt::DTI)) static_cast<cGUIVarInt*>(variable)->setValue(value, false);
            if (variable->isKindOf(&cGUIVarFloat::DTI)) static_cast<cGUIVarFloat*>(variable)->setValue(f32(value), false);
            return;
        }
        default:
            return;
    }
}

bool uGUI::testConditions(const nGUI::BranchEntry& entry) {
    for (u32 i = 0; entry.mpConditions != nullptr && i < entry.mConditionCount; ++i) {
        const nGUI::Condition& c = entry.mpConditions[i];
        bool evaluated = true, holds = true;
        switch (entry.mKind) {
            case 0:
                holds = entry.mpTarget != nullptr;
                break;
            case 1:
                if (const cGUIVariable* variable = findVariable(c.mId)) {
                    holds = compare(rawValueOf(variable), c.mOperator, c.mValue, evaluated);
                }
                break;
            case 2: {
                const sGUI* system = sGUI::getInstance();
                if (system == nullptr || mpLayout == nullptr || c.mOperator > 1) break;
                const bool same = s32(system->getLanguage(mpLayout->getLanguageSettingNo())) == c.mValue;
                holds = c.mOperator == 0 ? same : !same;
                break;
            }
            case 3: {
                u32 state = 0;
                if (c.mOperator > 1 || !typingStateOf(findInstance(c.mId), state)) break;
                holds = (s32(state) == c.mValue) == (c.mOperator == 0);
                break;
            }
            default:
                break;
        }
        // A condition that cannot be evaluated holds.
        if (evaluated && !holds) return false;
    }
    return true;
}

// ---- Queries ----

bool uGUI::isAllFinished(cGUIInstance* instance) {
    if (instance == nullptr) return true;
    if (!instance->isPresent() || !instance->getPlay()) return true;
    if (!instance->isFinished()) return false;
    for (cGUIInstance* child = instance->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        if (!isAllFinished(child)) return false;
    }
    return true;
}

bool uGUI::isAnimationDone(cGUIInstance* instance) {
    for (cGUIInstance* child = instance->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        if (child->isPresent() && child->isKindOf(&cGUIInstAnimation::DTI) && !child->isFinished()) return false;
        if (!isAnimationDone(child)) return false;
    }
    return true;
}

bool uGUI::isStateAnimationDone(bool withInstances) {
    if (!getPlay() || mpCurrentFlow == nullptr || mpCurrentFlow->mKind != FlowRecord::STATE) return true;
    const StateEntry* entry = stateEntryOf(mpCurrentFlow);
    const bool done = entry == nullptr || entry->mpState == nullptr || f32(entry->mpState->mEndTime) <= mStateClock;
    if (!withInstances || !done || mpRoot == nullptr) return done;
    return isAnimationDone(mpRoot);
}
