#include "sound/bank/SoundRequestRecords.h"

#include <algorithm>

namespace {

constexpr u64 NONE = ~0ull;
constexpr u64 SIZES[SoundRequestRecords::KINDS] = {sizeof(cSoundSpeakerSetData), sizeof(cSoundSpeakerData),
                                                   sizeof(cSoundDirectionalCurveData), sizeof(cSoundCurvePoint)};

// Whether `count` items from `first` (-1 none, and then no items) lie in an array of `size`.
bool spanFits(u64 first, u64 count, u32 size) {
    if (first == NONE) return count == 0;
    return first <= size && count <= size - first;
}

} // namespace

bool SoundRequestRecords::disjoint(std::vector<Region> regions) {
    std::sort(regions.begin(), regions.end(), [](const Region& a, const Region& b) { return a.mStart < b.mStart; });
    for (size_t i = 1; i < regions.size(); ++i) {
        if (regions[i].mStart < regions[i - 1].mEnd) return false;
    }
    return true;
}

bool SoundRequestRecords::check(const std::vector<u8>& image, const u32 counts[KINDS], const u64 offsets[KINDS],
                                std::vector<Region>& written) {
    clear();
    const u8* base = image.data();
    for (u32 kind = 0; kind < KINDS; ++kind) {
        mCounts[kind] = counts[kind];
        mOffsets[kind] = offsets[kind];
        if (offsets[kind] == NONE) {
            if (counts[kind] != 0) return false;
            continue;
        }
        if (!kxSoundFits(image.size(), offsets[kind], counts[kind], SIZES[kind], 8)) return false;
        if (kind < 3 && counts[kind] > 0) {
            written.push_back({offsets[kind], offsets[kind] + counts[kind] * SIZES[kind]});
        }
    }
    if (!disjoint(written)) return false;
    // Arrays without offset have no records, so their loops below never run.
    auto at = [&](u32 kind) { return mOffsets[kind] == NONE ? base : base + mOffsets[kind]; };
    const auto* sets = reinterpret_cast<const cSoundSpeakerSetData*>(at(0));
    for (u32 i = 0; i < mCounts[0]; ++i) {
        if (!spanFits(sets[i].mSpeakersRef, sets[i].mSpeakerNum, mCounts[1])) return false;
    }
    const auto* speakers = reinterpret_cast<const cSoundSpeakerData*>(at(1));
    for (u32 i = 0; i < mCounts[1]; ++i) {
        if (speakers[i].mCurveRef != NONE && speakers[i].mCurveRef >= mCounts[2]) return false;
    }
    const auto* curves = reinterpret_cast<const cSoundDirectionalCurveData*>(at(2));
    for (u32 i = 0; i < mCounts[2]; ++i) {
        if (!spanFits(curves[i].mPointsRef, curves[i].mPointNum, mCounts[3])) return false;
    }
    return true;
}

void SoundRequestRecords::bind(std::vector<u8>& image) {
    u8* base = image.data();
    mpSets = mCounts[0] > 0 ? reinterpret_cast<cSoundSpeakerSetData*>(base + mOffsets[0]) : nullptr;
    mpSpeakers = mCounts[1] > 0 ? reinterpret_cast<cSoundSpeakerData*>(base + mOffsets[1]) : nullptr;
    mpCurves = mCounts[2] > 0 ? reinterpret_cast<cSoundDirectionalCurveData*>(base + mOffsets[2]) : nullptr;
    mpPoints = mCounts[3] > 0 ? reinterpret_cast<cSoundCurvePoint*>(base + mOffsets[3]) : nullptr;
    for (u32 i = 0; i < mCounts[2]; ++i) {
        const u64 first = mpCurves[i].mPointsRef;
        mpCurves[i].mpPoints = first == NONE || mpPoints == nullptr ? nullptr : mpPoints + first;
    }
    for (u32 i = 0; i < mCounts[1]; ++i) {
        const u64 curve = mpSpeakers[i].mCurveRef;
        mpSpeakers[i].mpCurve = curve == NONE ? nullptr : mpCurves + curve;
    }
    for (u32 i = 0; i < mCounts[0]; ++i) {
        const u64 first = mpSets[i].mSpeakersRef;
        mpSets[i].mpSpeakers = first == NONE || mpSpeakers == nullptr ? nullptr : mpSpeakers + first;
    }
}

const cSoundSpeakerSetData* SoundRequestRecords::speakerSet(s32 index) const {
    return index >= 0 && static_cast<u32>(index) < mCounts[0] ? mpSets + index : nullptr;
}

s64 SoundRequestRecords::indexOf(const cSoundSpeakerSetData* set) const {
    return set == nullptr ? -1 : set - mpSets;
}

void SoundRequestRecords::write(SoundImageBuilder& out, const size_t offsetFields[KINDS]) const {
    for (u32 kind = 0; kind < KINDS; ++kind) {
        out.patch<u64>(offsetFields[kind], mCounts[kind] > 0 || mOffsets[kind] != NONE ? out.size() : NONE);
        for (u32 i = 0; i < mCounts[kind]; ++i) {
            if (kind == 0) {
                out.put<u32>(mpSets[i].mCoordinate);
                out.put<u32>(mpSets[i].mSpeakerNum);
                out.put<u64>(mpSets[i].mpSpeakers == nullptr ? NONE : static_cast<u64>(mpSets[i].mpSpeakers - mpSpeakers));
            } else if (kind == 1) {
                out.putBytes(mpSpeakers[i].mPosition, 12);
                out.putBytes(mpSpeakers[i].mAngle, 12);
                out.put<u64>(mpSpeakers[i].mpCurve == nullptr ? NONE : static_cast<u64>(mpSpeakers[i].mpCurve - mpCurves));
            } else if (kind == 2) {
                out.put<u32>(mpCurves[i].mPointNum);
                out.put<f32>(mpCurves[i].mZeroValue);
                out.put<f32>(mpCurves[i].mPiValue);
                out.put<u32>(mpCurves[i].mReserved);
                out.put<u64>(mpCurves[i].mpPoints == nullptr ? NONE : static_cast<u64>(mpCurves[i].mpPoints - mpPoints));
            } else {
                out.putBytes(&mpPoints[i], sizeof(cSoundCurvePoint));
            }
        }
    }
}
