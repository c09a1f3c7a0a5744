#include "sound/curve/rSoundCurveSet.h"

#include "core/object/KxDefineClass.h"
#include <new>

#include "sound/file/SoundFileImage.h"

KX_DEFINE_CLASS(rSoundCurveSet, cResource, 0);

rSoundCurveSet::~rSoundCurveSet() { unload(); }

void rSoundCurveSet::unload() {
    delete[] mpImage;
    mpImage = nullptr;
    mImageSize = 0;
    mIndexCount = 0;
    mpIndex = nullptr;
    mCurves.clear();
}

bool rSoundCurveSet::takeImage(u8* image, u32 size) {
    if (size < HEADER_SIZE) return false;
    if (kxSoundValueAt<u32>(image) != MAGIC || kxSoundValueAt<u32>(image + 4) != VERSION) return false;
    const u32 indexCount = kxSoundValueAt<u32>(image + 8);
    const u32 curveCount = kxSoundValueAt<u32>(image + 12);
    const u64 offsets = HEADER_SIZE + static_cast<u64>(indexCount) * sizeof(Index);
    if (!kxSoundFits(size, HEADER_SIZE, indexCount, sizeof(Index)) || !kxSoundFits(size, offsets, curveCount, 8)) {
        return false;
    }
    std::vector<const Curve*> curves(curveCount);
    for (u32 i = 0; i < curveCount; ++i) {
        const u64 offset = kxSoundValueAt<u64>(image + offsets + 8 * i);
        if (!kxSoundFits(size, offset, 1, sizeof(Curve), 4)) return false;
        const Curve* curve = reinterpret_cast<const Curve*>(image + offset);
        if (!kxSoundFits(size, offset + sizeof(Curve), curve->mPointNum, sizeof(cSoundCurvePoint))) return false;
        curves[i] = curve;
    }
    mpImage = image;
    mImageSize = size;
    mIndexCount = indexCount;
    mpIndex = reinterpret_cast<const Index*>(image + HEADER_SIZE);
    mCurves = std::move(curves);
    return true;
}

bool rSoundCurveSet::load(KxStream& stream) {
    std::vector<u8> bytes;
    if (!kxSoundReadImage(stream, bytes)) return false;
    u8* image = new (std::nothrow) u8[bytes.size()];
    if (image == nullptr) return false;
    std::memcpy(image, bytes.data(), bytes.size());
    unload();
    if (!takeImage(image, static_cast<u32>(bytes.size()))) {
        delete[] image;
        return false;
    }
    return true;
}

bool rSoundCurveSet::save(KxStream& stream) {
    SoundImageBuilder out;
    out.put<u32>(MAGIC);
    out.put<u32>(VERSION);
    out.put<u32>(mIndexCount);
    out.put<u32>(getCurveCount());
    for (u32 i = 0; i < mIndexCount; ++i) out.putBytes(&mpIndex[i], sizeof(Index));
    const size_t offsets = out.size();
    out.zeros(8 * mCurves.size());
    for (size_t i = 0; i < mCurves.size(); ++i) {
        out.patch<u64>(offsets + 8 * i, out.size());
        out.putBytes(mCurves[i], sizeof(Curve) + mCurves[i]->mPointNum * sizeof(cSoundCurvePoint));
    }
    return out.writeTo(stream);
}

f32 rSoundCurveSet::evaluateCurve(const Curve& curve, f32 distance) {
    if (distance >= curve.mMaxDistance) return curve.mEndValue;
    const f32 t = distance / curve.mMaxDistance;
    return kxSoundCurveWalk(t, curve.mZeroValue, curve.mEndValue, curve.points(), curve.mPointNum);
}

f32 rSoundCurveSet::evaluateKind(u32 index, s16 Index::*kind, f32 distance) const {
    if (mpImage == nullptr || index >= mIndexCount) return 1.0f;
    const s16 curve = mpIndex[index].*kind;
    if (curve < 0 || static_cast<u32>(curve) >= mCurves.size()) return 1.0f;
    return evaluateCurve(*mCurves[curve], distance);
}

f32 rSoundCurveSet::evaluateVolume(u32 index, f32 distance) const { return evaluateKind(index, &Index::mVolume, distance); }
f32 rSoundCurveSet::evaluateReverb(u32 index, f32 distance) const { return evaluateKind(index, &Index::mReverb, distance); }
f32 rSoundCurveSet::evaluateLfe(u32 index, f32 distance) const { return evaluateKind(index, &Index::mLfe, distance); }
