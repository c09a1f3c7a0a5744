#include "sound/speaker/rSoundSpeakerSetXml.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "sound/curve/rSoundCurveXml.h"

KX_DEFINE_CLASS(rSoundSpeakerSetXml, cResource, 0);

rSoundSpeakerSetXml::rSoundSpeakerSetXml() = default;

rSoundSpeakerSetXml::~rSoundSpeakerSetXml() {
    sResource* manager = sResource::getInstance();
    for (rSoundDirectionalCurveXml*& curve : mpDirectionalCurve) {
        if (curve != nullptr && manager != nullptr) manager->release(curve);
        curve = nullptr;
    }
}

void rSoundSpeakerSetXml::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::field(this, "mCoordinate", KX_PROP_TYPE_U32, &mCoordinate));
    list.add(KxProperty::field(this, "mSpeakerSetting", KX_PROP_TYPE_U32, &mSpeakerSetting));
    list.add(KxProperty::fieldArray(this, "mSpeakerPosition", KX_PROP_TYPE_VECTOR3, mSpeakerPosition, MAX_SPEAKERS));
    list.add(KxProperty::fieldArray(this, "mSpeakerOrientation", KX_PROP_TYPE_VECTOR3, mSpeakerOrientation,
                                    MAX_SPEAKERS));
    list.add(KxProperty::fieldArray(this, "mpDirectionalCurve", KX_PROP_TYPE_CUSTOM, mpDirectionalCurve,
                                    MAX_SPEAKERS));
}

bool rSoundSpeakerSetXml::load(KxStream& stream) { return kxSoundLoadXml(*this, stream, "SoundSpeakerSet"); }

bool rSoundSpeakerSetXml::save(KxStream& stream) { return kxSoundSaveXml(*this, stream, "SoundSpeakerSet"); }
