#pragma once
// What the character resources of both sets share: the Shift-JIS names of
// their turning, part-side and constraint-limit properties, and the walks
// over their coordinate and look-down tables and the eye-offset steps, which
// differ only in the record classes they read.
#include "core/container/KxArray.h"
#include "game/app/sAppFlag.h"
#include "platform/types.h"

namespace nQK::nCharacterRecords {

inline constexpr const char kNeckJoint[] = "\x8E\xF1\x8A\xD6\x90\xDF\x94\xD4\x8D\x86";  // 首関節番号
inline constexpr const char kNeckLeft[] =
    "\x8E\xF1\x8D\xB6\x89\xF1\x93\x5D\x83\x49\x83\x74\x83\x5A\x83\x62\x83\x67";  // 首左回転オフセット
inline constexpr const char kNeckRight[] =
    "\x8E\xF1\x89\x45\x89\xF1\x93\x5D\x83\x49\x83\x74\x83\x5A\x83\x62\x83\x67";  // 首右回転オフセット
inline constexpr const char kBodyLeft[] =
    "\x91\xCC\x8D\xB6\x89\xF1\x93\x5D\x83\x49\x83\x74\x83\x5A\x83\x62\x83\x67";  // 体左回転オフセット
inline constexpr const char kBodyRight[] =
    "\x91\xCC\x89\x45\x89\xF1\x93\x5D\x83\x49\x83\x74\x83\x5A\x83\x62\x83\x67";  // 体右回転オフセット
inline constexpr const char kFrameNum[] = "\x83\x74\x83\x8C\x81\x5B\x83\x80\x90\x94";  // フレーム数
inline constexpr const char kInterpolation[] = "\x95\xE2\x8A\xD4\x95\xFB\x96\x40";  // 補間方法
inline constexpr const char kPartsThreshold[] =
    "\x8D\xB6\x89\x45\x83\x70\x81\x5B\x83\x63\x95\x5C\x8E\xA6\x8A\xEE\x8F\x80\x92\x6C";  // 左右パーツ表示基準値
inline constexpr const char kLeftParts[] = "\x8D\xB6\x91\xA4\x95\x5C\x8E\xA6\x83\x70\x81\x5B\x83\x63";  // 左側表示パーツ
inline constexpr const char kRightParts[] = "\x89\x45\x91\xA4\x95\x5C\x8E\xA6\x83\x70\x81\x5B\x83\x63";  // 右側表示パーツ
inline constexpr const char kRotOrder[] = "\x89\xF1\x93\x5D\x8F\x87\x8F\x98";  // 回転順序
// X軸回転上限, X軸回転下限 and the Y and Z twins.
inline constexpr const char kUpperLimit[3][12] = {"\x58\x8E\xB2\x89\xF1\x93\x5D\x8F\xE3\x8C\xC0",
                                                  "\x59\x8E\xB2\x89\xF1\x93\x5D\x8F\xE3\x8C\xC0",
                                                  "\x5A\x8E\xB2\x89\xF1\x93\x5D\x8F\xE3\x8C\xC0"};
inline constexpr const char kLowerLimit[3][12] = {"\x58\x8E\xB2\x89\xF1\x93\x5D\x89\xBA\x8C\xC0",
                                                  "\x59\x8E\xB2\x89\xF1\x93\x5D\x89\xBA\x8C\xC0",
                                                  "\x5A\x8E\xB2\x89\xF1\x93\x5D\x89\xBA\x8C\xC0"};

template <class Record>
const Record* entryOf(const KxArray& list, u32 index) {
    return static_cast<const Record*>(list.get(index));
}

// Of the entries for `place` (or `anyPlace`) and `position`, the first with
// the camera position's bit, else the first; null when none fits.
template <class Record>
const Record* findCoordinate(const KxArray& list, s32 place, s32 anyPlace, s32 position, u32 cameraPosition) {
    const Record* first = nullptr;
    for (u32 i = 0; i < list.getLength(); ++i) {
        const Record* entry = entryOf<Record>(list, i);
        if (entry == nullptr || entry->mPosition != position) continue;
        if (entry->mPlaceId != place && entry->mPlaceId != anyPlace) continue;
        if (entry->hasCameraPosition(cameraPosition)) return entry;
        if (first == nullptr) first = entry;
    }
    return first;
}

// Of the position's entries the last that matches the action or the cut;
// the first of the position when none does.
template <class Record>
const Record* findLookDown(const KxArray& list, s16 position, s16 action, s16 cut) {
    const Record* result = nullptr;
    for (u32 i = 0; i < list.getLength(); ++i) {
        const Record* entry = entryOf<Record>(list, i);
        if (entry == nullptr || s32(entry->mPosition) != s32(position)) continue;
        if (result == nullptr || entry->mAction == action) result = entry;
        if (entry->mCut != -1 && entry->mCut == cut) result = entry;
    }
    return result;
}

// Adds an eye's offsets for the gaze steps to `offset`, each scaled by
// `weight`: a horizontal step of two or more adds its offset twice, a
// vertical one adds its offset once.
template <class Eye>
void addEyeSteps(const Eye& eye, f32 offset[2], s8 horizontal, s8 vertical, f32 weight) {
    if (horizontal < 0) offset[0] += weight * eye.mLeftOffset;
    if (horizontal > 0) offset[0] += weight * eye.mRightOffset;
    if (horizontal <= -2) offset[0] += weight * eye.mLeftOffset;
    if (horizontal >= 2) offset[0] += weight * eye.mRightOffset;
    if (vertical < 0) offset[1] += weight * eye.mDownOffset;
    if (vertical > 0) offset[1] += weight * eye.mUpOffset;
}

// The facial record field `field` of entry `index`, or -1 past the list.
template <class Record>
s32 facialField(const KxArray& list, u32 index, s16 Record::*field) {
    const Record* entry = entryOf<Record>(list, index);
    return entry != nullptr ? entry->*field : -1;
}

// A conditional position applies when none of its place, position, flag
// type and flag number is -1, place and position are the asked ones and
// the flag is set; types past the store's tables would end the program,
// so a file's rule with one never applies.
template <class Record>
bool isConditionMet(const Record& rule, s16 place, s16 position) {
    if (rule.mPlace == -1 || rule.mPosition == -1 || rule.mFlagType == -1 || rule.mFlagNo == -1) return false;
    if (place != rule.mPlace || position != rule.mPosition) return false;
    if (rule.mFlagType < 0 || u32(rule.mFlagType) >= sAppFlag::TYPE_COUNT) return false;
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(u32(rule.mFlagType), rule.mFlagNo);
}

}  // namespace nQK::nCharacterRecords
