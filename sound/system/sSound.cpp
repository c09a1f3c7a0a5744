#include "sound/system/sSound.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sSound, cSystem, 0);

namespace {

constexpr f32 kMinus3Db = 0.70794578f;

} // namespace

sSound::sSound()
    : mCenterGain(kMinus3Db), mLfeGain(kMinus3Db), mSurroundLeftGain(kMinus3Db), mSurroundRightGain(kMinus3Db),
      mEnhanceLeftGain(kMinus3Db), mEnhanceRightGain(kMinus3Db) {
    for (f32& v : mMasterVolume) v = 1.0f;
}

sSound::sSound(u32 first, u32 second, Pair pair) : sSound() {
    mFirst = first;
    mSecond = second;
    mPair = pair;
}

sSound::~sSound() = default;

void sSound::update() { kxTraceCall("sAppSound", "update"); }
