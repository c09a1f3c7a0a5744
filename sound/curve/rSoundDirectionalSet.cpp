#include "sound/curve/rSoundDirectionalSet.h"

#include <algorithm>
#include <cstdint>

#include "core/object/KxDefineClass.h"
#include "sound/file/SoundFileImage.h"

KX_DEFINE_CLASS(rSoundDirectionalSet, cResource, 0);

namespace {

constexpr u64 DIRECTIONAL_NONE = ~0ull;

} // namespace

void rSoundDirectionalSet::unload() {
    mImage.clear();
    mIndexCount = mCurveCount = 0;
    mNumbers.clear();
    mTable.clear();
}

bool rSoundDirectionalSet::relocate() {
    const u64 size = mImage.size();
    u8* base = mImage.data();
    if (!kxSoundHasHeader(mImage, MAGIC, VERSION, HEADER_SIZE)) return false;
    mIndexCount = kxSoundValueAt<u32>(base + 8);
    mCurveCount = kxSoundValueAt<u32>(base + 12);
    if (!kxSoundFits(size, HEADER_SIZE, mIndexCount, sizeof(Index))) return false;
    // Every reference is checked before any becomes a pointer. Curves lie
    // after the index records and apart from each other, so that turning one
    // curve's reference into a pointer never changes another record.
    const u64 indexEnd = HEADER_SIZE + static_cast<u64>(mIndexCount) * sizeof(Index);
    std::vector<u64> offsets;
    for (u32 i = 0; i < mIndexCount; ++i) {
        const u64 offset = index()[i].mCurveRef;
        if (offset == DIRECTIONAL_NONE) continue;
        if (offset < indexEnd || !kxSoundFits(size, offset, 1, sizeof(cSoundDirectionalCurveData), 8)) return false;
        const auto* curve = reinterpret_cast<const cSoundDirectionalCurveData*>(base + offset);
        if (curve->mPointsRef == DIRECTIONAL_NONE ? curve->mPointNum != 0
                                      : !kxSoundFits(size, curve->mPointsRef, curve->mPointNum, 8, 4)) {
            return false;
        }
        offsets.push_back(offset);
    }
    std::vector<u64> distinct = offsets;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (size_t i = 1; i < distinct.size(); ++i) {
        if (distinct[i] - distinct[i - 1] < sizeof(cSoundDirectionalCurveData)) return false;
    }
    for (u64 offset : distinct) {
        auto* curve = reinterpret_cast<cSoundDirectionalCurveData*>(base + offset);
        const u64 points = curve->mPointsRef;
        curve->mpPoints = points == DIRECTIONAL_NONE ? nullptr : reinterpret_cast<const cSoundCurvePoint*>(base + points);
    }
    for (u32 i = 0; i < mIndexCount; ++i) {
        Index& record = index()[i];
        const u64 offset = record.mCurveRef;
        record.mpCurve = offset == DIRECTIONAL_NONE ? nullptr : reinterpret_cast<const cSoundDirectionalCurveData*>(base + offset);
        mNumbers.push_back(record.mNo);
    }
    kxSoundBuildNumberTable(mNumbers, mTable);
    return true;
}

bool rSoundDirectionalSet::load(KxStream& stream) {
    unload();
    if (!kxSoundReadImage(stream, mImage) || !relocate()) {
        unload();
        return false;
    }
    return true;
}

bool rSoundDirectionalSet::save(KxStream& stream) {
    SoundImageBuilder out;
    out.put<u32>(MAGIC);
    out.put<u32>(VERSION);
    out.put<u32>(mIndexCount);
    // Curves follow the index records in record order, each curve once, then
    // each curve's points.
    std::vector<const cSoundDirectionalCurveData*> curves;
    std::vector<size_t> curveOf(mIndexCount, SIZE_MAX);
    for (u32 i = 0; i < mIndexCount; ++i) {
        const cSoundDirectionalCurveData* curve = index()[i].mpCurve;
        if (curve == nullptr) continue;
        size_t found = 0;
        while (found < curves.size() && curves[found] != curve) ++found;
        if (found == curves.size()) curves.push_back(curve);
        curveOf[i] = found;
    }
    out.put<u32>(static_cast<u32>(curves.size()));
    const size_t curveBase = HEADER_SIZE + sizeof(Index) * static_cast<size_t>(mIndexCount);
    size_t pointsAt = curveBase + sizeof(cSoundDirectionalCurveData) * curves.size();
    for (u32 i = 0; i < mIndexCount; ++i) {
        out.put<u32>(index()[i].mNo);
        out.put<u32>(index()[i].mReserved);
        out.put<u64>(curveOf[i] == SIZE_MAX ? DIRECTIONAL_NONE : curveBase + sizeof(cSoundDirectionalCurveData) * curveOf[i]);
    }
    for (const cSoundDirectionalCurveData* curve : curves) {
        out.put<u32>(curve->mPointNum);
        out.put<f32>(curve->mZeroValue);
        out.put<f32>(curve->mPiValue);
        out.put<u32>(curve->mReserved);
        out.put<u64>(curve->mpPoints == nullptr ? DIRECTIONAL_NONE : pointsAt);
        if (curve->mpPoints != nullptr) pointsAt += sizeof(cSoundCurvePoint) * curve->mPointNum;
    }
    for (const cSoundDirectionalCurveData* curve : curves) {
        if (curve->mpPoints != nullptr) out.putBytes(curve->mpPoints, sizeof(cSoundCurvePoint) * curve->mPointNum);
    }
    return out.writeTo(stream);
}

const rSoundDirectionalSet::Index* rSoundDirectionalSet::findIndex(u32 number) const {
    const s32 i = kxSoundFindNumber(mTable, mNumbers, number);
    return i < 0 ? nullptr : &index()[i];
}

f32 rSoundDirectionalSet::evaluate(u32 number, f32 x) const {
    const Index* record = findIndex(number);
    if (record == nullptr || record->mpCurve == nullptr) return 1.0f;
    return record->mpCurve->evaluate(x);
}
