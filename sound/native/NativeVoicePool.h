#pragma once
// sSound::NativeVoicePool: the native voices that bind the sound system's
// voices to source voices of the audio layer (128 for SE voices, 8 for stream
// voices, one for the PCM voice). Least form: the source voices, which the
// engine's teardown destroys; binding and playing are still to come.
#include "platform/audio/Voice.h"
#include "sound/system/sSound.h"

class sSound::NativeVoicePool {
public:
    struct NativeVoice {
        nAudio::SourceVoice mSource;
    };

    // Destroys every source voice; the native voices stay.
    void destroySourceVoices();

    NativeVoice mSe[SE_VOICES];
    NativeVoice mStream[STREAM_VOICES];
    NativeVoice mPcm;
};
