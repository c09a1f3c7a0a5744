#include "fx/shadow/sShadow.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "app/main/KxCallTrace.h"
#include "app/unit/sUnit.h"
#include "core/math/KxCrc32.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "render/objects/DrawResource.h"
#include "fx/shadow/cShadowPriorityState.h"
#include "fx/shadow/sShadowResources.h"
#include "fx/shadow/uShadow.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/camera/sCamera.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(sShadow, cSystem, 0);
KX_DEFINE_CLASS_NAMED(sShadow::Node, "sShadow::Node", KxObject, 0);

sShadow* sShadow::mpInstance = nullptr;

namespace {

// The camera system sets up each viewport it draws through this.
void setupInstanceViewport(cDraw& context) {
    if (sShadow* shadows = sShadow::getInstance()) shadows->setupViewport(context);
}

// A held key is replaced by (counter + this) * 64.
constexpr u64 kKeyReplacementBase = 60969;
constexpr u32 kKeyRounds = 3;
constexpr u32 kNodeCapacity = 128;
constexpr u32 kNodeGrowth = 32;

// Scoped hold of the system's recursive lock.
class cShadowLock {
public:
    explicit cShadowLock(sShadow& system) : mSystem(system) { mSystem.lock(); }
    ~cShadowLock() { mSystem.unlock(); }
    cShadowLock(const cShadowLock&) = delete;
    cShadowLock& operator=(const cShadowLock&) = delete;

private:
    sShadow& mSystem;
};

// Reflected CRC-32 over the four bytes of a word, most significant first.
u32 feedWord(u32 crc, u32 word) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        crc = kxCrc32Table[(crc ^ (word >> shift)) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

KxVector4 transform(const KxVector4& p, const KxMatrix44& m) {
    KxVector4 r;
    r.x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + p.w * m.m[3][0];
    r.y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + p.w * m.m[3][1];
    r.z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + p.w * m.m[3][2];
    r.w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + p.w * m.m[3][3];
    return r;
}

}  // namespace

// ---- Node ----

sShadow::Node::~Node() {
    for (cShadowPriorityState*& state : mpState) {
        delete state;
        state = nullptr;
    }
    if (mpOwner != nullptr) mpOwner->giveBackCachedMap(*this);
}

KxObject* sShadow::Node::getShadowValue() const { return mpShadow; }
KxObject* sShadow::Node::getVCResourceValue() const { return mpVCResource; }

KxObject* sShadow::Node::getStateValue(u32 index) const { return index < VIEWPORT_NUM ? mpState[index] : nullptr; }

void sShadow::Node::buildPropertyList(KxPropertyList& list) {
    // Getters only: what a node refers to is the system's, never a document's.
    list.add(KxProperty::accessor<&Node::getShadowValue, nullptr>(this, "mpShadow", KX_PROP_TYPE_CLASSREF,
                                                                  KX_PROP_READONLY | KX_PROP_REFERENCE));
    list.add(KxProperty::arrayAccessor<&Node::getStateValue, nullptr, &Node::getStateCount, &Node::resizeStates>(
        this, "mpState", KX_PROP_TYPE_CLASSREF, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&Node::getVCResourceValue, nullptr>(this, "mpVCResource", KX_PROP_TYPE_CLASSREF,
                                                                      KX_PROP_READONLY | KX_PROP_REFERENCE));
}

// ---- System ----

// The camera hook is set and cleared with the instance, so the camera
// reaches the shadow system exactly while getInstance answers it.
sShadow::sShadow(u32 keyTableSize) : mKeyTableSize(keyTableSize) {
    mpKeyTable = new (std::nothrow) u64[keyTableSize]();
    if (mpKeyTable == nullptr) mKeyTableSize = 0;
    mNodes.reserve(kNodeCapacity);
    for (u32 group = 0; group < 2; ++group) {
        mpResourceGroup[group] = nDraw::allocate<ResourceGroup>();
        // Without its record the group is left out: nothing of its kind gets a map.
        if (mpResourceGroup[group] == nullptr) continue;
        mpResourceGroup[group]->mResourceType = group;
        mpResourceGroup[group]->mpOwner = this;
    }
    for (auto& hashes : mCasterHash) hashes[0] = hashes[1] = NO_HASH;
    mpInstance = this;
    sCamera::setViewportSetupHook(setupInstanceViewport);
}

sShadow::~sShadow() {
    if (mpInstance == this) {
        mpInstance = nullptr;
        sCamera::setViewportSetupHook(nullptr);
    }
    delete[] mpKeyTable;
    mpKeyTable = nullptr;
    clearNodes();
    {
        cShadowLock hold(*this);
        for (ResourceGroup* group : mpResourceGroup) {
            if (group != nullptr) group->release();
        }
    }
    for (ResourceGroup*& group : mpResourceGroup) {
        delete group;
        group = nullptr;
    }
}

void sShadow::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::field(this, "mManagementEnable", KX_PROP_TYPE_BOOL, &mManagementEnable));
    list.add(KxProperty::accessor<&sShadow::getShadowMapCacheEnable, &sShadow::setShadowMapCacheEnable>(
        this, "ShadowMapCacheEnable", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mContinuousShadowMapCacheValidation", KX_PROP_TYPE_BOOL,
                               &mContinuousShadowMapCacheValidation));
    list.add(KxProperty::field(this, "mToleranceFrameLengthUpdateShadowMapCache", KX_PROP_TYPE_U32,
                               &mToleranceFrameLengthUpdateShadowMapCache));
    list.add(KxProperty::event<&sShadow::invalidateAllShadowMapCacheEvent>(this, "InvalidateAllShadowMapCache"));
    list.add(KxProperty::accessor<&sShadow::getCacheEnabledViewNum, &sShadow::setCacheEnabledViewNum>(
        this, "mCacheEnabledViewNum", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&sShadow::getSpotShadowMapSize, &sShadow::setSpotShadowMapSize>(
        this, "SpotShadowMapSize", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&sShadow::getSpotShadowMapType, &sShadow::setSpotShadowMapType>(
        this, "SpotShadowMapType", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&sShadow::getPointShadowMapSize, &sShadow::setPointShadowMapSize>(
        this, "PointShadowMapSize", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&sShadow::getPointShadowMapType, &sShadow::setPointShadowMapType>(
        this, "PointShadowMapType", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mQueryEnable", KX_PROP_TYPE_BOOL, &mQueryEnable));
    list.add(KxProperty::field(this, "mQueryDispEnable", KX_PROP_TYPE_BOOL, &mQueryDispEnable));
    list.add(KxProperty::field(this, "mQueryFrameLatencyTolerance", KX_PROP_TYPE_U32, &mQueryFrameLatencyTolerance));
    list.add(KxProperty::field(this, "mQueryVisibleThresholdPixelNumber", KX_PROP_TYPE_U32,
                               &mQueryVisibleThresholdPixelNumber));
    list.add(KxProperty::accessor<&sShadow::getFadeDistance, &sShadow::setFadeDistance>(this, "mFadeDistance",
                                                                                      KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&sShadow::getVisibleDistance, &sShadow::setVisibleDistance>(
        this, "mVisibleDistance", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&sShadow::getResourceNum, &sShadow::setResourceNum>(this, "mResourceNum",
                                                                                    KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mAttenuationDelta", KX_PROP_TYPE_F32, &mAttenuationDelta));
    list.add(KxProperty::field(this, "mBlendWeightPriority", KX_PROP_TYPE_F32, &mBlendWeightPriority));
    list.add(KxProperty::field(this, "mThresholdPriorityDelta", KX_PROP_TYPE_F32, &mThresholdPriorityDelta));
    list.add(KxProperty::arrayAccessor<&sShadow::getResourceGroupValue, nullptr, &sShadow::getResourceGroupCount,
                                       &sShadow::resizeResourceGroups>(this, "mResourceGroup", KX_PROP_TYPE_CLASS));
    list.add(KxProperty::arrayAccessor<&sShadow::getNodeValue, nullptr, &sShadow::getNodeCountValue,
                                       &sShadow::resizeNodes>(this, "Nodes", KX_PROP_TYPE_CLASSREF));
}

// ---- Keys ----

u64 sShadow::registerKey(u64 key) {
    cShadowLock hold(*this);
    u64* freeEntry = nullptr;
    for (u32 round = 0; round < kKeyRounds; ++round) {
        bool found = false;
        for (u32 i = 0; i < mKeyTableSize; ++i) {
            if (mpKeyTable[i] == 0 && freeEntry == nullptr) freeEntry = &mpKeyTable[i];
            if (mpKeyTable[i] == key) found = true;
        }
        if (!found) break;
        key = (mKeyCounter + kKeyReplacementBase) * 64;
        ++mKeyCounter;
    }
    if (freeEntry != nullptr) *freeEntry = key;
    return key;
}

void sShadow::releaseKey(u64 key) {
    cShadowLock hold(*this);
    for (u32 i = 0; i < mKeyTableSize; ++i) {
        if (mpKeyTable[i] == key) {
            mpKeyTable[i] = 0;
            return;
        }
    }
}

// ---- Nodes ----

void sShadow::registerShadow(uShadow* unit) {
    Node* node = nDraw::allocate<Node>(unit);
    if (node == nullptr) return;
    node->mpOwner = this;
    cShadowLock hold(*this);
    if (mNodes.getLength() == mNodes.getCapacity() && !mNodes.reserve(mNodes.getCapacity() + kNodeGrowth)) {
        delete node;
        return;
    }
    if (!mNodes.push(node)) delete node;
}

sShadow::Node* sShadow::getNode(u32 index) const { return static_cast<Node*>(mNodes.get(index)); }

KxObject* sShadow::getNodeValue(u32 index) const { return getNode(index); }

KxObject* sShadow::getResourceGroupValue(u32 index) const { return index < 2 ? mpResourceGroup[index] : nullptr; }

sShadow::Node* sShadow::findNode(const uShadow* unit) const {
    if (unit == nullptr) return nullptr;
    for (u32 i = 0; i < mNodes.getLength(); ++i) {
        Node* node = getNode(i);
        if (node != nullptr && node->mpShadow == unit) return node;
    }
    return nullptr;
}

void sShadow::forgetNode(const Node* node) {
    for (auto& set : mCandidates) {
        for (auto& list : set) {
            for (Candidate& entry : list) {
                if (entry.mpNode == node) {
                    emptyEntry(entry);
                    break;
                }
            }
        }
    }
}

void sShadow::unregisterShadow(uShadow* unit) {
    if (unit == nullptr) return;
    cShadowLock hold(*this);
    for (u32 i = 0; i < mNodes.getLength(); ++i) {
        Node* node = getNode(i);
        if (node == nullptr || node->mpShadow != unit) continue;
        forgetNode(node);
        delete node;
        mNodes.data()[i] = nullptr;
        mNodes.removeAt(i);
        return;
    }
}

void sShadow::resizeNodes(u32 count) {
    cShadowLock hold(*this);
    for (u32 i = count; i < mNodes.getLength(); ++i) {
        Node* node = getNode(i);
        if (node == nullptr) continue;
        forgetNode(node);
        delete node;
        mNodes.data()[i] = nullptr;
    }
    mNodes.resize(count);
}

void sShadow::clearNodes() {
    cShadowLock hold(*this);
    mNodes.deleteAll(true);
    mNodes.resize(0);
    mNodes.reserve(kNodeCapacity);
    for (auto& set : mCandidates) {
        for (auto& list : set) {
            for (Candidate& entry : list) emptyEntry(entry);
        }
    }
}

// ---- Frame ----

void sShadow::update() {
    kxTraceCall("sShadow", "update");
    bool recreated = false;
    for (ResourceGroup* group : mpResourceGroup) {
        if (group == nullptr || !group->hasRecreatedTextures()) continue;
        group->acknowledgeTextureFlags();
        recreated = true;
    }
    if (recreated) invalidateAllShadowMapCache();
    updateCacheHashes();
    if (!mManagementEnable) return;
    mCurrentSet ^= 1;
    for (u32 viewport = 0; viewport < VIEWPORT_NUM; ++viewport) rateViewport(viewport);
    if (ShadowMapCacheEnable) updateCaches();
}

bool sShadow::isViewportLive(u32 viewport) const {
    const sCamera* camera = sCamera::getInstance();
    if (camera == nullptr || viewport >= VIEWPORT_NUM) return false;
    const sCamera::Viewport& port = camera->getViewport(viewport);
    return port.mVisible && port.getCamera() != nullptr;
}

void sShadow::rateViewport(u32 viewport) {
    CandidateList& list = mCandidates[mCurrentSet][viewport];
    for (Candidate& entry : list) emptyEntry(entry);
    if (!isViewportLive(viewport) || !captureView(viewport)) return;
    for (u32 i = 0; i < mNodes.getLength(); ++i) {
        Node* node = getNode(i);
        if (node == nullptr || node->mpShadow == nullptr) continue;
        cShadowPriorityState*& state = node->mpState[viewport];
        const u32 kind = node->mpShadow->getKind();
        if (state == nullptr && (kind == uShadow::KIND_SPOT || kind == uShadow::KIND_POINT)) {
            state = nDraw::allocate<cShadowPriorityState>();
        }
        if (state == nullptr) continue;
        state->update(*this, mView, node->mpShadow, viewport);
        if (state->mPriority > 0.0f) insertCandidate(list, state->mPriority, node);
    }
    assignSlots(viewport);
    for (u32 i = 0; i < mNodes.getLength(); ++i) {
        Node* node = getNode(i);
        if (node != nullptr && node->mpState[viewport] != nullptr) node->mpState[viewport]->updateFade(*this, node->mpShadow);
    }
}

void sShadow::insertCandidate(CandidateList& list, f32 priority, Node* node) const {
    for (u32 i = 0; i < mResourceNum; ++i) {
        if (list[i].mPriority >= priority) continue;
        for (u32 j = mResourceNum - 1; j > i; --j) list[j] = list[j - 1];
        list[i] = Candidate{priority, node, NO_SLOT};
        return;
    }
}

u32 sShadow::chooseSlot(u32 viewport, const Candidate* const owners[], const bool taken[]) const {
    u32 weakest = NO_SLOT;
    f32 weakestPriority = 0.0f;
    for (u32 slot = 0; slot < mResourceNum; ++slot) {
        if (taken[slot]) continue;
        if (owners[slot] == nullptr) return slot;
        const cShadowPriorityState* state = owners[slot]->mpNode ? owners[slot]->mpNode->mpState[viewport] : nullptr;
        const f32 priority = state != nullptr ? state->mPriority : 0.0f;
        if (weakest == NO_SLOT || priority < weakestPriority) {
            weakest = slot;
            weakestPriority = priority;
        }
    }
    return weakest;
}

void sShadow::assignSlots(u32 viewport) {
    CandidateList& current = mCandidates[mCurrentSet][viewport];
    const CandidateList& previous = mCandidates[mCurrentSet ^ 1][viewport];
    const Candidate* owners[CANDIDATE_NUM] = {};
    for (const Candidate& entry : previous) {
        if (entry.mResource < mResourceNum) owners[entry.mResource] = &entry;
    }
    bool taken[CANDIDATE_NUM] = {};
    for (u32 i = 0; i < mResourceNum; ++i) {
        Candidate& entry = current[i];
        if (entry.mpNode == nullptr) continue;
        for (const Candidate& old : previous) {
            if (old.mpNode != entry.mpNode) continue;
            if (old.mResource < mResourceNum) {
                entry.mResource = old.mResource;
                taken[old.mResource] = true;
                entry.mpNode->mpState[viewport]->mAssigned = true;
            }
            break;
        }
    }
    for (u32 i = 0; i < mResourceNum; ++i) {
        Candidate& entry = current[i];
        if (entry.mpNode == nullptr || entry.mResource != NO_SLOT) continue;
        const u32 slot = chooseSlot(viewport, owners, taken);
        if (slot == NO_SLOT) {
            emptyEntry(entry);
            continue;
        }
        cShadowPriorityState* mine = entry.mpNode->mpState[viewport];
        const Candidate* owner = owners[slot];
        cShadowPriorityState* theirs = owner != nullptr && owner->mpNode != nullptr ? owner->mpNode->mpState[viewport] : nullptr;
        if (theirs != nullptr && mine->mPriority - theirs->mPriority >= mThresholdPriorityDelta &&
            theirs->mAttenuationDistance * theirs->mAttenuationFade <= 0.0f) {
            theirs->turnOff();
            theirs->mAssigned = false;
            theirs = nullptr;
        } else if (theirs != nullptr && mine->mPriority - theirs->mPriority >= mThresholdPriorityDelta) {
            theirs->mDisplaced = true;
        }
        if (theirs == nullptr) {
            entry.mResource = slot;
            mine->mAssigned = true;
        } else {
            entry = *owner;
            entry.mPriority = 0.0f;
        }
        taken[slot] = true;
    }
}

void sShadow::updateCaches() {
    for (u32 viewport = 0; viewport < mCacheEnabledViewNum && viewport < VIEWPORT_NUM; ++viewport) {
        if (!isViewportLive(viewport)) continue;
        for (u32 i = 0; i < mResourceNum; ++i) {
            if (Node* node = mCandidates[mCurrentSet][viewport][i].mpNode) node->mRequested = true;
        }
    }
    for (u32 i = 0; i < mNodes.getLength(); ++i) {
        Node* node = getNode(i);
        if (node == nullptr) continue;
        if (!node->mRequested) {
            giveBackCachedMap(*node);
        } else if (node->mpVCResource == nullptr && node->mpShadow != nullptr) {
            ResourceGroup* group = groupOfKind(node->mpShadow->getKind());
            node->mpVCResource = group != nullptr ? group->borrow() : nullptr;
            if (node->mpShadow->mManagedType == uShadow::MANAGED_SLOT) node->mpShadow->scheduleCacheRefresh(0);
        }
        node->mRequested = false;
    }
}

sShadow::ResourceGroup* sShadow::groupOfKind(u32 kind) const {
    if (kind == uShadow::KIND_SPOT) return mpResourceGroup[0];
    if (kind == uShadow::KIND_POINT) return mpResourceGroup[1];
    return nullptr;
}

void sShadow::giveBackCachedMap(Node& node) {
    ViewConsistentResource* cached = node.mpVCResource;
    node.mpVCResource = nullptr;
    if (cached != nullptr && cached->mKind < 2 && mpResourceGroup[cached->mKind] != nullptr) {
        mpResourceGroup[cached->mKind]->giveBack(cached);
    }
}

void sShadow::takeBackCachedMaps() {
    for (u32 i = 0; i < mNodes.getLength(); ++i) {
        if (Node* node = getNode(i)) giveBackCachedMap(*node);
    }
}

// ---- View ----

bool sShadow::captureView(u32 viewport) { return captureView(viewport, mView); }

bool sShadow::captureView(u32 viewport, ViewSnapshot& view) {
    view.mValid = false;
    view.mViewport = viewport;
    const sCamera* camera = sCamera::getInstance();
    if (viewport >= VIEWPORT_NUM || camera == nullptr) return false;
    const sCamera::Viewport& port = camera->getViewport(viewport);
    const KxRect region = port.getRegionValue();
    view.mRegion[0] = region.left;
    view.mRegion[1] = region.top;
    view.mRegion[2] = region.right;
    view.mRegion[3] = region.bottom;
    view.mView = port.mView;
    view.mProjection = port.mProjection;
    view.mViewProjection = view.mView * view.mProjection;
    const KxMatrix44 inverse = kxInverseOrIdentity(view.mProjection);
    const KxVector4 nearPoint = transform({0.0f, 0.0f, 0.0f, 1.0f}, inverse);
    view.mNearDepth = nearPoint.w != 0.0f ? nearPoint.z / nearPoint.w : nearPoint.z;
    const KxMatrix44& m = view.mView;
    const KxVector3 t{m.m[3][0], m.m[3][1], m.m[3][2]};
    // The rotation's transpose takes the view translation back to world space.
    view.mPosition = {-(t.x * m.m[0][0] + t.y * m.m[0][1] + t.z * m.m[0][2]),
                      -(t.x * m.m[1][0] + t.y * m.m[1][1] + t.z * m.m[1][2]),
                      -(t.x * m.m[2][0] + t.y * m.m[2][1] + t.z * m.m[2][2]), 0.0f};
    for (u32 i = 0; i < 6; ++i) view.mFrustum[i] = port.mFrustum[i];
    KxMatrix44& box = view.mNearBox.coord;
    for (int axis = 0; axis < 3; ++axis) {
        box.m[axis][0] = m.m[0][axis];
        box.m[axis][1] = m.m[1][axis];
        box.m[axis][2] = m.m[2][axis];
        box.m[axis][3] = 0.0f;
    }
    box.m[3][0] = view.mPosition.x;
    box.m[3][1] = view.mPosition.y;
    box.m[3][2] = view.mPosition.z;
    box.m[3][3] = 1.0f;
    KxVector4 corner = transform({1.0f, 1.0f, 0.0f, 1.0f}, inverse);
    if (corner.w > 0.0f) corner = {corner.x / corner.w, corner.y / corner.w, corner.z / corner.w, 1.0f};
    view.mNearBox.extent = {std::fabs(corner.x), std::fabs(corner.y), std::fabs(corner.z), 0.0f};
    view.mValid = true;
    return true;
}

void sShadow::updateCacheHashes() {
    u32 hash[2] = {NO_HASH, NO_HASH};
    const sUnit* units = sUnit::getInstance();
    if (mContinuousShadowMapCacheValidation && units != nullptr) {
        for (u32 line = 0; line < units->getMoveLineNum(); ++line) {
            const sUnit::MoveLine& moveLine = const_cast<sUnit*>(units)->getMoveLine(line);
            if (!moveLine.isDrawn()) continue;
            for (const cUnit* unit = moveLine.mpHead; unit != nullptr; unit = unit->getNext()) {
                if (unit->getBeFlag() != cUnit::BE_ALIVE || !unit->getDraw() || !unit->isShown()) continue;
                if ((unit->getDrawView() & 1u) == 0 || (unit->mUnitGroup & ~units->mDrawGroupMask) != 0) continue;
                const u32 identity = u32(reinterpret_cast<uintptr_t>(unit));
                const u32 mode = unit->getDrawMode();
                if ((mode & 0x2008u) == 0x2008u) hash[0] = feedWord(hash[0], identity);
                if ((mode & 0x2200u) == 0x2200u) hash[1] = feedWord(hash[1], identity);
            }
        }
    }
    mCasterHash[0][0] = hash[0];
    mCasterHash[0][1] = hash[1];
}

u32 sShadow::getCacheHash(u32 viewport, u32 which) const {
    return viewport < VIEWPORT_NUM && which < 2 ? mCasterHash[viewport][which] : NO_HASH;
}

void sShadow::setupViewport(cDraw& context) {
    const u32 viewport = context.getViewportNumber();
    if (viewport >= VIEWPORT_NUM || !isViewportLive(viewport)) return;
    if (!mManagementEnable && !mContinuousShadowMapCacheValidation) return;
    for (u32 i = 0; i < mNodes.getLength(); ++i) {
        Node* node = getNode(i);
        if (node != nullptr && node->mpShadow != nullptr) node->mpShadow->assignViewportResources(viewport);
    }
}

bool sShadow::getShadowMapBinding(u32 viewport, const uShadow* unit, cShadowMapBinding& binding) const {
    if (!mManagementEnable || unit == nullptr || viewport >= VIEWPORT_NUM) return false;
    for (u32 i = 0; i < mResourceNum; ++i) {
        const Candidate& entry = mCandidates[mCurrentSet][viewport][i];
        if (entry.mpNode == nullptr || entry.mpNode->mpShadow != unit) continue;
        const ResourceGroup* group = groupOfKind(unit->getKind());
        if (group == nullptr || entry.mResource >= group->getResourceCount()) return false;
        const Resource* resource = group->getResource(entry.mResource);
        if (resource == nullptr) return false;
        binding.mViewport = viewport;
        binding.mpNode = entry.mpNode;
        binding.mpResource = resource;
        return true;
    }
    return false;
}

bool sShadow::getVisibility(u32 viewport, const uShadow* unit, f32& weight) const {
    weight = 0.0f;
    if (!mManagementEnable || unit == nullptr || viewport >= VIEWPORT_NUM) return false;
    const Node* node = findNode(unit);
    const cShadowPriorityState* state = node != nullptr ? node->mpState[viewport] : nullptr;
    if (state == nullptr) return false;
    weight = unit->mManagedType == uShadow::MANAGED_VISIBILITY ? state->mAttenuationDistance
                                                               : state->mAttenuationFade * state->mAttenuationDistance;
    return state->isVisible();
}

void sShadow::invalidateAllShadowMapCache() {
    for (u32 i = 0; i < mNodes.getLength(); ++i) {
        Node* node = getNode(i);
        if (node != nullptr && node->mpShadow != nullptr) node->mpShadow->scheduleCacheRefresh(0);
    }
}

// ---- Setters ----

void sShadow::setFadeDistance(f32 distance) {
    mFadeDistance = distance >= mVisibleDistance ? mVisibleDistance - 1.0f : distance;
}

void sShadow::setVisibleDistance(f32 distance) {
    mVisibleDistance = distance > mFadeDistance ? distance : mFadeDistance + 1.0f;
}

void sShadow::rebuildPools() {
    for (ResourceGroup* group : mpResourceGroup) {
        if (group != nullptr) group->release();
    }
    for (ResourceGroup* group : mpResourceGroup) {
        if (group == nullptr) continue;
        group->configure(mResourceNum, ShadowMapCacheEnable, mCacheEnabledViewNum);
        group->build();
    }
}

void sShadow::setResourceNum(u32 count) {
    if (count > CANDIDATE_NUM) count = CANDIDATE_NUM;
    if (count == mResourceNum) return;
    cShadowLock hold(*this);
    mResourceNum = count;
    rebuildPools();
}

void sShadow::setCacheEnabledViewNum(u32 count) {
    count = count == 0 ? 1 : count > 2 ? 2 : count;
    if (count == mCacheEnabledViewNum) return;
    cShadowLock hold(*this);
    mCacheEnabledViewNum = count;
    rebuildPools();
}

void sShadow::setShadowMapCacheEnable(bool on) {
    if (on == ShadowMapCacheEnable) return;
    cShadowLock hold(*this);
    ShadowMapCacheEnable = on;
    rebuildPools();
}

void sShadow::setMapSize(u32 group, u32 size) {
    const u32 rounded = u32((u64(size) + 31) & ~u64(31));
    ResourceGroup* pool = mpResourceGroup[group];
    if (pool == nullptr || rounded == pool->mMapSize) return;
    pool->mMapSize = rounded;
    pool->release();
    pool->build();
}

void sShadow::setMapType(u32 group, u32 type) {
    ResourceGroup* pool = mpResourceGroup[group];
    if (pool == nullptr || type == pool->mMapType) return;
    pool->mMapType = type;
    pool->release();
    pool->build();
}

u32 sShadow::getSpotShadowMapSize() const { return mpResourceGroup[0] ? mpResourceGroup[0]->mMapSize : 128; }
u32 sShadow::getPointShadowMapSize() const { return mpResourceGroup[1] ? mpResourceGroup[1]->mMapSize : 128; }
u32 sShadow::getSpotShadowMapType() const { return mpResourceGroup[0] ? mpResourceGroup[0]->mMapType : 0; }
u32 sShadow::getPointShadowMapType() const { return mpResourceGroup[1] ? mpResourceGroup[1]->mMapType : 0; }

// ---- Binding ----

const cShadowPriorityState* cShadowMapBinding::state() const {
    return mpNode != nullptr && mViewport < sShadow::VIEWPORT_NUM ? mpNode->mpState[mViewport] : nullptr;
}

nDraw::Texture* cShadowMapBinding::getDepthMap() const { return mpResource ? mpResource->mDepthMap : nullptr; }
nDraw::Texture* cShadowMapBinding::getTempMap() const { return mpResource ? mpResource->mpTempMap : nullptr; }
nDraw::Texture* cShadowMapBinding::getDepthStencilMap() const {
    return mpResource ? mpResource->mpDepthStencilMap : nullptr;
}
nDraw::Texture* cShadowMapBinding::getDepthMapCache() const {
    return mpNode && mpNode->mpVCResource ? mpNode->mpVCResource->mDepthMapCache : nullptr;
}
nDraw::Texture* cShadowMapBinding::getDepthStencilMapCache() const {
    return mpNode && mpNode->mpVCResource ? mpNode->mpVCResource->mDepthStencilMapCache : nullptr;
}
u32 cShadowMapBinding::getMapSize() const { return mpResource ? mpResource->mMapSize : 128; }
u32 cShadowMapBinding::getMapType() const { return mpResource ? mpResource->mMapType : 0; }

f32 cShadowMapBinding::getAttenuation() const {
    const cShadowPriorityState* s = state();
    if (s == nullptr) return 0.0f;
    const bool distanceOnly = mpNode->mpShadow != nullptr && mpNode->mpShadow->mManagedType == uShadow::MANAGED_VISIBILITY;
    return distanceOnly ? s->mAttenuationDistance : s->mAttenuationFade * s->mAttenuationDistance;
}

bool cShadowMapBinding::isVisible() const {
    const cShadowPriorityState* s = state();
    return s != nullptr && s->isVisible();
}
