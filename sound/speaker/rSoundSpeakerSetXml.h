#pragma once
// Speaker sets as edited ("sssr.xml", root "SoundSpeakerSet"): up to six
// virtual speakers with positions, orientations and directional curves.
#include "app/resource/cResource.h"
#include "core/math/KxVector.h"

class rSoundDirectionalCurveXml;

class rSoundSpeakerSetXml : public cResource {
    KX_DECLARE_CLASS(rSoundSpeakerSetXml)

public:
    static constexpr u32 MAX_SPEAKERS = 6;

    rSoundSpeakerSetXml();
    ~rSoundSpeakerSetXml() override;
    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "sssr.xml"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;

    u32 mCoordinate = 0;
    u32 mSpeakerSetting = 0;
    KxVector3 mSpeakerPosition[MAX_SPEAKERS];
    KxVector3 mSpeakerOrientation[MAX_SPEAKERS];
    // Counted references, released with the set.
    rSoundDirectionalCurveXml* mpDirectionalCurve[MAX_SPEAKERS] = {};
};
