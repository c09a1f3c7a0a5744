#include "fx/grass/uGrassWind.h"

#include <algorithm>
#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_NO_CREATE(uGrassEffect, cUnit, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NO_CREATE(uGrassWind, uGrassEffect, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uGrassWindDirection, uGrassWind, 0);
KX_DEFINE_CLASS(uGrassWindPoint, uGrassWind, 0);
KX_DEFINE_CLASS(uGrassWindLine, uGrassWind, 0);
KX_DEFINE_CLASS(uGrassWindGlobal, uGrassWind, 0);

uGrassWind::uGrassWind() {
    if (sScene* scene = sScene::getInstance()) scene->registerUnit(this);
}

uGrassWind::~uGrassWind() {
    if (sScene* scene = sScene::getInstance()) scene->unregisterUnit(this);
}

void uGrassWind::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mWindGroup", KX_PROP_TYPE_U32, &mWindGroup));
    list.add(KxProperty::field(this, "mAmplification", KX_PROP_TYPE_F32, &mAmplification));
    list.add(KxProperty::field(this, "mFrequency", KX_PROP_TYPE_F32, &mFrequency));
}

void uGrassWind::getSceneOrder(s32& kind, s32& order) {
    kind = s32(sScene::KIND_WIND);
    order = s32(255 - (getPriority() & 0xFF));
}

bool uGrassWind::getBounds(sScene::Box&) const { return false; }

uGrassWindDirection::uGrassWindDirection() { mType = TYPE_DIRECTION; }

void uGrassWindDirection::getSceneOrder(s32& kind, s32& order) {
    kind = s32(sScene::KIND_DIRECTIONAL_WIND);
    order = s32(255 - (getPriority() & 0xFF));
}

bool uGrassWindDirection::getBounds(sScene::Box& box) const {
    box = {{-10000.0f, -10000.0f, -10000.0f, 0.0f}, {10000.0f, 10000.0f, 10000.0f, 0.0f}};
    return true;
}

uGrassWindLocal::~uGrassWindLocal() {
    if (sScene* scene = sScene::getInstance()) scene->removeFromBvh(&mBvh);
}

bool uGrassWindLocal::getBounds(sScene::Box& box) const {
    box = mBox;
    return true;
}

uGrassWindPoint::uGrassWindPoint() { mType = TYPE_POINT; }

void uGrassWindPoint::setPlace(const KxVector3& position, f32 radius) {
    mPos = position;
    mRadius = radius;
    mBox = {{position.x - radius, position.y - radius, position.z - radius, 0.0f},
            {position.x + radius, position.y + radius, position.z + radius, 0.0f}};
}

uGrassWindLine::uGrassWindLine() { mType = TYPE_LINE; }

KxVector4 uGrassWindLine::getShapeB() const {
    const KxVector3 d{mEnd.x - mStart.x, mEnd.y - mStart.y, mEnd.z - mStart.z};
    return {mEnd.x, mEnd.y, mEnd.z, std::sqrt(d.dot(d))};
}

void uGrassWindLine::setPlace(const KxVector3& start, const KxVector3& end, f32 radius) {
    mStart = start;
    mEnd = end;
    mRadius = radius;
    mBox = {{std::min(start.x, end.x) - radius, std::min(start.y, end.y) - radius, std::min(start.z, end.z) - radius,
             0.0f},
            {std::max(start.x, end.x) + radius, std::max(start.y, end.y) + radius, std::max(start.z, end.z) + radius,
             0.0f}};
}
