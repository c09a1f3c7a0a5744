#include "physics/collision/nCollisionPreviewModel.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(nCollision::uPreviewModel, uModel, KxDTI::HIDDEN);

namespace nCollision {

void uPreviewModel::move() {
    cUnit* owner = mpOwner.get();
    if (owner != nullptr && owner->isAlive()) {
        uModel::move();
        return;
    }
    setFix(false);
    requestDelete();
}

}  // namespace nCollision
