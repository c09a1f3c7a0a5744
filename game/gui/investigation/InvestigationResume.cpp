// The examination's resume record (1,320 bytes, little-endian) in the
// sub-panel's block of the save data. A record comes from a save file:
// every count and index read from it is bounded before use.
#include <cstring>

#include "game/gui/investigation/uInvestigationFrontGUI.h"
#include "game/gui/investigation/uInvestigationGUI.h"
#include "game/gui/investigation/uInvestigationPointGUI.h"
#include "gui/layout/rGUI.h"

namespace {

constexpr u32 kPointerX = 0;
constexpr u32 kPointerY = 2;
constexpr u32 kModeByte = 4;
constexpr u32 kValueA = 6;
constexpr u32 kValueB = 8;
constexpr u32 kPointing = 9;
constexpr u32 kCutToggle = 10;
constexpr u32 kDefaultLabel = 11;
constexpr u32 kViewIndex = 12;
constexpr u32 kStackTop = 13;
constexpr u32 kValueC = 20;
constexpr u32 kValueD = 24;
constexpr u32 kViews = 28;
constexpr u32 kStack = 32;
constexpr u32 kSpots = 40;
constexpr u32 kSpotBytes = 8;
constexpr u32 kConditions = 1064;
constexpr u32 kConditionBytes = 4;
constexpr u8 kViewEnd = 255;

template <class T>
void put(u8* record, u32 offset, T value) {
    std::memcpy(record + offset, &value, sizeof(T));
}

template <class T>
T get(const u8* record, u32 offset) {
    T value{};
    std::memcpy(&value, record + offset, sizeof(T));
    return value;
}

static_assert(kConditions + uInvestigationGUI::CONDITION_MAX * kConditionBytes <= uInvestigationGUI::RESUME_SIZE);
static_assert(kSpots + uInvestigationGUI::SPOT_NUM * kSpotBytes == kConditions);

}  // namespace

void uInvestigationGUI::store(u8* record) const {
    put<u8>(record, kModeByte, u8((mMode & 0xFu) | (mCarriedNibble & 0xFu) << 4));
    put<u8>(record, kValueB, mCarriedValueB);
    put<s32>(record, kValueC, mCarriedValueC);
    put<s32>(record, kValueD, mCarriedValueD);
    put<s16>(record, kValueA, s16(mCarriedValueA));
    if (mMode != 1) {
        put<u32>(record, kPointerX, 0);
        return;
    }
    const uInvestigationPointGUI* pointer = getPointGUI();
    const rGUI* layout = pointer != nullptr ? pointer->getLayout() : nullptr;
    const f32 width = layout != nullptr ? f32(layout->getWidth()) : 0.0f;
    const f32 height = layout != nullptr ? f32(layout->getHeight()) : 0.0f;
    const f32 x = pointer != nullptr ? width * 0.5f + pointer->getLayoutX() : 0.0f;
    const f32 y = pointer != nullptr ? height * 0.5f + pointer->getLayoutY() : 0.0f;
    put<u16>(record, kPointerX, u16(x > 0.0f && x < 65536.0f ? x : 0.0f));
    put<u16>(record, kPointerY, u16(y > 0.0f && y < 65536.0f ? y : 0.0f));
    put<u8>(record, kPointing, mPointing);
    put<u8>(record, kCutToggle, mCutToggle);
    put<u8>(record, kDefaultLabel, u8(mDefaultLabel));
    put<u8>(record, kViewIndex, u8(mViewIndex));
    put<s8>(record, kStackTop, s8(mSubViewTop));
    for (u32 i = 0; i < VIEW_MAX; ++i) put<u8>(record, kViews + i, i < mViewCount ? u8(mViews[i]) : kViewEnd);
    for (u32 i = 0; i < STACK_NUM; ++i) {
        put<s16>(record, kStack + i * 4, mSubViewStack[i].mCut);
        put<s16>(record, kStack + i * 4 + 2, mSubViewStack[i].mLabel);
    }
    for (u32 n = 0; n < SPOT_NUM; ++n) {
        const u32 at = kSpots + n * kSpotBytes;
        put<u8>(record, at, mSpots[n].mFirstLabel);
        put<u8>(record, at + 1, mSpots[n].mRepeatLabel);
        put<u8>(record, at + 2, mSpots[n].mEnableMark);
        put<s16>(record, at + 4, mSpots[n].mFlagType);
        put<s16>(record, at + 6, mSpots[n].mFlagIndex);
    }
    for (u32 i = 0; i < CONDITION_MAX; ++i) {
        const bool used = s32(i) < mConditionCount;
        put<s16>(record, kConditions + i * kConditionBytes, used ? s16(mConditions[i].mType) : s16(-1));
        put<s16>(record, kConditions + i * kConditionBytes + 2, used ? s16(mConditions[i].mIndex) : s16(-1));
    }
}

void uInvestigationGUI::restore(const u8* record) {
    const u8 mode = get<u8>(record, kModeByte);
    mMode = mode & 0xFu;
    mCarriedNibble = mode >> 4;
    mCarriedValueC = get<s32>(record, kValueC);
    mCarriedValueD = get<s32>(record, kValueD);
    mCarriedValueB = get<u8>(record, kValueB);
    mCarriedValueA = get<s16>(record, kValueA);
    mFirstShow = 0;
    if (mMode == 1) {
        mPointing = get<u8>(record, kPointing) != 0 ? 1 : 0;
        mCutToggle = get<u8>(record, kCutToggle) != 0 ? 1 : 0;
        uInvestigationFrontGUI* front = getFrontGUI();
        if (front != nullptr) front->resetInput();
        uInvestigationPointGUI* pointer = getPointGUI();
        if (front != nullptr && front->isShown() && pointer != nullptr) {
            pointer->show();
            updateHover();
        }
        if (pointer != nullptr) {
            const rGUI* layout = pointer->getLayout();
            const f32 width = layout != nullptr ? f32(layout->getWidth()) : 0.0f;
            const f32 height = layout != nullptr ? f32(layout->getHeight()) : 0.0f;
            pointer->placeAt(f32(get<u16>(record, kPointerX)) - width * 0.5f, f32(get<u16>(record, kPointerY)) - height * 0.5f);
        }
        mDefaultLabel = get<u8>(record, kDefaultLabel);
        mViewCount = 0;
        for (u32 i = 0; i < VIEW_MAX && get<s8>(record, kViews + i) >= 0; ++i) mViews[mViewCount++] = get<u8>(record, kViews + i);
        mViewIndex = get<u8>(record, kViewIndex);
        if (u32(mViewIndex) >= mViewCount) mViewIndex = 0;
        mSubViewTop = get<s8>(record, kStackTop);
        if (mSubViewTop < -1 || mSubViewTop >= s32(STACK_NUM)) mSubViewTop = -1;
        for (u32 i = 0; i < STACK_NUM; ++i) {
            mSubViewStack[i].mCut = get<s16>(record, kStack + i * 4);
            mSubViewStack[i].mLabel = get<s16>(record, kStack + i * 4 + 2);
        }
        for (u32 n = 0; n < SPOT_NUM; ++n) {
            const u32 at = kSpots + n * kSpotBytes;
            cHit& spot = mSpots[n];
            spot.mFirstLabel = get<u8>(record, at);
            spot.mRepeatLabel = get<u8>(record, at + 1);
            spot.mEnableMark = get<u8>(record, at + 2);
            spot.mFlagType = get<s16>(record, at + 4);
            spot.mFlagIndex = get<s16>(record, at + 6);
        }
        mConditionCount = 0;
        for (cCondition& condition : mConditions) condition = cCondition{};
        while (mConditionCount < s32(CONDITION_MAX)) {
            const u32 at = kConditions + u32(mConditionCount) * kConditionBytes;
            const s16 type = get<s16>(record, at);
            if (type < 0) break;
            mConditions[mConditionCount++] = {type, get<s16>(record, at + 2)};
        }
        mRoutine = &uInvestigationGUI::routineInitialTurn;
    }
    mRestoring = 1;
}
