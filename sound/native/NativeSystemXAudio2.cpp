#include "sound/native/NativeSystemXAudio2.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "sound/KxSoundLevel.h"
#include "sound/effect/cSoundMultiBandEQ.h"
#include "sound/native/NativeVoicePool.h"

KX_DEFINE_CLASS_NAMED(sSound::NativeSystemXAudio2::WinProperty, "sSound::NativeSystemXAudio2::WinProperty", KxObject, 0);

using Native = sSound::NativeSystemXAudio2;
using nAudio::ChainEntry;

namespace {

constexpr f32 kDefaultSend[8] = {1, 1, 0, 0, 1, 1, 1, 1}; // not centre and LFE

bool isDefaultRole(u32 role) { return role == nAudio::kRoleDefaultGame || role == nAudio::kRoleGlobalDefault; }

f32 asF32(u32 word) {
    f32 v;
    std::memcpy(&v, &word, 4);
    return v;
}

u32 asWord(f32 value) {
    u32 w;
    std::memcpy(&w, &value, 4);
    return w;
}

u32 asWord(s32 value) { return static_cast<u32>(value); }

} // namespace

Native::NativeSystemXAudio2(sSound& sound) : NativeSystem(sound) {
    for (u32 i = 0; i < EQS; ++i) {
        mpEq[i] = kxNew<cSoundMultiBandEQ>();
        mEqEffect[i].bind(mpEq[i]);
    }
    mMasterEffect.bind(&sound.mCompressor, &sound.mClipper);
    for (u32 s = 0; s < REVERB_SLOTS; ++s) {
        mReverbMix[s] = 1.0f;
        std::memcpy(mReverbSend[s], kDefaultSend, sizeof(kDefaultSend));
    }
}

Native::~NativeSystemXAudio2() {
    stopDeviceCheck();
    shutdown();
    destroyPitchShifters();
    for (cSoundMultiBandEQ*& eq : mpEq) {
        kxDelete(eq);
        eq = nullptr;
    }
}

bool Native::createEngine() {
    mCriticalError = false;
    if (!mEngine.create()) return false;
    mEngine.setCriticalErrorListener([this](u32) { mCriticalError = true; });
    nAudio::DeviceInfo device;
    const u32 channels = mEngine.deviceDetails(0, device) ? device.channels : 2;
    mMasterChannels = channels < 6 ? 2 : channels > 8 ? 8 : channels;
    mMasteringVoice = mEngine.createMasteringVoice(mMasterChannels, {{mMasterEffect.handle(), true, mMasterChannels}});
    if (!mMasteringVoice.valid()) {
        mEngine.release();
        return false;
    }
    std::lock_guard guard(mDeviceLock);
    mSound.mDeviceCount = mEngine.deviceCount();
    for (u32 i = 0; i < mSound.mDeviceCount; ++i) {
        if (mEngine.deviceDetails(i, device) && isDefaultRole(device.role)) mSound.mDefaultDeviceId = device.id;
    }
    mDeviceChanged = false;
    return true;
}

void Native::init() {
    mEngineReady = createEngine();
    if (!mEngineReady) return;
    createVoiceGraph();
    updateMasterMatrix();
}

void Native::createVoiceGraph() {
    const u32 c = mSound.mOutputChannels;
    mLock.enter();
    mMainSubmix = mEngine.createSubmixVoice(c, 4, {}, {});
    mMasterEqSubmix = mEngine.createSubmixVoice(c, 3, {mMainSubmix}, {{mEqEffect[MASTER_EQ].handle(), true, c}});
    mpEq[MASTER_EQ]->setChannels(c);
    for (u32 i = 0; i < AUX; ++i) {
        mAuxSubmix[i] = mEngine.createSubmixVoice(c, 2, {mMasterEqSubmix}, {{mEqEffect[1 + i].handle(), true, c}});
        mpEq[1 + i]->setChannels(c);
    }
    mLock.leave();
    createReverbVoices(0);
    for (u32 s = 0; s < REVERB_SLOTS; ++s) {
        mReverbPreset[s] = nAudio::I3DL2{};
        mReverbMix[s] = 1.0f;
        applyReverbPreset(s);
    }
}

void Native::createReverbVoices(u32 slot) {
    if (slot >= REVERB_SLOTS) return;
    const u32 r = mSound.mReverbChannelNum;
    mLock.enter();
    mpReverbEffect[slot] = nAudio::createReverb();
    std::vector<ChainEntry> chain;
    if (mpReverbEffect[slot] != nullptr) chain.push_back({mpReverbEffect[slot], true, r});
    mReverbSubmix[slot] = mEngine.createSubmixVoice(r, 2, {}, chain);
    mReverbSubmix[slot].setOutputVoices({mMasterEqSubmix});
    applyReverbSendMatrix(slot);
    for (u32 i = 0; i < SENDS_PER_SLOT; ++i) {
        const u32 eq = sendEq(slot, i);
        mpEq[eq]->setChannels(r);
        mReverbSendSubmix[slot][i] =
            mEngine.createSubmixVoice(r, 1, {mReverbSubmix[slot]}, {{mEqEffect[eq].handle(), true, r}});
    }
    mReverbState[slot] = 0;
    mLock.leave();
}

void Native::applyReverbSendMatrix(u32 slot) {
    if (slot >= REVERB_SLOTS || !mReverbSubmix[slot].valid()) return;
    const u32 c = mSound.mOutputChannels, r = mSound.mReverbChannelNum;
    const f32 g = c == 6 ? 1.0f : 0.8164966f;
    std::vector<f32> m(static_cast<size_t>(c) * r, 0.0f);
    for (u32 d = 0; d < c; ++d) m[d * r + d % r] = g * mReverbSend[slot][d];
    mLock.enter();
    mReverbSubmix[slot].setOutputMatrix(mMasterEqSubmix, r, c, m.data());
    mLock.leave();
}

void Native::applyReverbPreset(u32 slot) {
    if (!mEngineReady || slot >= REVERB_SLOTS || !mReverbSubmix[slot].valid()) return;
    nAudio::applyI3DL2(mpReverbEffect[slot], mReverbPreset[slot]);
}

void Native::updateMasterMatrix() {
    if (!mMainSubmix.valid() || !mMasteringVoice.valid()) return;
    const u32 s = mSound.mOutputChannels, d = mMasterChannels;
    const sSound& k = mSound;
    std::vector<f32> m(static_cast<size_t>(s) * d, 0.0f);
    auto at = [&](u32 out, u32 in) -> f32& { return m[out * s + in]; };
    const bool eight = s == 8;
    if (d == 2) {
        for (u32 o = 0; o < 2; ++o) {
            at(o, o) = 1.0f;
            at(o, 2) = k.mCenterGain;
            at(o, 3) = k.mLfeGain;
        }
        if (eight) {
            at(0, 4) = k.mEnhanceLeftGain, at(1, 5) = k.mEnhanceRightGain;
            at(0, 6) = k.mSurroundLeftGain, at(1, 7) = k.mSurroundRightGain;
        } else {
            at(0, 4) = k.mSurroundLeftGain, at(1, 5) = k.mSurroundRightGain;
        }
    } else if (d == 6 || d == 8) {
        for (u32 o = 0; o < 4; ++o) at(o, o) = 1.0f;
        if (!eight && d == 6) {
            at(4, 4) = at(5, 5) = 1.0f;
        } else if (!eight) {
            at(4, 4) = k.mEnhanceLeftGain, at(5, 5) = k.mEnhanceRightGain;
            at(6, 4) = k.mSurroundLeftGain, at(7, 5) = k.mSurroundRightGain;
        } else if (d == 6) {
            at(4, 4) = k.mEnhanceLeftGain, at(4, 6) = k.mSurroundLeftGain;
            at(5, 5) = k.mEnhanceRightGain, at(5, 7) = k.mSurroundRightGain;
        } else {
            at(4, 6) = at(5, 7) = at(6, 4) = at(7, 5) = 1.0f;
        }
    } // other counts (7) keep the all-zero matrix: silence
    mLock.enter();
    mMainSubmix.setOutputMatrix(mMasteringVoice, s, d, m.data());
    mLock.leave();
}

bool Native::createPitchShifters() {
    if (!NativeSystem::createPitchShifters()) return false;
    mLock.enter();
    for (u32 i = 0; i < PITCH_UNITS; ++i) {
        mPitchEffect[i].bind(mpPitchShifter[i]);
        if (mEngineReady && !mPitchSubmix[i].valid()) {
            mPitchSubmix[i] = mEngine.createSubmixVoice(1, 1, {mMasterEqSubmix}, {{mPitchEffect[i].handle(), true, 1}});
        }
    }
    mLock.leave();
    return true;
}

void Native::destroyPitchShifters() {
    mLock.enter();
    for (nAudio::Voice& v : mPitchSubmix) v.destroy();
    for (cSoundPitchXAPO& e : mPitchEffect) e.bind(nullptr);
    mLock.leave();
    NativeSystem::destroyPitchShifters();
}

void Native::destroyGraph() {
    mLock.enter();
    for (nAudio::Voice& v : mPitchSubmix) v.destroy();
    for (u32 s = 0; s < REVERB_SLOTS; ++s) {
        for (nAudio::Voice& v : mReverbSendSubmix[s]) v.destroy();
        mReverbSubmix[s].destroy();
        nAudio::releaseEffect(mpReverbEffect[s]);
        mpReverbEffect[s] = nullptr;
    }
    for (nAudio::Voice& v : mAuxSubmix) v.destroy();
    mMasterEqSubmix.destroy();
    mMainSubmix.destroy();
    mMasteringVoice.destroy();
    mLock.leave();
}

void Native::shutdown() {
    mEngine.stopEngine();
    if (sSound::NativeVoicePool* pool = mSound.getNativeVoicePool()) pool->destroySourceVoices();
    destroyGraph();
    mEngine.release();
}

void Native::resetDevice() {
    mSound.mSeRequestKill = mSound.mStreamRequestKill = true;
    mDeviceCheckEnabled = false;
    mSound.stopEveryVoice();
    shutdown();
    init();
    if (mEngineReady) mSound.mSeRequestKill = mSound.mStreamRequestKill = false;
    mDeviceCheckEnabled = true;
}

void Native::restartEngine() {
    mSound.stopEveryVoice();
    shutdown();
    init();
}

void Native::checkDevice() {
    if (!mDeviceCheckEnabled) return;
    mDeviceChanged = false;
    nAudio::Engine probe;
    if (!probe.create()) return;
    const u32 count = probe.deviceCount();
    std::lock_guard guard(mDeviceLock);
    if (count == mSound.mDeviceCount || count == 0) return;
    nAudio::DeviceInfo device;
    for (u32 i = 0; i < count; ++i) {
        if (!probe.deviceDetails(i, device)) continue;
        if (device.id != mSound.mDefaultDeviceId && isDefaultRole(device.role)) {
            mDeviceCheckEnabled = false;
            mDeviceChanged = true;
        } else if (device.id == mSound.mDefaultDeviceId) {
            mSound.mDeviceCount = count;
        }
    }
}

void Native::pauseDeviceCheck(const KxThread* thread) {
    for (u32 waited = 0; waited < DEVICE_CHECK_PAUSE_MS; waited += 20) {
        if (thread != nullptr && thread->isStopRequested()) return;
        KxThread::sleep(20);
    }
}

void Native::deviceCheckStep() {
    checkDevice();
    pauseDeviceCheck(&mDeviceCheckThread);
}

// 32 KiB asked; the platform raises it to what its threads need.
Native::DeviceCheckThread::DeviceCheckThread(NativeSystemXAudio2& owner)
    : KxThread(32 * 1024, 0, "sSound::NativeSystemXAudio2::DeviceCheckThread"), mOwner(owner) {}

void Native::DeviceCheckThread::run(u64) {
    while (!isStopRequested()) mOwner.deviceCheckStep();
    nAudio::releaseThreadState(); // each pass built an engine on this thread
}

void Native::startDeviceCheck() {
    mDeviceCheckThread.start();
}

void Native::stopDeviceCheck() {
    mDeviceCheckThread.stop();
}

void Native::setDeviceCheckThreadPriority() {
    mDeviceCheckThread.setPriority(0);
}

void Native::setUpdateThreadPriority() { mSound.getUpdateThread().setPriority(1); }

void Native::setLoadThreadPriority() { mSound.getLoadThread().setPriority(0); }

void Native::updateThreadStep() {
    KxThread::sleep(mUpdateInterval);
    mSound.updatePass();
}

void Native::loadThreadStep() {
    KxThread::sleep(20);
    mSound.serviceStreams();
}

void Native::setReverbSendChannel(u32 slot, u32 channel, bool on) {
    if (slot >= REVERB_SLOTS || channel >= 8 || channel == 2 || channel == 3) return;
    mReverbSend[slot][channel] = on ? 1.0f : 0.0f;
    applyReverbSendMatrix(slot);
}

bool Native::isReverbSendChannel(u32 slot, u32 channel) const {
    return slot < REVERB_SLOTS && channel < 8 && mReverbSend[slot][channel] != 0.0f;
}

f32 Native::getSilenceThreshold() const { return kxLevelToDecibels(mSilenceThreshold); }

void Native::setSilenceThreshold(f32 db) { mSilenceThreshold = kxDecibelsToLevel(db); }

// Nothing in the sound system reads the two settings.
void Native::WinProperty::buildPropertyList(KxPropertyList& list) {
    using T = WinProperty;
    list.add(KxProperty::accessor<&T::getEncryption, &T::setEncryption>(this, "Encryption", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getCipherKey, &T::setCipherKey>(this, "CipherKey", KX_PROP_TYPE_U32));
}

void Native::setEq(cSoundMultiBandEQ& eq, const u32* w) {
    eq.setEnable(w[0] != 0);
    const bool on[4] = {(w[0] & 1) != 0, (w[0] & 2) != 0, (w[0] & 4) != 0, (w[0] & 8) != 0};
    const u32* b = w + 1;
    eq.setLowBand(on[0], b[0], asF32(b[1]), asF32(b[2]), asF32(b[3]));
    eq.setMidLowBand(on[1], asF32(b[5]), asF32(b[6]), asF32(b[7]));
    eq.setMidHighBand(on[2], asF32(b[9]), asF32(b[10]), asF32(b[11]));
    eq.setHighBand(on[3], b[12], asF32(b[13]), asF32(b[14]), asF32(b[15]));
}

void Native::getEq(const cSoundMultiBandEQ& eq, u32* w) const {
    w[0] = eq.getEnable() ? eq.getBandMask() : 0;
    for (u32 band = 0; band < 4; ++band) {
        u32* b = w + 1 + band * 4;
        b[0] = band == 0 ? eq.getLowType() : band == 3 ? eq.getHighType() : 0;
        b[1] = asWord(eq.getFrequency(band));
        b[2] = asWord(eq.getGain(band));
        b[3] = asWord(eq.getQ(band));
    }
}

void Native::setEffectParams(const SoundEffectParams& p) {
    if (p.kind == 0 && p.index < REVERB_SLOTS) {
        const u32 slot = p.index;
        if (mReverbState[slot] != 0 && mEngineReady) createReverbVoices(slot);
        if (mReverbState[slot] != 0) return;
        const u32* w = p.words;
        mReverbMix[slot] = asF32(w[0]);
        nAudio::I3DL2& r = mReverbPreset[slot];
        r.room = static_cast<s32>(w[1]);
        r.roomHF = static_cast<s32>(w[2]);
        r.decayTime = asF32(w[3]);
        r.decayHFRatio = asF32(w[4]);
        r.reflections = static_cast<s32>(w[5]);
        r.reflectionsDelay = asF32(w[6]);
        r.reverb = static_cast<s32>(w[7]);
        r.reverbDelay = asF32(w[8]);
        r.diffusion = asF32(w[9]);
        r.density = asF32(w[10]);
        r.hfReference = asF32(w[11]);
        applyReverbPreset(slot);
    } else if (p.kind == 1 && p.index <= 8) {
        if (p.index < 4) setEq(*mpEq[1 + p.index], p.words);
        if (p.index >= 4 && p.index < 8) {
            for (u32 s = 0; s < REVERB_SLOTS; ++s) setEq(*mpEq[sendEq(s, p.index - 4)], p.words);
        }
        if (p.index == 8) setEq(*mpEq[MASTER_EQ], p.words);
    }
}

void Native::getEffectParams(SoundEffectParams& p) {
    if (p.kind == 0) {
        if (p.index >= REVERB_SLOTS || mReverbState[p.index] != 0) return;
        const nAudio::I3DL2& r = mReverbPreset[p.index];
        const u32 words[15] = {asWord(mReverbMix[p.index]), asWord(r.room), asWord(r.roomHF), asWord(r.decayTime),
                               asWord(r.decayHFRatio), asWord(r.reflections), asWord(r.reflectionsDelay),
                               asWord(r.reverb), asWord(r.reverbDelay), asWord(r.diffusion), asWord(r.density),
                               asWord(r.hfReference), asWord(100.0f), asWord(20000.0f), asWord(-400.0f)};
        std::memcpy(p.words, words, sizeof(words));
    } else if (p.kind == 1 && p.index <= 8) {
        const u32 eq = p.index < 4 ? 1 + p.index : p.index < 8 ? sendEq(0, p.index - 4) : MASTER_EQ;
        getEq(*mpEq[eq], p.words);
    }
}
