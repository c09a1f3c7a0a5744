// sSound's speaker angles, down-mix gains and property list.
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "sound/KxSoundLevel.h"
#include "sound/native/NativeSystem.h"
#include "sound/system/sSound.h"

namespace {

constexpr f32 kFrontLow = 0.0f, kFrontHigh = 89.9f;
constexpr f32 kRearLow = 90.0f, kRearHigh = 179.9f;
constexpr f32 kMinus3Db = 0.70794578f;

bool inRange(f32 x, f32 low, f32 high) { return x >= low && x < high; }

} // namespace

// ---- Speaker angles: out-of-range writes are ignored ----

bool sSound::setAngle(f32& angle, f32 degrees, f32 low, f32 high) {
    if (!inRange(degrees, low, high)) return false;
    angle = degrees;
    updateSpeakerLayout();
    return true;
}

void sSound::setFront6(f32 degrees) { setAngle(mSpeakerAngle6[0], degrees, kFrontLow, kFrontHigh); }

void sSound::setSurround6(f32 degrees) { setAngle(mSpeakerAngle6[1], degrees, kRearLow, kRearHigh); }

void sSound::setDefaultAngle6() {
    setFront6(45.0f);
    setSurround6(135.0f);
}

void sSound::setItuAngle6() {
    setFront6(30.0f);
    setSurround6(110.0f);
}

void sSound::setFront8(f32 degrees) { setAngle(mSpeakerAngle8[0], degrees, kFrontLow, kFrontHigh); }

// Surround never passes enhance.
void sSound::setSurround8(f32 degrees) {
    if (inRange(degrees, kRearLow, kRearHigh)) setAngle(mSpeakerAngle8[1], std::fmin(degrees, mSpeakerAngle8[2]), kRearLow, kRearHigh);
}

void sSound::setEnhance8(f32 degrees) {
    if (inRange(degrees, kRearLow, kRearHigh)) setAngle(mSpeakerAngle8[2], std::fmax(mSpeakerAngle8[1], degrees), kRearLow, kRearHigh);
}

void sSound::setDefaultAngle8() {
    setFront8(45.0f);
    setSurround8(135.0f);
    setEnhance8(150.0f);
}

void sSound::setItuAngle8() {
    setFront8(30.0f);
    setSurround8(110.0f);
    setEnhance8(150.0f);
}

// ---- Down-mix gains: decibels without a clamp ----

void sSound::updateMasterMatrix() {
    if (mpNativeSystem != nullptr) mpNativeSystem->updateMasterMatrix();
}

void sSound::setCenterGainDb(f32 db) {
    mCenterGain = kxDecibelsToLevel(db);
    updateMasterMatrix();
}

void sSound::setLfeGainDb(f32 db) {
    mLfeGain = kxDecibelsToLevel(db);
    updateMasterMatrix();
}

void sSound::setSurroundGainDb(f32 db) {
    mSurroundLeftGain = mSurroundRightGain = kxDecibelsToLevel(db);
    updateMasterMatrix();
}

void sSound::setEnhanceGainDb(f32 db) {
    mEnhanceLeftGain = mEnhanceRightGain = kxDecibelsToLevel(db);
    updateMasterMatrix();
}

void sSound::setDefaultGains() {
    mCenterGain = mLfeGain = mSurroundLeftGain = mSurroundRightGain = mEnhanceLeftGain = mEnhanceRightGain = kMinus3Db;
    updateMasterMatrix();
}

f32 sSound::getCenterGainDb() const { return kxLevelToDecibels(mCenterGain); }
f32 sSound::getLfeGainDb() const { return kxLevelToDecibels(mLfeGain); }
f32 sSound::getSurroundGainDb() const { return kxLevelToDecibels(mSurroundLeftGain); }
f32 sSound::getEnhanceGainDb() const { return kxLevelToDecibels(mEnhanceLeftGain); }

// ---- The property list ----

namespace {

template <u32 Listener>
void addListener(sSound* s, KxPropertyList& list, const char* matrixName) {
    using T = sSound;
    list.add(KxProperty::accessor<&T::getListeningMatrixOf<Listener>, &T::setListeningMatrixOf<Listener>>(
        s, matrixName, KX_PROP_TYPE_MATRIX44));
    list.add(KxProperty::accessor<&T::getActiveOf<Listener>, &T::setActiveOf<Listener>>(s, "Active", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getAlwaysFalse, &T::ignoreBool>(s, "Mute", KX_PROP_TYPE_BOOL));
}

template <u32 Which>
void addVolume(sSound* s, KxPropertyList& list, const char* name) {
    list.add(KxProperty::accessor<&sSound::getMasterVolDb<Which>, &sSound::setMasterVolDb<Which>>(s, name, KX_PROP_TYPE_F32));
}

template <auto Getter, auto Setter>
void addResource(sSound* s, KxPropertyList& list, const char* name) {
    KxProperty descriptor;
    list.add(KxProperty::initCustom<Getter, Setter>(descriptor, s, name, "resource", 0));
}

} // namespace

void sSound::buildPropertyList(KxPropertyList& list) {
    using T = sSound;
    list.add(KxProperty::accessor<&T::getNativeSystemWindows>(this, "NativeSystemWindows", KX_PROP_TYPE_CLASS));
    addListener<0>(this, list, "ListeningMatrix[0]");
    addListener<1>(this, list, "ListeningMatrix[1]");
    addListener<2>(this, list, "ListeningMatrix[2]");
    addListener<3>(this, list, "ListeningMatrix[3]");
    addVolume<TOTAL>(this, list, "TotalMasterVol");
    addVolume<SE>(this, list, "SeMasterVol");
    addVolume<BGM>(this, list, "BgmMasterVol");
    addVolume<ENV>(this, list, "EnvMasterVol");
    addVolume<VOICE>(this, list, "VoiceMasterVol");
    addVolume<SYSTEM>(this, list, "SystemMasterVol");
    addVolume<EVENT>(this, list, "EventMasterVol");
    addVolume<LFE>(this, list, "LFEMasterVol");
    addResource<&T::getCurveSet, &T::setCurveSet>(this, list, "mpCurveSet");
    addResource<&T::getDirectionalSet, &T::setDirectionalSet>(this, list, "mpDirectionalSet");
    addResource<&T::getReverb, &T::setReverb>(this, list, "Reverb");
    addResource<&T::getEQ, &T::setEQ>(this, list, "EQ");
    list.add(KxProperty::accessor<&T::getDopplerMasterScaler, &T::setDopplerMasterScaler>(this, "DopplerMasterScaler",
                                                                                        KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mSonicSpeed", KX_PROP_TYPE_F32, &mSonicSpeed));
    list.add(KxProperty::accessor<&T::getFront6, &T::setFront6>(this, "Front", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getSurround6, &T::setSurround6>(this, "Surround", KX_PROP_TYPE_F32));
    list.add(KxProperty::event<&T::setDefaultAngle6>(this, "Default Angle"));
    list.add(KxProperty::event<&T::setItuAngle6>(this, "ITU-R Angle"));
    list.add(KxProperty::accessor<&T::getFront8, &T::setFront8>(this, "Front", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getSurround8, &T::setSurround8>(this, "Surround", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getEnhance8, &T::setEnhance8>(this, "Enhance", KX_PROP_TYPE_F32));
    list.add(KxProperty::event<&T::setDefaultAngle8>(this, "Default Angle"));
    list.add(KxProperty::event<&T::setItuAngle8>(this, "ITU-R Angle"));
    list.add(KxProperty::accessor<&T::getCenterGainDb, &T::setCenterGainDb>(this, "CenterGain", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getLfeGainDb, &T::setLfeGainDb>(this, "LFEGain", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getSurroundGainDb, &T::setSurroundGainDb>(this, "SurroundGain", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getEnhanceGainDb, &T::setEnhanceGainDb>(this, "EnhanceGain", KX_PROP_TYPE_F32));
    list.add(KxProperty::event<&T::setDefaultGains>(this, "DefaultGains"));
    list.add(KxProperty::accessor<&T::getSeRequestKill, &T::setSeRequestKill>(this, "SeRequestKill", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getStreamRequestKill, &T::setStreamRequestKill>(this, "StreamRequestKill",
                                                                                    KX_PROP_TYPE_BOOL));
    list.add(KxProperty::event<&T::stopAllSe>(this, "SE All Stop"));
    list.add(KxProperty::event<&T::stopAllStreams>(this, "Stream All Stop"));
    list.add(KxProperty::accessor<&T::getAlwaysFalse, &T::ignoreBool>(this, "Dry", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getAlwaysFalse, &T::ignoreBool>(this, "Wet", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getSeLinkMax, &T::setSeLinkMax>(this, "SeLinkMax", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getStreamLinkMax, &T::setStreamLinkMax>(this, "StreamLinkMax", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getSeVoiceNum, &T::setSeVoiceNum>(this, "SeVoiceNum", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getStreamVoiceNum, &T::setStreamVoiceNum>(this, "StreamVoiceNum", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getSeEntryNum, &T::setSeEntryNum>(this, "SeEntryNum", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getStreamEntryNum, &T::setStreamEntryNum>(this, "StreamEntryNum", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getIsUpdateEnvelope, &T::setIsUpdateEnvelope>(this, "IsUpdateEnvelope",
                                                                                  KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getUpdateThreadInterval, &T::setUpdateThreadInterval>(this, "UpdateThreadInterval",
                                                                                          KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getIsStereoLFE, &T::setIsStereoLFE>(this, "IsStereoLFE", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getIs51SourceDiffuse, &T::setIs51SourceDiffuse>(this, "Is51SourceDiffuse",
                                                                                    KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mIsPanDepthMinus3dB", KX_PROP_TYPE_BOOL, &mIsPanDepthMinus3dB));
    list.add(KxProperty::accessor<&T::getStreamSilentDetectThreshold, &T::setStreamSilentDetectThreshold>(
        this, "StreamSilentDetectThreshold", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mReverbChannelNum", KX_PROP_TYPE_U32, &mReverbChannelNum, 0x30000));
}
