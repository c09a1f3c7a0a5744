#pragma once
// cBVHCollision: the stored bounding-volume hierarchy of static-body
// triangles. Least form: the per-thread query work the collision manager
// sets up and releases; the hierarchy itself comes with its own issue.
#include "core/object/KxObject.h"

class cBVHCollision : public KxObject {
    KX_DECLARE_CLASS(cBVHCollision)

public:
    // The work stacks of the hierarchies' queries, shared by all of them.
    static void createQueryWork();
    static void destroyQueryWork();
    static bool hasQueryWork();
};
