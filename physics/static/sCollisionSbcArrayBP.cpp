#include "physics/static/sCollisionSbcArrayBP.h"

#include "core/object/KxDefineClass.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollisionReserve.h"
#include "physics/static/nSbcResourceRef.h"

KX_DEFINE_CLASS(sCollision::cSbcArrayBP, sCollision::cColArray, 0);

namespace {

u32 sbcPartIndex(const sCollision::Sbc& body, const void* part) {
    return u32(static_cast<const sCollision::Sbc::Parts*>(part) - body.mParts.begin());
}

}  // namespace

sCollision::cSbcArrayBP::~cSbcArrayBP() {
    // The bodies leave the trees before the trees go.
    deleteAll(true);
}

void sCollision::cSbcArrayBP::init(const cSystemInitializeParam& param) {
    setAutoDelete(true);
    for (u32 set = 0; set < TREE_SETS; ++set) {
        for (u32 group = 0; group < GROUPS; ++group) mTrees[set][group].reserveNode(param.getBroadphaseNodeReserve(set, group));
    }
}

void sCollision::cSbcArrayBP::purgeTrees() {
    for (u32 i = 0; i < getLength(); ++i) {
        Sbc* body = static_cast<Sbc*>(get(i));
        if (body == nullptr) continue;
        body->mLeaf.remove();
        for (Sbc::Parts& part : body->mParts) part.mLeaf.remove();
    }
    for (auto& set : mTrees) {
        for (cDynamicBVHCollision& tree : set) tree.clear();
    }
}

sCollision::Sbc* sCollision::cSbcArrayBP::getBody(s32 handle) const {
    if (handle < 0) return nullptr;
    return static_cast<Sbc*>(get(u32(handle)));
}

s32 sCollision::cSbcArrayBP::append(Sbc* body) {
    if (!push(body)) {
        kxDelete(body);
        return -1;
    }
    return s32(getLength() - 1);
}

s32 sCollision::cSbcArrayBP::regist(rCollision* resource, s32 scrType, u32 groupIndex, bool alwaysNew, u32 value) {
    if (resource == nullptr) return -1;
    if (!alwaysNew) {
        for (u32 i = 0; i < getLength(); ++i) {
            Sbc* body = static_cast<Sbc*>(get(i));
            if (body == nullptr || body->mpCollision != resource) continue;
            ++body->mRefCount;
            body->enable();
            fileBody(*body);
            return s32(i);
        }
    }
    Sbc* body = kxNew<Sbc>();
    if (body == nullptr) return -1;
    if (!body->mParts.create(resource->getNodeNum())) {
        kxDelete(body);
        return -1;
    }
    for (u32 i = 0; i < body->mParts.size(); ++i) body->mParts[i].mGroup = resource->getNodeGroup(i);
    nSbcResource::hold(resource);
    body->mpCollision = resource;
    body->mHoldsResource = true;
    body->mFilter.mScrType = scrType;
    body->mFilter.setScrGroupIndex(u8(groupIndex < 256 ? groupIndex : 0));
    body->mValue = value;
    body->mRefCount = 1;
    body->enable();
    const s32 handle = append(body);
    if (handle >= 0) fileBody(*body);
    return handle;
}

s32 sCollision::cSbcArrayBP::add(cUnit* owner, rCollision* resource, u32 parts) {
    Sbc* body = kxNew<Sbc>();
    if (body == nullptr) return -1;
    if (!body->mParts.create(parts)) {
        kxDelete(body);
        return -1;
    }
    body->mpOwner.set(owner);
    body->mpCollision = resource;
    body->mRefCount = 1;
    const s32 handle = append(body);
    if (handle >= 0) fileBody(*body);
    return handle;
}

void sCollision::cSbcArrayBP::fileBody(Sbc& body) {
    body.mWorldMatrix = body.mMove.isSet();
    if (!body.hasResource()) {
        body.mLeaf.remove();
        return;
    }
    const s32 set = !body.mMove.isSet() ? Sbc::SET_NEVER_MOVED
                    : body.mMove.isStill() ? Sbc::SET_MOVED_STILL
                                           : Sbc::SET_MOVING;
    body.mLeaf.file(mTrees[set][body.getTreeGroup()], set, body.getWorldBox(), &body);
}

void sCollision::cSbcArrayBP::filePart(Sbc& body, u32 index) {
    Sbc::Parts& part = body.mParts[index];
    if (!body.hasResource() || !part.mMove.isSet()) {
        part.mLeaf.remove();
        return;
    }
    const s32 set = part.mMove.isStill() ? Sbc::SET_PART_STILL : Sbc::SET_PART_MOVING;
    part.mLeaf.file(mTrees[set][body.getTreeGroup()], set, body.getPartWorldBox(index), &part);
}

void sCollision::cSbcArrayBP::resetPart(Sbc::Parts& part) {
    part.mMove.update(nullptr, false, false);
    part.mLeaf.remove();
}

bool sCollision::cSbcArrayBP::applyMovePart(const cSbcMoveReserveInfo& request) {
    Sbc* body = request.mpSbc;
    if (body == nullptr || request.mpParts == nullptr || !body->hasResource() || !body->isEnabled()) return false;
    Sbc::Parts& part = *static_cast<Sbc::Parts*>(request.mpParts);
    if (!part.mEnable) return false;
    part.mMove.update(&request.mMatrix, request.mTeleport != 0, true);
    filePart(*body, sbcPartIndex(*body, &part));
    return true;
}

bool sCollision::cSbcArrayBP::applyMoveBody(const cSbcMoveReserveInfoAll& request, bool resetParts) {
    Sbc* body = request.mpSbc;
    if (body == nullptr || !body->hasResource() || !body->isEnabled()) return false;
    body->mMove.update(&request.mMatrix, request.mTeleport != 0, true);
    if (resetParts) {
        for (Sbc::Parts& part : body->mParts) resetPart(part);
    }
    fileBody(*body);
    return true;
}

void sCollision::cSbcArrayBP::applyResetPart(const cSbcMoveResetReserveInfo& request) {
    if (request.mpSbc == nullptr || request.mpParts == nullptr) return;
    resetPart(*static_cast<Sbc::Parts*>(request.mpParts));
}

void sCollision::cSbcArrayBP::applyResetBody(const cSbcMoveResetReserveInfoAll& request) {
    Sbc* body = request.mpSbc;
    if (body == nullptr) return;
    for (Sbc::Parts& part : body->mParts) resetPart(part);
    if (!body->mMove.isSet()) return;
    body->mMove.update(nullptr, false, false);
    fileBody(*body);
}

void sCollision::cSbcArrayBP::applyRegist(const cSbcRegistReserveInfo& request) {
    const s32 handle = regist(request.mpResource, request.mScrType, request.mScrGroupIndex, true, 0);
    if (request.mpHandle != nullptr) *request.mpHandle = handle;
}
