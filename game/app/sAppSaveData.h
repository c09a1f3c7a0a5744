#pragma once
// Least form of the game's save data over the save layer: it holds the
// environment options and applies them to the render device at start-up.
#include "game/app/cEnvOption.h"
#include "game/app/sAppSystems.h"
#include "game/screen/sAppFade.h"
#include "game/screen/sAppFilter.h"
#include "game/sound/sAppSound.h"
#include "game/save/sSavedataEx.h"

class sAppSaveData : public sSavedataEx {
    KX_DECLARE_CLASS(sAppSaveData)

public:
    static constexpr s32 ANTI_ALIAS_ON = 2;

    static constexpr u32 CAMERA_RECORD_SIZE = 580;
    static constexpr u32 CAMERA_RECORD_NUM = 2;
    static constexpr u32 DEPTH_RECORD_SIZE = 20;

    static sAppSaveData* getInstance() {
        sSavedata* save = sSavedata::getInstance();
        return save != nullptr && save->isKindOf(&DTI) ? static_cast<sAppSaveData*>(save) : nullptr;
    }

    void update() override;
    // Save file names, buffers and slot defaults; none are kept yet.
    void setup();
    // Loads "env_option.ini" and applies display mode, screen mode,
    // anti-aliasing and vertical sync to the render device.
    void applyEnvOption();
    cEnvOption& getEnvOption() { return mEnvOption; }

    // The game state's places of the motion camera: one record per episode
    // set (0 the VX set, 1 the QK set) and the QK set's depth-move record.
    u8* getCameraRecord(u32 index) { return mCameraRecords[index < CAMERA_RECORD_NUM ? index : 0]; }
    u8 (&getDepthRecord())[DEPTH_RECORD_SIZE] { return mDepthRecord; }
    // The places of the fade block, the filter record and the sound record.
    u8 (&getFadeBlock())[sAppFade::BLOCK_BYTES] { return mFadeBlock; }
    u8 (&getFilterRecord())[sAppFilter::RECORD_BYTES] { return mFilterRecord; }
    sAppSound::cSoundSave& getSoundRecord() { return mSoundRecord; }

private:
    cEnvOption mEnvOption;
    u8 mCameraRecords[CAMERA_RECORD_NUM][CAMERA_RECORD_SIZE] = {};
    u8 mDepthRecord[DEPTH_RECORD_SIZE] = {};
    u8 mFadeBlock[sAppFade::BLOCK_BYTES] = {};
    u8 mFilterRecord[sAppFilter::RECORD_BYTES] = {};
    sAppSound::cSoundSave mSoundRecord = {};
};
