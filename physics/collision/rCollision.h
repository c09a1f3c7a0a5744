#pragma once
// rCollision: a static collision resource. Least form: its collision nodes
// with the group number of each; the geometry and the file format come with
// the static-body collision.
#include <vector>

#include "app/resource/cResource.h"

class rCollision : public cResource {
    KX_DECLARE_CLASS(rCollision)

public:
    const char* getExtension() override { return "sbc"; }

    u32 getNodeNum() const { return u32(mNodeGroups.size()); }
    // The group of node `index`; 0xFFFFFFFF past the nodes.
    u32 getNodeGroup(u32 index) const { return index < mNodeGroups.size() ? mNodeGroups[index] : 0xFFFFFFFF; }

    std::vector<u32> mNodeGroups;
};
