#include "sound/curve/rSoundCurveXml.h"

#include <vector>

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"

KX_DEFINE_CLASS(rSoundCurveXml, cResource, 0);
KX_DEFINE_CLASS_NAMED(rSoundCurveXml::Curve, "rSoundCurveXml::Curve", KxObject, 0);
KX_DEFINE_CLASS_NAMED(rSoundCurveXml::Element, "rSoundCurveXml::Element", KxObject, 0);
KX_DEFINE_CLASS(rSoundDirectionalCurveXml, cResource, 0);
KX_DEFINE_CLASS_NAMED(rSoundDirectionalCurveXml::Curve, "rSoundDirectionalCurveXml::Curve", KxObject, 0);
KX_DEFINE_CLASS_NAMED(rSoundDirectionalCurveXml::Element, "rSoundDirectionalCurveXml::Element", KxObject, 0);

namespace {

template <class T>
T* elementOf(const KxArray& array, u32 index) {
    KxObject* element = array.get(index);
    return kxCast<T>(element);
}

} // namespace

bool kxSoundLoadXml(cResource& resource, KxStream& stream, const char* root) {
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.readXml(&stream, root, &resource, KxObjectSerializer::MODE_NORMAL, false) != nullptr;
}

bool kxSoundSaveXml(cResource& resource, KxStream& stream, const char* root) {
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.writeXml(&stream, root, &resource, KxObjectSerializer::MODE_NORMAL, false);
}

void rSoundCurveXml::Element::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mDistance", KX_PROP_TYPE_F32, &mDistance));
    list.add(KxProperty::field(this, "mValue", KX_PROP_TYPE_F32, &mValue));
}

rSoundCurveXml::Curve::Curve() { mPoints.setAutoDelete(true); }

rSoundCurveXml::Curve::~Curve() { mPoints.deleteAll(true); }

void rSoundCurveXml::Curve::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mMaxDistance", KX_PROP_TYPE_F32, &mMaxDistance));
    list.add(KxProperty::field(this, "mElements[0].maxDistValue", KX_PROP_TYPE_F32, &mMaxDistValue));
    list.add(KxProperty::field(this, "mElements[0].zeroDistValue", KX_PROP_TYPE_F32, &mZeroDistValue));
    list.add(KxProperty::field(this, "mElements[0].points", KX_PROP_TYPE_CLASS, &mPoints));
}

rSoundCurveXml::Element* rSoundCurveXml::Curve::getPoint(u32 index) const { return elementOf<Element>(mPoints, index); }

void rSoundCurveXml::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::field(this, "mEnable", KX_PROP_TYPE_BOOL, &mEnable));
    list.add(KxProperty::field(this, "mCurve", KX_PROP_TYPE_CLASS, &mCurve));
}

bool rSoundCurveXml::load(KxStream& stream) {
    mCurve.mPoints.deleteAll(true);
    return kxSoundLoadXml(*this, stream, "SoundCurve");
}

bool rSoundCurveXml::save(KxStream& stream) {
    // Distances above 1 are written as 1; the points in memory keep theirs.
    std::vector<std::pair<Element*, f32>> kept;
    for (u32 i = 0; i < mCurve.mPoints.getLength(); ++i) {
        Element* point = mCurve.getPoint(i);
        if (point != nullptr && point->mDistance > 1.0f) {
            kept.emplace_back(point, point->mDistance);
            point->mDistance = 1.0f;
        }
    }
    const bool saved = kxSoundSaveXml(*this, stream, "SoundCurve");
    for (auto& [point, distance] : kept) point->mDistance = distance;
    return saved;
}

void rSoundCurveXml::unload() { mCurve.mPoints.deleteAll(true); }

void rSoundDirectionalCurveXml::Element::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mAngle", KX_PROP_TYPE_F32, &mAngle));
    list.add(KxProperty::field(this, "mValue", KX_PROP_TYPE_F32, &mValue));
}

rSoundDirectionalCurveXml::Curve::Curve() { mElements.setAutoDelete(true); }

rSoundDirectionalCurveXml::Curve::~Curve() { mElements.deleteAll(true); }

void rSoundDirectionalCurveXml::Curve::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mEnable", KX_PROP_TYPE_BOOL, &mEnable));
    list.add(KxProperty::field(this, "mZeroRadianValue", KX_PROP_TYPE_F32, &mZeroRadianValue));
    list.add(KxProperty::field(this, "mPiRadianValue", KX_PROP_TYPE_F32, &mPiRadianValue));
    list.add(KxProperty::field(this, "mElements", KX_PROP_TYPE_CLASS, &mElements));
}

rSoundDirectionalCurveXml::Element* rSoundDirectionalCurveXml::Curve::getPoint(u32 index) const {
    return elementOf<Element>(mElements, index);
}

rSoundDirectionalCurveXml::rSoundDirectionalCurveXml() {
    mCurves.setAutoDelete(true);
    for (u32 i = 0; i < DEFAULT_CURVES; ++i) {
        Curve* curve = kxNew<Curve>();
        if (curve != nullptr && !mCurves.push(curve)) kxDelete(curve);
    }
}

rSoundDirectionalCurveXml::~rSoundDirectionalCurveXml() { mCurves.deleteAll(true); }

void rSoundDirectionalCurveXml::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::field(this, "mCurves", KX_PROP_TYPE_CLASS, &mCurves));
}

rSoundDirectionalCurveXml::Curve* rSoundDirectionalCurveXml::getCurve(u32 index) const {
    return elementOf<Curve>(mCurves, index);
}

bool rSoundDirectionalCurveXml::load(KxStream& stream) {
    // The file's curves replace the default ones.
    mCurves.deleteAll(true);
    return kxSoundLoadXml(*this, stream, "SoundDirectionalCurve");
}

bool rSoundDirectionalCurveXml::save(KxStream& stream) { return kxSoundSaveXml(*this, stream, "SoundDirectionalCurve"); }

void rSoundDirectionalCurveXml::unload() {
    Curve* first = getCurve(0);
    if (first != nullptr) first->mElements.deleteAll(true);
}
