#pragma once
// The editable XML curves: a distance curve ("scvr.xml", root "SoundCurve")
// and a set of directional curves ("sdcr.xml", root "SoundDirectionalCurve"),
// read and written through the object serialiser.
#include "app/resource/cResource.h"
#include "core/container/KxArray.h"

// Reads an XML document into the resource itself, or writes it under `root`.
bool kxSoundLoadXml(cResource& resource, KxStream& stream, const char* root);
bool kxSoundSaveXml(cResource& resource, KxStream& stream, const char* root);

class rSoundCurveXml : public cResource {
    KX_DECLARE_CLASS(rSoundCurveXml)

public:
    class Element : public KxObject {
        KX_DECLARE_CLASS(Element)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        f32 mDistance = 0.0f; // fraction of the maximum distance
        f32 mValue = 0.0f;
    };
    class Curve : public KxObject {
        KX_DECLARE_CLASS(Curve)

    public:
        Curve();
        ~Curve() override;
        void buildPropertyList(KxPropertyList& list) override;
        Element* getPoint(u32 index) const;
        f32 mMaxDistance = 1000.0f;
        f32 mMaxDistValue = -96.0f;
        f32 mZeroDistValue = 0.0f;
        KxArray mPoints; // of Element, owned
    };

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "scvr.xml"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override;

    bool mEnable = false;
    Curve mCurve;
};

class rSoundDirectionalCurveXml : public cResource {
    KX_DECLARE_CLASS(rSoundDirectionalCurveXml)

public:
    static constexpr u32 DEFAULT_CURVES = 4;

    class Element : public KxObject {
        KX_DECLARE_CLASS(Element)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        f32 mAngle = 0.0f;
        f32 mValue = 0.0f;
    };
    class Curve : public KxObject {
        KX_DECLARE_CLASS(Curve)

    public:
        Curve();
        ~Curve() override;
        void buildPropertyList(KxPropertyList& list) override;
        Element* getPoint(u32 index) const;
        bool mEnable = false;
        f32 mZeroRadianValue = 0.0f;
        f32 mPiRadianValue = 0.0f;
        KxArray mElements; // of Element, owned
    };

    rSoundDirectionalCurveXml();
    ~rSoundDirectionalCurveXml() override;
    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "sdcr.xml"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override;

    Curve* getCurve(u32 index) const;

    KxArray mCurves; // of Curve, owned
};
