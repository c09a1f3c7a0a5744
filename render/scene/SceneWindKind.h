#pragma once
// The kind of a grass wind as the scene's lists and the soft bodies tell it:
// by the wind's class or a class it derives from, or, without that class in
// the program (the registry holds only its stand-in, of size 0), by its
// wind type.
#include "app/unit/cUnit.h"
#include "core/object/KxDTI.h"
#include "render/scene/SceneUnits.h"

namespace nSceneWind {

inline bool isOfClass(const cSceneWind* wind, const char* name, u32 type) {
    const KxDTI* record = KxDTI::findById(KxDTI::idFromName(name));
    const cUnit* unit = dynamic_cast<const cUnit*>(wind);
    if (record == nullptr || record->getSize() == 0 || unit == nullptr) return wind->getWindType() == type;
    for (const KxDTI* own = unit->getDTI(); own != nullptr; own = own->getParent()) {
        if (own == record) return true;
    }
    return false;
}

inline bool isDirectional(const cSceneWind* wind) {
    return wind != nullptr && isOfClass(wind, "uGrassWindDirection", cSceneWind::TYPE_DIRECTION);
}

inline bool isPoint(const cSceneWind* wind) {
    return wind != nullptr && isOfClass(wind, "uGrassWindPoint", cSceneWind::TYPE_POINT);
}

}  // namespace nSceneWind
