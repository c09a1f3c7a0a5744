#pragma once
// nCollisionUtil::cOwnerSystem: remembers the owner of a collision object
// and tells whether that owner still lives.
#include "core/object/KxObject.h"

class cUnit;

namespace nCollisionUtil {

class cOwnerSystem : public KxObject {
    KX_DECLARE_CLASS(nCollisionUtil::cOwnerSystem)

public:
    void buildPropertyList(KxPropertyList& list) override;

    // A plain object counts by its isAlive alone; null is ignored.
    void registOwner(KxObject* owner);
    // A unit also counts dead once it asked for its deletion outside the
    // unit manager's lines.
    void registOwner(cUnit* owner);
    // True while nothing is registered; afterwards whether the owner lives.
    bool isOwnerAlive() const;
    // Forgets the owner; registered it stays, so the owner counts as gone.
    void clearOwner() { mpOwner = nullptr; }

    KxObject* mpOwner = nullptr;
    bool mRegist = false;
    bool mIsUnit = false;
};

}  // namespace nCollisionUtil
