#include "game/app/sAppFlag.h"

#include <algorithm>
#include <cstring>

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/system/KxErrorReporter.h"
#include "game/app/sLauncher.h"

KX_DEFINE_CLASS(sAppFlag, cSystem, 0);
KX_DEFINE_CLASS(cAchievementFlag, KxObject, 0);
KX_DEFINE_CLASS(cMusicSongsNewFlag, KxObject, 0);
KX_DEFINE_CLASS(cMusicVoiceNewFlag, KxObject, 0);
KX_DEFINE_CLASS(cArtNewFlag, KxObject, 0);
KX_DEFINE_CLASS(cExtraNewFlag, KxObject, 0);
KX_DEFINE_CLASS(nDLC::nVask::cDLCArtNewFlag, KxObject, 0);
KX_DEFINE_CLASS(nDLC::nVask::cDLCSongNewFlag, KxObject, 0);
KX_DEFINE_CLASS(cSysFlagVX, KxObject, 0);
KX_DEFINE_CLASS(cSce00FlagVX, KxObject, 0);
KX_DEFINE_CLASS(cSce01FlagVX, KxObject, 0);
KX_DEFINE_CLASS(cSce02FlagVX, KxObject, 0);
KX_DEFINE_CLASS(cSce03FlagVX, KxObject, 0);
KX_DEFINE_CLASS(cSce04FlagVX, KxObject, 0);
KX_DEFINE_CLASS(cSce05FlagVX, KxObject, 0);
KX_DEFINE_CLASS(cSce07FlagVX, KxObject, 0);
KX_DEFINE_CLASS(cRetryFlagVX, KxObject, 0);
KX_DEFINE_CLASS(cMovieFlagVX, KxObject, 0);
KX_DEFINE_CLASS(cOpDemoFlagVX, KxObject, 0);
KX_DEFINE_CLASS(cPluginFlagVX, KxObject, 0);
KX_DEFINE_CLASS(cReadFlagVX, KxObject, 0);
KX_DEFINE_CLASS(cSysFlagQK, KxObject, 0);
KX_DEFINE_CLASS(cSce00FlagQK, KxObject, 0);
KX_DEFINE_CLASS(cSce01FlagQK, KxObject, 0);
KX_DEFINE_CLASS(cSce02FlagQK, KxObject, 0);
KX_DEFINE_CLASS(cSce03FlagQK, KxObject, 0);
KX_DEFINE_CLASS(cSce04FlagQK, KxObject, 0);
KX_DEFINE_CLASS(cSce05FlagQK, KxObject, 0);
KX_DEFINE_CLASS(cSce07FlagQK, KxObject, 0);
KX_DEFINE_CLASS(cRetryFlagQK, KxObject, 0);
KX_DEFINE_CLASS(cMovieFlagQK, KxObject, 0);
KX_DEFINE_CLASS(cOpDemoFlagQK, KxObject, 0);
KX_DEFINE_CLASS(cPluginFlagQK, KxObject, 0);
KX_DEFINE_CLASS(cReadFlagQK, KxObject, 0);
KX_DEFINE_CLASS(cDLCCostumeChangeFlag, KxObject, 0);
KX_DEFINE_CLASS(cDLCNewFlag, KxObject, 0);
KX_DEFINE_CLASS(cDbgFlag, KxObject, 0);

namespace {

// Flag i is bit i % 32 of word i / 32; the index is in range.
bool testBit(const u32* words, s32 index) { return (words[index / 32] >> (index % 32) & 1u) != 0; }

void assignBit(u32* words, s32 index, bool on) {
    const u32 bit = 1u << (index % 32);
    words[index / 32] = on ? words[index / 32] | bit : words[index / 32] & ~bit;
}

}  // namespace

// ---- Flag tables ----

template <u32 N>
void cFlagTable<N>::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::event<&cFlagTable::onAll>(this, "On All"));
    list.add(KxProperty::event<&cFlagTable::offAll>(this, "Off All"));
    list.add(KxProperty::fieldArray(this, "mRaw", KX_PROP_TYPE_U32, mRaw, N));
}

template <u32 N>
void cFlagTable<N>::onAll() {
    std::fill(std::begin(mRaw), std::end(mRaw), ~0u);
}

template <u32 N>
void cFlagTable<N>::offAll() {
    std::fill(std::begin(mRaw), std::end(mRaw), 0u);
}

template <u32 N>
bool cFlagTable<N>::test(s32 index) const {
    return index >= 0 && index < FLAG_COUNT && testBit(mRaw, index);
}

template <u32 N>
void cFlagTable<N>::assign(s32 index, bool on) {
    if (index >= 0 && index < FLAG_COUNT) assignBit(mRaw, index, on);
}

bool appFlagTestBit128(const cFlagTable<4>& table, s32 index) { return table.test(index); }
bool appFlagTestBit256(const cFlagTable<8>& table, s32 index) { return table.test(index); }
bool appFlagTestBit320(const cFlagTable<10>& table, s32 index) { return table.test(index); }

// The system flag tables of the sets, which the menus and the scenario
// start address directly, and the read-page tables the script players mark.
template class cFlagTable<1>;
template class cFlagTable<2>;
template class cFlagTable<3>;
template class cFlagTable<1775>;
template class cFlagTable<2174>;

// ---- The store ----

namespace {

// The derived-flag rule lists, back to back: {key, n, n sources, target}
// per rule, lists of set VX types 2, 4, 5, then of set QK types 2, 3.
constexpr s32 kFlagRules[sAppFlag::FLAG_RULE_COUNT] = {
    104, 3, 11, 12, 13, 56, 92, 3, 21, 22, 23, 57,
    93, 4, 23, 24, 25, 26, 113,
    111, 2, 36, 37, 143, 128, 4, 38, 39, 40, 41, 144, 128, 3, 81, 82, 83, 145, 129, 1, 46, 146, 141, 2, 58, 59, 147,
    23, 2, 3, 4, 62, 27, 3, 126, 127, 128, 63,
    182, 1, 85, 232, 127, 3, 106, 107, 108, 233,
};

s32 liveSet() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
}

}  // namespace

sAppFlag* sAppFlag::mpInstance = nullptr;

sAppFlag::sAppFlag() {
    std::memcpy(mFlagRule, kFlagRules, sizeof(mFlagRule));
    mpInstance = this;
}

sAppFlag::~sAppFlag() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sAppFlag::update() { kxTraceCall("sAppFlag", "update"); }

void sAppFlag::buildPropertyList(KxPropertyList& list) {
    auto add = [&](KxObject& table, const char* name) {
        list.add(KxProperty::field(this, name, KX_PROP_TYPE_CLASS, &table));
    };
    add(mAchievementFlag, "mAchievementFlag");
    add(mMusicSongsNewFlag, "mMusicSongsNewFlag");
    add(mMusicVoiceNewFlag, "mMusicVoiceNewFlag");
    add(mArtNewFlag, "mArtNewFlag");
    add(mExtraNewFlag, "mExtraNewFlag");
    add(mArtDLCNewFlag, "mArtDLCNewFlag");
    add(mSongDLCNewFlag, "mSongDLCNewFlag");
    add(mSysFlagVX, "mSysFlagVX");
    add(mSce00FlagVX, "mSce00FlagVX");
    add(mSce01FlagVX, "mSce01FlagVX");
    add(mSce02FlagVX, "mSce02FlagVX");
    add(mSce03FlagVX, "mSce03FlagVX");
    add(mSce04FlagVX, "mSce04FlagVX");
    add(mSce05FlagVX, "mSce05FlagVX");
    add(mSce07FlagVX, "mSce07FlagVX");
    add(mRetryFlagVX, "mRetryFlagVX");
    add(mMovieFlagVX, "mMovieFlagVX");
    add(mOpDemoFlagVX, "mOpDemoFlagVX");
    add(mReadFlagVX, "mReadFlagVX");
    add(mSysFlagQK, "mSysFlagQK");
    add(mSce00FlagQK, "mSce00FlagQK");
    add(mSce01FlagQK, "mSce01FlagQK");
    add(mSce02FlagQK, "mSce02FlagQK");
    add(mSce03FlagQK, "mSce03FlagQK");
    add(mSce04FlagQK, "mSce04FlagQK");
    add(mSce05FlagQK, "mSce05FlagQK");
    add(mSce07FlagQK, "mSce07FlagQK");
    add(mRetryFlagQK, "mRetryFlagQK");
    add(mMovieFlagQK, "mMovieFlagQK");
    add(mOpDemoFlagQK, "mOpDemoFlagQK");
    add(mReadFlagQK, "mReadFlagQK");
    add(mDLCCostumeChangeFlag, "mDLCCostumeChangeFlag");
    add(mDbgFlag, "mDbgFlag");
    add(mDLCNewFlag, "mDLCNewFlag");
    list.add(KxProperty::event<&sAppFlag::clearFlagStack>(this, "Clear FlagStack"));
}

sAppFlag::Target sAppFlag::target(u32 type, bool writing) const { return targetIn(liveSet(), type, writing); }

sAppFlag::Target sAppFlag::targetIn(s32 set, u32 type, bool writing) const {
    if (set < sLauncher::EPISODE_VX || set > sLauncher::EPISODE_COLLECTION) return {};
    if (type >= TYPE_COUNT) kxFatalError("不正なタイプのフラグが指定されました。type:%d\n", static_cast<s32>(type));
    if (type == 9) return of(mAchievementFlag);
    if (set == sLauncher::EPISODE_VX) {
        switch (type) {
            case 0: return of(mSysFlagVX);
            case 1: return of(mSce00FlagVX);
            case 2: return of(mSce01FlagVX);
            case 3: return of(mSce02FlagVX);
            case 4: return of(mSce03FlagVX);
            case 5: return of(mSce04FlagVX);
            case 6: return of(mSce05FlagVX);
            case 7: return of(mSce07FlagVX);
            default: return of(mRetryFlagVX);
        }
    }
    // The collection reads the QK tables of types 0 to 5 and writes type 0 only.
    if (set == sLauncher::EPISODE_COLLECTION && (type > 5 || (writing && type != 0))) return {};
    switch (type) {
        case 0: return of(mSysFlagQK);
        case 1: return of(mSce00FlagQK);
        case 2: return of(mSce01FlagQK);
        case 3: return of(mSce02FlagQK);
        case 4: return of(mSce03FlagQK);
        case 5: return of(mSce04FlagQK);
        case 6: return of(mSce05FlagQK);
        case 7: return of(mSce07FlagQK);
        default: return of(mRetryFlagQK);
    }
}

bool sAppFlag::getFlag(u32 type, s32 index) const {
    const Target table = target(type, false);
    return table.words != nullptr && index >= 0 && index < table.limit && testBit(table.words, index);
}

bool sAppFlag::getFlagOfSet(s32 set, u32 type, s32 index) const {
    if (set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK) return false;
    const Target table = targetIn(set, type, false);
    return table.words != nullptr && index >= 0 && index < table.limit && testBit(table.words, index);
}

void sAppFlag::setFlag(u32 type, s32 index) {
    const Target table = target(type, true);
    if (table.words != nullptr && index >= 0 && index < table.limit) assignBit(table.words, index, true);
}

void sAppFlag::clearFlag(u32 type, s32 index) {
    const Target table = target(type, true);
    if (table.words != nullptr && index >= 0 && index < table.limit) assignBit(table.words, index, false);
}

bool sAppFlag::pushFlag(u32 type, s32 index) {
    const s16 type16 = static_cast<s16>(type);
    const s16 index16 = static_cast<s16>(index);
    for (StackEntry& entry : mFlagStack) {
        if (entry.type == type16 && entry.index == index16) return false;
        if (entry.type < 0) {
            entry = {type16, index16, getFlag(type, index) ? 1 : 0};
            return true;
        }
    }
    return false;
}

bool sAppFlag::popFlag(u32 type, s32 index) {
    for (StackEntry& entry : mFlagStack) {
        if (entry.type != static_cast<s16>(type) || entry.index != static_cast<s16>(index)) continue;
        setFlag(type, index, entry.saved != 0);
        entry = StackEntry{};
        return true;
    }
    return false;
}

void sAppFlag::clearFlagStack() { std::fill(std::begin(mFlagStack), std::end(mFlagStack), StackEntry{}); }

void sAppFlag::clearScenarioFlags() {
    mSysFlagVX.assign(35, false);
    for (s32 index : {35, 59, 86, 89, 92, 94, 95}) mSysFlagQK.assign(index, false);
    mSce00FlagVX.offAll();
    mSce01FlagVX.offAll();
    mSce02FlagVX.offAll();
    mSce03FlagVX.offAll();
    mSce04FlagVX.offAll();
    mSce00FlagQK.offAll();
    mSce01FlagQK.offAll();
    mSce02FlagQK.offAll();
    mSce03FlagQK.offAll();
    mSce04FlagQK.offAll();
    mSysFlagQK.assign(48, false);
    mSysFlagVX.assign(37, false);
    mSysFlagQK.assign(37, false);
}
