#pragma once
// nCollision::uPreviewModel: a model unit that shows collision shapes for as
// long as the unit it previews lives, and deletes itself after.
#include "app/unit/cUnitRef.h"
#include "model/animated/uModel.h"

namespace nCollision {

class uPreviewModel : public uModel {
    KX_DECLARE_CLASS(nCollision::uPreviewModel)

public:
    uPreviewModel() = default;
    ~uPreviewModel() override = default;

    // Moves as a model while the owner lives; otherwise lets go of its
    // keep-alive flag and asks for its deletion.
    void move() override;

    void setOwner(cUnit* owner) { mpOwner.set(owner); }
    cUnit* getOwner() const { return mpOwner.get(); }

private:
    // Cleared by the unit manager when the owner is deleted.
    cUnitRef mpOwner;
};

}  // namespace nCollision
