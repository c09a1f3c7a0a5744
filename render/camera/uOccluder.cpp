#include "render/camera/uOccluder.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "render/camera/sOccluder.h"

KX_DEFINE_CLASS(uOccluder, cUnit, 0);
KX_DEFINE_CLASS(uOccluderMover, uCoord, 0);

uOccluder::uOccluder() {
    sOccluder* occluders = sOccluder::getInstance();
    if (occluders != nullptr && occluders->addOccluder(this)) return;
    if (!getFix() && (getBeFlag() == BE_NEW || getBeFlag() == BE_ALIVE)) setBeFlag(BE_DELETE_REQUESTED);
}

uOccluder::~uOccluder() {
    if (sOccluder* occluders = sOccluder::getInstance()) occluders->removeOccluder(this);
}

void uOccluder::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    static const char* const names[4] = {"mQuad[0]", "mQuad[1]", "mQuad[2]", "mQuad[3]"};
    for (int k = 0; k < 4; ++k) list.add(KxProperty::field(this, names[k], KX_PROP_TYPE_VECTOR3, &mQuad[k]));
    list.add(KxProperty::event<&uOccluder::fit>(this, "fitting"));
}

void uOccluder::fit() { kxFitQuad(mQuad); }

uOccluderMover::~uOccluderMover() {
    if (sOccluder* occluders = sOccluder::getInstance()) occluders->setOccluderTransform(KxMatrix44::identity());
}

void uOccluderMover::update() {
    updateLocalMatrix();
    updateWorldMatrix();
    if (sOccluder* occluders = sOccluder::getInstance()) occluders->setOccluderTransform(worldMatrix());
}
