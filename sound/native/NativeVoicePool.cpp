#include "sound/native/NativeVoicePool.h"

void sSound::NativeVoicePool::destroySourceVoices() {
    for (NativeVoice& v : mSe) v.mSource.destroy();
    for (NativeVoice& v : mStream) v.mSource.destroy();
    mPcm.mSource.destroy();
}
