#pragma once
// sSound::NativeSystemXAudio2 (the name kept from its first platform): the
// native system over platform/audio. A fixed graph: reverb-send submixes
// (stage 1, each with an EQ) feed their slot's reverb submix (stage 2, the
// library's reverb); auxiliary submixes (stage 2, each with an EQ) and the
// reverb submixes feed the master EQ submix (stage 3), which feeds the main
// submix (stage 4), whose matrix down-mixes into the mastering voice.
#include <atomic>
#include <mutex>

#include "platform/audio/Engine.h"
#include "platform/audio/Reverb.h"
#include "core/system/KxThread.h"
#include "platform/os/CriticalSection.h"
#include "sound/native/NativeSystem.h"
#include "sound/native/cSoundXAPO.h"

class cSoundMultiBandEQ;

class sSound::NativeSystemXAudio2 : public sSound::NativeSystem {
public:
    static constexpr u32 REVERB_SLOTS = 4;
    static constexpr u32 SENDS_PER_SLOT = 4;
    static constexpr u32 AUX = 4;
    static constexpr u32 EQS = 1 + AUX + REVERB_SLOTS * SENDS_PER_SLOT;
    // Pause of one device-check pass: each pass builds an engine.
    static constexpr u32 DEVICE_CHECK_PAUSE_MS = 1000;

    // The settings object of property "NativeSystemWindows": "Encryption"
    // and "CipherKey", served from the native system's members.
    class WinProperty : public KxObject {
        KX_DECLARE_CLASS(WinProperty)

    public:
        WinProperty() = default;
        explicit WinProperty(NativeSystemXAudio2* owner) : mpOwner(owner) {}
        void buildPropertyList(KxPropertyList& list) override;
        bool getEncryption() const { return mpOwner != nullptr && mpOwner->mEncryption; }
        void setEncryption(bool on) {
            if (mpOwner != nullptr) mpOwner->mEncryption = on;
        }
        u32 getCipherKey() const { return mpOwner != nullptr ? mpOwner->mCipherKey : 0; }
        void setCipherKey(u32 key) {
            if (mpOwner != nullptr) mpOwner->mCipherKey = key;
        }

    private:
        NativeSystemXAudio2* mpOwner = nullptr;
    };

    // Created without an engine: `init` builds it.
    explicit NativeSystemXAudio2(sSound& sound);
    ~NativeSystemXAudio2() override;

    bool createEngine();
    void createVoiceGraph();
    void createReverbVoices(u32 slot);
    void applyReverbSendMatrix(u32 slot);
    void applyReverbPreset(u32 slot);
    void checkDevice();

    void setUpdateThreadPriority() override;
    void setLoadThreadPriority() override;
    void updateThreadStep() override;
    void loadThreadStep() override;
    void init() override;
    void shutdown() override;
    void resetDevice() override;
    void restartEngine() override;
    void deviceCheckStep() override;
    void startDeviceCheck() override;
    void stopDeviceCheck() override;
    void setDeviceCheckThreadPriority() override;
    bool isDeviceChanged() const override { return mDeviceChanged; }
    void setEffectParams(const SoundEffectParams& params) override;
    void getEffectParams(SoundEffectParams& params) override;
    s32 getReverbState(u32 slot) const override { return slot < REVERB_SLOTS ? mReverbState[slot] : -1; }
    u32 getKind() const override { return 1; }
    void setReverbSendChannel(u32 slot, u32 channel, bool on) override;
    bool isReverbSendChannel(u32 slot, u32 channel) const override;
    void updateMasterMatrix() override;
    u32 getMasterChannels() const override { return mMasterChannels; }
    bool createPitchShifters() override;
    void destroyPitchShifters() override;
    nAudio::Voice& getPitchSubmix(u32 unit) { return mPitchSubmix[unit]; }
    f32 getSilenceThreshold() const override;
    void setSilenceThreshold(f32 db) override;

    bool isEngineReady() const { return mEngineReady; }
    bool hasCriticalError() const override { return mCriticalError; }
    u32 getUpdateInterval() const { return mUpdateInterval; }
    void setUpdateInterval(u32 ms) { mUpdateInterval = ms; }
    WinProperty& getWinProperty() { return mWinProperty; }
    nAudio::Engine& getEngine() { return mEngine; }
    nAudio::Voice& getMainSubmix() { return mMainSubmix; }
    nAudio::Voice& getMasterEqSubmix() { return mMasterEqSubmix; }
    nAudio::Voice& getMasteringVoice() { return mMasteringVoice; }
    nAudio::Voice& getAuxSubmix(u32 i) { return mAuxSubmix[i]; }
    nAudio::Voice& getReverbSubmix(u32 slot) { return mReverbSubmix[slot]; }
    nAudio::Voice& getReverbSendSubmix(u32 slot, u32 i) { return mReverbSendSubmix[slot][i]; }
    // 0 the master EQ, 1-4 the auxiliary EQs, 5 + slot x 4 + i the send EQs.
    cSoundMultiBandEQ* getEq(u32 index) { return index < EQS ? mpEq[index] : nullptr; }
    nOs::CriticalSection& getLock() { return mLock; }
    // The mix level of a reverb slot's send.
    f32 getReverbMix(u32 slot) const { return slot < REVERB_SLOTS ? mReverbMix[slot] : 0.0f; }
    bool isDeviceCheckEnabled() const { return mDeviceCheckEnabled; }

    // Loops the device check until stopped.
    class DeviceCheckThread : public KxThread {
    public:
        explicit DeviceCheckThread(NativeSystemXAudio2& owner);
        void run(u64) override;

    private:
        NativeSystemXAudio2& mOwner;
    };

private:
    static constexpr u32 MASTER_EQ = 0;
    // The pause after a check, cut short when `thread` is asked to stop.
    static void pauseDeviceCheck(const KxThread* thread);
    static u32 sendEq(u32 slot, u32 i) { return 1 + AUX + slot * SENDS_PER_SLOT + i; }
    void setEq(cSoundMultiBandEQ& eq, const u32* words);
    void getEq(const cSoundMultiBandEQ& eq, u32* words) const;
    void destroyGraph();

    std::atomic<u32> mUpdateInterval{5};
    nAudio::Engine mEngine;
    nAudio::Voice mMasteringVoice;
    u32 mMasterChannels = 0;
    nAudio::Voice mMainSubmix;
    nAudio::Voice mMasterEqSubmix;
    nAudio::Voice mAuxSubmix[AUX];
    nAudio::Voice mReverbSendSubmix[REVERB_SLOTS][SENDS_PER_SLOT];
    nAudio::Voice mReverbSubmix[REVERB_SLOTS];
    cSoundMultiBandEQ* mpEq[EQS] = {};
    cSoundMasterXAPO mMasterEffect;
    cSoundEqXAPO mEqEffect[EQS];
    cSoundPitchXAPO mPitchEffect[PITCH_UNITS];
    nAudio::Voice mPitchSubmix[PITCH_UNITS];
    void* mpReverbEffect[REVERB_SLOTS] = {};
    nAudio::I3DL2 mReverbPreset[REVERB_SLOTS];
    f32 mReverbMix[REVERB_SLOTS];
    f32 mReverbSend[REVERB_SLOTS][8];
    s32 mReverbState[REVERB_SLOTS] = {-1, -1, -1, -1};
    // The load thread's stream service reads it while a device reset on the
    // update thread rebuilds the engine.
    std::atomic<bool> mEngineReady{false};
    std::atomic<bool> mCriticalError{false};
    f32 mSilenceThreshold = 0.0f;
    std::atomic<bool> mDeviceCheckEnabled{true};
    std::atomic<bool> mDeviceChanged{false};
    nOs::CriticalSection mLock;
    // The known devices (the sound system's count and default id): the
    // device-check thread compares them while a reset writes them anew.
    std::mutex mDeviceLock;
    u32 mCipherKey = 0;
    bool mEncryption = false;
    WinProperty mWinProperty{this};
    // Last: its body uses the members above.
    DeviceCheckThread mDeviceCheckThread{*this};
};
