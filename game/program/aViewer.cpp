#include "game/program/aViewer.h"

#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "fx/light/uGlobalLights.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"

KX_DEFINE_CLASS(aViewer, cArea, 0);

namespace {

// A new unit of class T on the line; null (nothing kept) when it cannot be
// made or filed.
template <class T>
T* fileUnit(sUnit& units, u32 line) {
    T* unit = kxNew<T>();
    if (unit != nullptr && !units.addUnit(line, unit, 0)) {
        kxDelete(unit);
        unit = nullptr;
    }
    return unit;
}

void deleteAllUnits() {
    if (sUnit* units = sUnit::getInstance()) units->requestDeleteAll();
}

}  // namespace

void aViewer::start() {
    deleteAllUnits();
    sUnit* units = sUnit::getInstance();
    if (units == nullptr) return;
    uFreeCamera* camera = fileUnit<uFreeCamera>(*units, CAMERA_LINE);
    if (uInfiniteLight* light = fileUnit<uInfiniteLight>(*units, LIGHT_LINE)) {
        // The light takes its direction as given: of unit length.
        light->mDir = KxVector3{LIGHT_DIR[0], LIGHT_DIR[1], LIGHT_DIR[2], 0.0f}.normalized();
        // The viewer draws no light pass: the sun lights through the harmonics.
        light->setAttr(light->getAttr() | uLight::ATTR_APPROXIMATE);
    }
    // A white sky on both sides: the quad shows its colours, lit by the sun.
    if (uHemiSphereLight* sky = fileUnit<uHemiSphereLight>(*units, LIGHT_LINE)) sky->mRevColor = sky->getColor();
    if (sCamera* cameras = sCamera::getInstance()) {
        cameras->initViewports();
        cameras->setViewportCamera(0, camera);
        cameras->mBGColor = CLEAR_COLOR;
    }
}

void aViewer::finish() {
    cArea::finish();
    deleteAllUnits();
}
