#pragma once
// What the place layouts of both sets share: filing their owned units, the
// start of a camera motion by play type, the cut a camera-position change
// plays, whether camera 0's cut still runs, the collision switch of the
// place's static bodies and the camera models' release.
#include <algorithm>
#include <iterator>

#include "app/unit/cUnitRef.h"
#include "core/property/KxPropertyList.h"
#include "game/camera/uAppMotionCamera.h"

class cResource;

namespace nLayoutRules {

template <class T, size_t N>
bool contains(const T (&values)[N], T value) {
    return std::ranges::find(values, value) != std::end(values);
}

// Files `unit` on `line` with `mask`; deletes it and answers null when that
// fails.
cUnit* fileOwned(cUnit* unit, u32 line, u64 mask);
template <class Unit>
Unit* fileOwned(Unit* unit, u32 line, u64 mask) {
    return static_cast<Unit*>(fileOwned(static_cast<cUnit*>(unit), line, mask));
}
// A new unit with its Move and Draw bits both `on`.
template <class Unit>
Unit* madeWithBits(bool on) {
    Unit* unit = kxNew<Unit>();
    if (unit != nullptr) {
        unit->setMove(on);
        unit->setDraw(on);
    }
    return unit;
}
// The referenced unit when it is of kind `Unit`.
template <class Unit>
Unit* unitAs(const cUnitRef& ref) {
    cUnit* unit = ref.get();
    return kxCast<Unit>(unit);
}
// A bloom filter, fog or light of the layout: off, on viewports 1 and 2,
// on the filter line.
cUnit* fileScreenUnit(cUnit* unit);

// Where a camera motion of `type` starts (frame, speed) on a cut whose
// last frame is `last`, given the frame `previous` the camera stood at.
void playTypeStart(s32 type, f32 previous, f32 last, f32& frame, f32& speed);
// Whether the camera's cut still runs in its direction.
bool isForwardRunning(const uAppMotionCamera& camera);
bool isBackwardRunning(const uAppMotionCamera& camera);
bool isCutRunning(const uAppMotionCamera& camera);
// Whether a camera motion of `type` is still playing.
bool isPlayTypeRunning(s32 type, const uAppMotionCamera& camera);

struct CutStart {
    s32 cut = 0;
    f32 frame = 0.0f;
    f32 speed = 0.0f;
};
// The cut a change from camera position `from` to `to` plays: directly the
// target's cut, else the transition between them (a negative one
// backwards from its end), else the target's cut (continued when the
// camera already shows it). False for a direct change to a position
// without a cut.
template <class Table>
bool choosePositionCut(const Table& table, const uAppMotionCamera& camera, s32 from, s32 to, bool direct,
                       CutStart& out) {
    out = {};
    if (direct) {
        out.cut = table.getCut(to);
        return out.cut >= 0;
    }
    const s32 t = table.getTransition(from, to);
    if (t > 0) {
        out.cut = t;
        out.speed = 1.0f;
    } else if (t < 0) {
        out.cut = -t;
        out.frame = camera.getCutLength(u32(out.cut));
        out.speed = -1.0f;
    } else {
        out.cut = table.getCut(to);
        if (u32(out.cut) == camera.mCut) {
            out.frame = camera.mFrame;
            out.speed = out.frame > 0.0f ? 1.0f : -1.0f;
        }
    }
    return true;
}

// The properties of a place layout, in their order, before its unit's.
template <class Layout>
void addLayoutProperties(Layout* self, KxPropertyList& list) {
    using T = Layout;
    list.add(KxProperty::field(self, "mType", KX_PROP_TYPE_S32, &self->mType));
    list.add(KxProperty::arrayAccessor<&T::getCameraValue, nullptr, &T::getCameraCount>(self, "mpCamera",
                                                                                      KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::accessor<&T::getBgValue>(self, "mpBg", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::arrayAccessor<&T::getOrnamentValue, nullptr, &T::getOrnamentCount>(self, "mpOrnament",
                                                                                          KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::accessor<&T::getBloomFilterValue>(self, "mpBloomFilter", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::accessor<&T::getColorFogValue>(self, "mpColorFog", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::accessor<&T::getHemiSphereLightValue>(self, "mpHemiSphereLight", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::accessor<&T::getInfiniteLightValue>(self, "mpInfiniteLight", KX_PROP_TYPE_CLASSREF));
    KxProperty parameter;
    list.add(KxProperty::initCustom<&T::getLayoutParameterValue, &T::setLayoutParameter>(
        parameter, self, "mpLayoutParameter", "resource", 0));
    KxProperty collision;
    list.add(KxProperty::initCustom<&T::getCollisionResource, &T::setCollisionResource>(collision, self,
                                                                                      "mpCollision", "resource", 0));
    KxProperty mystery;
    list.add(KxProperty::initCustom<&T::getMysteryCollision, &T::setMysteryCollision>(
        mystery, self, "mpMysteryCollision", "resource", 0));
    list.add(KxProperty::accessor<&T::getFollowModelValue>(self, "mpCameraFollowModel", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::field(self, "mDepthRange", KX_PROP_TYPE_F32, &self->mDepthRange));
    list.add(KxProperty::field(self, "mDepthBias", KX_PROP_TYPE_F32, &self->mDepthBias));
}

// The enable byte of every static-body slot whose resource is `collision`.
void setCollisionEnable(const cResource* collision, bool enable);
// Every camera model on the background line loses its camera.
void clearModelCameras();

}  // namespace nLayoutRules
