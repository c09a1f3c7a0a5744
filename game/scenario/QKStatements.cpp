// The QK scenario manager's testimony statements with their two walking
// orders, the present and press data and the choices. Link walks stop after
// as many steps as the table has entries and at a link outside the table.
#include "game/app/sAppFlag.h"
#include "game/scenario/QKScenario.h"

namespace nQK {
namespace {

constexpr u32 COUNT = sScenario::STATEMENT_COUNT;

bool isLinkInTable(s8 link) { return link >= 0 && static_cast<u32>(link) < COUNT; }

}  // namespace

// ---- The table ----

void sScenario::resetStatementTable() {
    for (cStatement& entry : mStatements) entry = cStatement{};
    mStatementCount = 0;
    mCurrentStatement = 0;
    mSavedStatement = 0;
    for (cPresentEntry& entry : mPresentEntries) entry = {};
}

void sScenario::clearStatements() {
    lockStatements();
    resetStatementTable();
    unlockStatements();
}

void sScenario::addStatement(u32 flagType, u32 flagIndex, u32 label, u32 value2, u32 value3, u32 value4) {
    lockStatements();
    // A statement beyond the table is dropped.
    if (mStatementCount < COUNT) {
        cStatement& entry = mStatements[mStatementCount++];
        entry.mFlagType = flagType & mNumberMask;
        entry.mFlagIndex = flagIndex & mNumberMask;
        entry.mLabel = label & mNumberMask;
        entry.mValue2 = value2 & mNumberMask;
        entry.mValue3 = value3 & mNumberMask;
        entry.mValue4 = value4 & mNumberMask;
        entry.mExtra = 0;
        entry.mKind = cStatement::KIND_STATEMENT;
        entry.mUsed = 1;
    }
    unlockStatements();
}

void sScenario::addStatementMarker(u32 label) {
    lockStatements();
    if (mStatementCount < COUNT) {
        cStatement& entry = mStatements[mStatementCount];
        const s8 link = entry.mLink;
        entry = cStatement{};
        entry.mLink = link;
        entry.mLabel = label & mNumberMask;
        entry.mKind = cStatement::KIND_MARKER;
        entry.mUsed = 1;
        mMarkerIndex = mStatementCount++;
    }
    unlockStatements();
}

void sScenario::setStatementIndex(u32 n) {
    lockStatements();
    if (n < COUNT) mCurrentStatement = n;
    unlockStatements();
}

u32 sScenario::getStatementIndex() const { return mCurrentStatement; }

bool sScenario::isStatementEnabled(u32 n) const {
    if (n >= COUNT || mStatements[n].mUsed == 0) return false;
    const cStatement& entry = mStatements[n];
    if (entry.mFlagType == 0 && entry.mFlagIndex == 0) return true;
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(entry.mFlagType, entry.mFlagIndex);
}

void sScenario::saveStatementIndex() { mSavedStatement = mCurrentStatement; }

void sScenario::findSavedStatement(u32 label) {
    for (u32 n = 0; n < COUNT; ++n) {
        if (isStatementEnabled(n) && mStatements[n].mLabel == label) {
            mSavedStatement = n;
            return;
        }
    }
}

void sScenario::findStatement(u32 label) {
    for (u32 n = 0; n < COUNT; ++n) {
        if (isStatementEnabled(n) && mStatements[n].mLabel == label) {
            mCurrentStatement = n;
            return;
        }
    }
}

void sScenario::gotoFirstStatement() {
    lockStatements();
    mCurrentStatement = getFirstStatement();
    unlockStatements();
}

void sScenario::gotoNextStatement() { mCurrentStatement = getNextStatement(); }
void sScenario::gotoPrevStatement() { mCurrentStatement = getPrevStatement(); }
bool sScenario::isFirstStatement() const { return mCurrentStatement == getFirstStatement(); }
bool sScenario::isLastStatement() const { return mCurrentStatement == getLastStatement(); }
bool sScenario::isLastRealStatement() const { return mCurrentStatement == getLastRealStatement(); }

u32 sScenario::countStatements() const {
    u32 count = 0;
    for (u32 n = 0; n < COUNT; ++n) count += isStatementEnabled(n) && mStatements[n].mKind != cStatement::KIND_MARKER;
    return count;
}

u32 sScenario::getNthStatement(u32 nth) const {
    for (u32 n = 0; n < COUNT; ++n) {
        if (isStatementEnabled(n) && nth-- == 0) return n;
    }
    return 0;
}

// ---- Walks ----

// Links are searched among entries 0 to count - 2.
u32 sScenario::linkSearchEnd() const { return mStatementCount > 1 ? std::min(mStatementCount - 1, COUNT) : 0; }

bool sScenario::hasLinkTo(u32 entry, u32 target) const {
    return entry < COUNT && isLinkInTable(mStatements[entry].mLink) && static_cast<u32>(mStatements[entry].mLink) == target;
}

u32 sScenario::firstEnabledFrom(u32 from, u32 end) const {
    for (u32 n = from; n < end && n < COUNT; ++n) {
        if (isStatementEnabled(n)) return n;
    }
    return COUNT;
}

u32 sScenario::getFirstStatement() const {
    if (!usesLinkedOrder()) {
        const u32 first = firstEnabledFrom(0, COUNT);
        return first < COUNT ? first : 0;
    }
    const u32 end = linkSearchEnd();
    u32 head = 0;
    // Back to the head of the chain, at most one step per entry.
    for (u32 steps = 0; steps < COUNT; ++steps) {
        u32 from = end;
        for (u32 n = 0; n < end; ++n) {
            if (hasLinkTo(n, head)) {
                from = n;
                break;
            }
        }
        if (from == end || from == head) break;
        head = from;
    }
    if (head >= end) return head;
    const u32 first = firstEnabledFrom(head, end);
    return first < COUNT ? first : head;
}

u32 sScenario::getNextStatement() const {
    const u32 current = mCurrentStatement < COUNT ? mCurrentStatement : 0;
    u32 from = current + 1;
    if (usesLinkedOrder()) {
        const s8 link = mStatements[current].mLink;
        if (!isLinkInTable(link)) return mStatementCount > 0 ? mStatementCount - 1 : 0;
        if (isStatementEnabled(static_cast<u32>(link))) return static_cast<u32>(link);
        from = static_cast<u32>(link) + 1;
    }
    const u32 next = firstEnabledFrom(from, COUNT);
    return next < COUNT ? next : 0;
}

u32 sScenario::getPrevStatement() const {
    const u32 current = mCurrentStatement < COUNT ? mCurrentStatement : 0;
    if (usesLinkedOrder()) {
        for (u32 n = 0; n < linkSearchEnd(); ++n) {
            if (isStatementEnabled(n) && hasLinkTo(n, current)) return n;
        }
    }
    for (u32 n = current; n-- > 0;) {
        if (isStatementEnabled(n)) return n;
    }
    return 0;
}

u32 sScenario::getLastStatement() const {
    for (u32 n = std::min(mStatementCount, COUNT); n-- > 0;) {
        if (isStatementEnabled(n)) return n;
    }
    return 0;
}

u32 sScenario::getLastRealStatement() const {
    if (usesLinkedOrder()) {
        for (u32 n = 0; n < linkSearchEnd(); ++n) {
            if (isStatementEnabled(n) && mStatements[n].mLink == cStatement::LINK_END) return n;
        }
    }
    for (u32 n = std::min(mStatementCount, COUNT); n-- > 0;) {
        if (isStatementEnabled(n) && mStatements[n].mKind != cStatement::KIND_MARKER) return n;
    }
    return 0;
}

u32 sScenario::getStatementPosition() const {
    const u32 current = mCurrentStatement < COUNT ? mCurrentStatement : 0;
    if (!usesLinkedOrder()) {
        u32 position = 0;
        for (u32 n = 0; n < current; ++n)
            position += isStatementEnabled(n) && mStatements[n].mKind == cStatement::KIND_STATEMENT;
        return position;
    }
    // Consecutive entries with one link count as one position.
    auto backOverSharedLinks = [this](u32 n) {
        while (n > 0 && mStatements[n].mLink != cStatement::LINK_END && mStatements[n].mLink == mStatements[n - 1].mLink)
            --n;
        return n;
    };
    const u32 target = backOverSharedLinks(current);
    u32 walk = backOverSharedLinks(getFirstStatement());
    u32 position = 0;
    for (u32 steps = 0; steps < COUNT && walk != target; ++steps) {
        const s8 link = mStatements[walk].mLink;
        if (!isLinkInTable(link)) break;
        walk = static_cast<u32>(link);
        ++position;
    }
    return position;
}

// ---- Present entries ----

void sScenario::addPresentEntry(u32 key, u32 kind, s32 id) {
    for (cPresentEntry& entry : mPresentEntries) {
        if (entry.mUsed == 0) {
            entry = {key & mNumberMask, kind & mNumberMask, id, 1};
            return;
        }
    }
}

bool sScenario::isPresentFor(const cPresentEntry& entry) const {
    const u32 current = mCurrentStatement < COUNT ? mCurrentStatement : 0;
    return entry.mUsed != 0 && entry.mKey == mStatements[current].mValue3;
}

bool sScenario::isCorrectPresent() const {
    for (const cPresentEntry& entry : mPresentEntries) {
        if (isPresentFor(entry) && entry.mId == mPresentedId && static_cast<s32>(entry.mKind) == mPresentedKind) return true;
    }
    return false;
}

bool sScenario::hasNoPresentEntry() const {
    for (const cPresentEntry& entry : mPresentEntries) {
        if (isPresentFor(entry)) return false;
    }
    return true;
}

bool sScenario::isItemWithoutEntry() const {
    for (const cPresentEntry& entry : mPresentEntries) {
        if (entry.mUsed != 0 && entry.mId == mPresentedId && static_cast<s32>(entry.mKind) == mPresentedKind) return false;
    }
    return true;
}

// ---- Press data ----

void sScenario::resetPressData() {
    clearPressResult();
    clearPressLabels();
    clearPressEntries();
    clearDefaultLabel();
    mPresentedId = mPresentedKind = 0;
    mPresentCursor = 0;
}

void sScenario::setPressResult(s32 id, u32 label) {
    if (mPressResult.mUsed == 0) mPressResult = {id, label & mNumberMask, 1};
}

bool sScenario::isPressResult(s32 id) const { return mAnswered != 0 && mPressResult.mUsed != 0 && mPressResult.mId == id; }

void sScenario::clearPressResult() {
    mAnswered = 0;
    mPressResult = {};
    mPressResultValue = 0;
}

void sScenario::clearAnswered() { clearPressResult(); }
void sScenario::setAnswered() { mAnswered = 1; }
bool sScenario::isAnswered() const { return mAnswered != 0; }

void sScenario::addPressLabel(s32 id, u32 label) {
    for (cPressLabel& entry : mPressLabels) {
        if (entry.mUsed == 0) {
            entry = {id, label & mNumberMask, 1};
            return;
        }
    }
}

void sScenario::clearPressLabels() {
    for (cPressLabel& entry : mPressLabels) entry = {};
}

void sScenario::setPressEntry(u32 n, s32 id, u32 label) {
    if (n < PRESS_COUNT) mPressEntries[n] = {id, label & mNumberMask, 1};
}

void sScenario::setPressDone(u32 n) {
    if (n < PRESS_COUNT) mPressDone[n] = 1;
}

void sScenario::clearPressDone(u32 n) {
    if (n >= PRESS_COUNT) return;
    mPressDone[n] = 0;
    mPressEntries[n] = {};
}

void sScenario::clearPressEntries() {
    for (u32 n = 0; n < PRESS_COUNT; ++n) clearPressDone(n);
}

s32 sScenario::getPressLabelOf(s32 id) const {
    if (isPressResult(id)) return mPressResult.mLabel;
    for (u32 n = 0; n < PRESS_COUNT; ++n) {
        if (mPressDone[n] != 0 && mPressEntries[n].mUsed != 0 && mPressEntries[n].mId == id) return mPressEntries[n].mLabel;
    }
    for (const cPressLabel& entry : mPressLabels) {
        if (entry.mUsed != 0 && entry.mId == id) return entry.mLabel;
    }
    return -1;
}

void sScenario::setDefaultLabel(u32 label) {
    if (mDefaultLabelSet != 0) return;
    mDefaultLabel = label & mNumberMask;
    mDefaultLabelSet = 1;
}

void sScenario::clearDefaultLabel() {
    mDefaultLabel = 0;
    mDefaultLabelSet = 0;
    mPressExtra = 0;
}

bool sScenario::hasPressLabel(u32 n) const {
    const u32 saved = mSavedStatement < COUNT ? mSavedStatement : 0;
    return mStatements[saved].mPressKey == mStatements[getNthStatement(n)].mLabel;
}

s32 sScenario::getPressLabel(u32 n) const {
    const u32 saved = mSavedStatement < COUNT ? mSavedStatement : 0;
    if (hasPressLabel(n)) return mStatements[saved].mPressAnswer;
    return mDefaultLabelSet != 0 ? mDefaultLabel : -1;
}

void sScenario::setPressExtra(s32 value) { mPressExtra = value; }
s32 sScenario::getPressExtra() const { return mPressExtra; }

// ---- Choices ----

void sScenario::addChoice(s32 value, u32 second) {
    for (cChoice& choice : mChoices) {
        if (choice.mUsed == 0) {
            choice = {value, second & mNumberMask, 1};
            return;
        }
    }
}

void sScenario::clearChoices() {
    for (cChoice& choice : mChoices) choice = {};
    mChoiceIndex = 0;
}

u32 sScenario::countChoices() const {
    u32 count = 0;
    for (const cChoice& choice : mChoices) count += choice.mUsed != 0;
    return count;
}

s32* sScenario::getChoiceTable() { return &mChoiceIndex; }

u32 sScenario::getSelectedChoiceValue() const {
    return mChoiceIndex >= 0 && static_cast<u32>(mChoiceIndex) < CHOICE_COUNT ? mChoices[mChoiceIndex].mSecond : 0;
}

u8 sScenario::getChoiceResult() const { return mChoiceResult; }

}  // namespace nQK
