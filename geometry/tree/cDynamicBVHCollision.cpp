#include "geometry/tree/cDynamicBVHCollision.h"

cDynamicBVHCollision::Node* cDynamicBVHCollision::insert(const Box& box, void* user) {
    mLeaves.push_back(Node{box, user});
    return &mLeaves.back();
}

void cDynamicBVHCollision::remove(Node* node) {
    mLeaves.remove_if([node](const Node& leaf) { return &leaf == node; });
}

void cDynamicBVHCollision::update(const Box& box, Node* node, u32) {
    if (node != nullptr) node->mBox = box;
}

bool cDynamicBVHCollision::touches(const Box& a, const Box& b) {
    return a.mMin.x <= b.mMax.x && b.mMin.x <= a.mMax.x && a.mMin.y <= b.mMax.y && b.mMin.y <= a.mMax.y &&
           a.mMin.z <= b.mMax.z && b.mMin.z <= a.mMax.z;
}

void cDynamicBVHCollision::traverse(const Box& query, void* context, Callback callback, void* param) const {
    for (const Node& leaf : mLeaves) {
        if (touches(query, leaf.mBox) && callback(context, query, leaf.mpUser, param) != 0) return;
    }
}

void cDynamicBVHCollision::clear() { mLeaves.clear(); }

void cDynamicBVHCollision::translate(const KxVector4& offset) {
    for (Node& leaf : mLeaves) {
        leaf.mBox.mMin = leaf.mBox.mMin + offset;
        leaf.mBox.mMax = leaf.mBox.mMax + offset;
    }
}
