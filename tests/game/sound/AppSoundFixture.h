#pragma once
// The sound front in the sound system's manual mode on the step output, over
// the sample data set: the common SE bank loaded at the collection level, an
// episode set entered with its tables and resident banks, and the game
// systems the front reads (flags, options, the game GUI system, cameras).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSystems.h"
#include "game/sound/AppSoundServices.h"
#include "game/sound/sAppSound.h"
#include "game/support/AppResourceFixture.h"
#include "game/table/sAppTable.h"
#include "platform/audio/Engine.h"
#include "render/camera/uFreeCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "sampledata/SampleData.h"
#include "sound/system/SoundRequestRing.h"
#include "sound/system/SoundVoice.h"

// A sub-panel controller with the panel mode the sound front reads.
class uSoundTestSubPanel : public cUnit {
    KX_DECLARE_CLASS(uSoundTestSubPanel)

public:
    void buildPropertyList(KxPropertyList& list) override;
    s32 mPanelMode = 0;
};

class AppSoundFixture : public AppResourceFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The launcher's set becomes `set`; its table, court and scenario sound
    // archives load, its tables become the front's and its resident banks load.
    void enterSet(s32 set);
    // Releases the set's banks and drops its tables.
    void leaveSet();
    // One game frame: the front's update, then two update passes of 5 ms.
    void step(u32 frames = 1);
    // A frame with the load thread's pass, so that streams start and stopped
    // streams go idle.
    void streamStep(u32 frames = 1);
    u32 activeStreams();
    // The active SE voice of (bank, request), or null.
    sSound::Voice* voiceOf(const cResource* bank, s32 request);
    u32 countVoices(const cResource* bank, s32 request);
    // SE_TYPE row `bank` of the live set names `path`.
    void nameBank(s32 bank, const char* path);
    // Row `row` of SE table 3 (SE1) of the live set plays (bank, request).
    void nameSound(u32 row, u32 bank, u32 request);

    sAppSound* mpSound = nullptr;
    sAppFlag* mpFlag = nullptr;
    sOption* mpOption = nullptr;
    sAppGUI* mpAppGUI = nullptr;
    sAppCamera* mpCameras = nullptr;
    nQK::sAppTable* mpQK = nullptr;
    nVX::sAppTable* mpVX = nullptr;
    ::sAppTable* mpTables = nullptr;
};

inline u32 floatBitsOf(f32 value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
