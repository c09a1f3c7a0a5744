#pragma once
// The shadow system: rates every managed spot and point shadow per camera
// viewport, keeps the best candidates of each viewport in a ranked list and
// lends each one of a few pooled shadow maps, keeping a shadow on the same
// slot from frame to frame and letting a displaced one fade out before a
// newcomer takes its map. It also makes shadow keys unique and hashes the
// casters in view so that cached maps know when to be drawn again.
#include "app/unit/cSystem.h"
#include "core/container/KxArray.h"
#include "core/math/KxMatrix44.h"
#include "core/math/KxRect.h"
#include "geometry/shape/KxShapeValues.h"

class cDraw;
namespace nDraw {
class Texture;
}
class cShadowPriorityState;
class cShadowMapBinding;
class uShadow;

class sShadow : public cSystem {
    KX_DECLARE_CLASS(sShadow)

public:
    class Node;
    class Resource;
    class ViewConsistentResource;
    class ResourceGroup;

    static constexpr u32 VIEWPORT_NUM = 8;
    static constexpr u32 CANDIDATE_NUM = 16;
    static constexpr u32 NO_SLOT = 0xFFFFFFFFu;
    static constexpr u32 NO_HASH = 0xFFFFFFFFu;

    struct Candidate {
        f32 mPriority = 0.0f;
        Node* mpNode = nullptr;
        u32 mResource = NO_SLOT;
    };

    // The camera data of the viewport being rated.
    struct ViewSnapshot {
        bool mValid = false;
        u32 mViewport = 0;
        s32 mRegion[4] = {};  // left, top, right, bottom
        KxMatrix44 mView = KxMatrix44::identity();
        KxMatrix44 mProjection = KxMatrix44::identity();
        KxMatrix44 mViewProjection = KxMatrix44::identity();
        f32 mNearDepth = 0.0f;
        KxVector3 mPosition{};
        KxVector4 mFrustum[6] = {};
        KxOBB mNearBox{};
    };

    sShadow() : sShadow(64) {}
    explicit sShadow(u32 keyTableSize);
    ~sShadow() override;
    static sShadow* getInstance() { return mpInstance; }
    void buildPropertyList(KxPropertyList& list) override;

    void clearNodes();
    void update() override;
    // Every registered unit takes its map and visibility for the context's viewport.
    void setupViewport(cDraw& context);

    u64 registerKey(u64 key);
    void releaseKey(u64 key);
    void registerShadow(uShadow* unit);
    void unregisterShadow(uShadow* unit);

    bool getShadowMapBinding(u32 viewport, const uShadow* unit, cShadowMapBinding& binding) const;
    bool getVisibility(u32 viewport, const uShadow* unit, f32& weight) const;
    // The occlusion query of the unit's state in the context's viewport,
    // drawn from the unit's draw in the branch of pass bit 1.
    void drawOcclusionQuery(cDraw& context, const uShadow* unit) const;
    u32 getCacheHash(u32 viewport, u32 which) const;
    void invalidateAllShadowMapCache();

    // The viewport's snapshot from the camera system; false when it has none.
    bool captureView(u32 viewport);
    static bool captureView(u32 viewport, ViewSnapshot& snapshot);
    void updateCacheHashes();
    // Every node gives back its cached map (a group is being released).
    void takeBackCachedMaps();

    void setFadeDistance(f32 distance);
    void setVisibleDistance(f32 distance);
    void setResourceNum(u32 count);
    void setCacheEnabledViewNum(u32 count);
    void setShadowMapCacheEnable(bool on);
    void setSpotShadowMapSize(u32 size) { setMapSize(0, size); }
    void setPointShadowMapSize(u32 size) { setMapSize(1, size); }
    void setSpotShadowMapType(u32 type) { setMapType(0, type); }
    void setPointShadowMapType(u32 type) { setMapType(1, type); }
    u32 getSpotShadowMapSize() const;
    u32 getPointShadowMapSize() const;
    u32 getSpotShadowMapType() const;
    u32 getPointShadowMapType() const;
    f32 getFadeDistance() const { return mFadeDistance; }
    f32 getVisibleDistance() const { return mVisibleDistance; }
    u32 getResourceNum() const { return mResourceNum; }
    u32 getCacheEnabledViewNum() const { return mCacheEnabledViewNum; }
    bool getShadowMapCacheEnable() const { return ShadowMapCacheEnable; }

    // Null when its record could not be made.
    ResourceGroup* getResourceGroup(u32 index) const { return mpResourceGroup[index & 1]; }
    // The group that serves a unit kind (spot 3, point 4), or null.
    ResourceGroup* groupOfKind(u32 kind) const;
    u32 getNodeCount() const { return mNodes.getLength(); }
    Node* getNode(u32 index) const;
    Node* findNode(const uShadow* unit) const;
    const Candidate& getCandidate(u32 viewport, u32 index) const { return mCandidates[mCurrentSet][viewport & 7][index & 15]; }
    const ViewSnapshot& getViewSnapshot() const { return mView; }
    u32 getKeyTableSize() const { return mKeyTableSize; }

    bool mManagementEnable = false;
    bool mQueryEnable = true;
    bool mQueryDispEnable = false;
    u32 mQueryFrameLatencyTolerance = 0;
    u32 mQueryVisibleThresholdPixelNumber = 0;
    f32 mAttenuationDelta = 0.1f;
    f32 mBlendWeightPriority = 0.5f;
    f32 mThresholdPriorityDelta = 0.1f;
    bool mContinuousShadowMapCacheValidation = false;
    u32 mToleranceFrameLengthUpdateShadowMapCache = 5;

private:
    using CandidateList = Candidate[CANDIDATE_NUM];

    static void emptyEntry(Candidate& entry) { entry = Candidate{}; }
    void forgetNode(const Node* node);
    void rateViewport(u32 viewport);
    void insertCandidate(CandidateList& list, f32 priority, Node* node) const;
    void assignSlots(u32 viewport);
    // The untaken slot a newcomer tries: a free one first, else the weakest owner's.
    u32 chooseSlot(u32 viewport, const Candidate* const owners[], const bool taken[]) const;
    void updateCaches();
    void giveBackCachedMap(Node& node);
    bool isViewportLive(u32 viewport) const;
    void rebuildPools();
    void setMapSize(u32 group, u32 size);
    void setMapType(u32 group, u32 type);
    KxObject* getNodeValue(u32 index) const;
    u32 getNodeCountValue() const { return getNodeCount(); }
    void resizeNodes(u32 count);
    KxObject* getResourceGroupValue(u32 index) const;
    u32 getResourceGroupCount() const { return 2; }
    void resizeResourceGroups(u32) {}
    void invalidateAllShadowMapCacheEvent() { invalidateAllShadowMapCache(); }

    u64* mpKeyTable = nullptr;
    u64 mKeyCounter = 0;
    u32 mKeyTableSize = 0;
    KxArray mNodes;
    ResourceGroup* mpResourceGroup[2] = {};
    u32 mResourceNum = 0;
    u32 mCacheEnabledViewNum = 1;
    Candidate mCandidates[2][VIEWPORT_NUM][CANDIDATE_NUM];
    ViewSnapshot mView;
    u32 mCurrentSet = 0;
    f32 mFadeDistance = 3000.0f;
    f32 mVisibleDistance = 4000.0f;
    bool ShadowMapCacheEnable = false;
    u32 mCasterHash[VIEWPORT_NUM][2];

    static sShadow* mpInstance;
};

class sShadow::Node : public KxObject {
    KX_DECLARE_CLASS(sShadow::Node)

public:
    Node() = default;
    explicit Node(uShadow* unit) : mpShadow(unit) {}
    // Deletes its states and gives its cached map back to its group.
    ~Node() override;
    void buildPropertyList(KxPropertyList& list) override;

    uShadow* mpShadow = nullptr;
    cShadowPriorityState* mpState[VIEWPORT_NUM] = {};
    ViewConsistentResource* mpVCResource = nullptr;
    bool mRequested = false;
    sShadow* mpOwner = nullptr;

private:
    KxObject* getShadowValue() const;
    KxObject* getVCResourceValue() const;
    KxObject* getStateValue(u32 index) const;
    u32 getStateCount() const { return VIEWPORT_NUM; }
    void resizeStates(u32) {}
};

// What a shadow unit is lent for one viewport: a slot's textures and its node's cached map.
class cShadowMapBinding {
public:
    nDraw::Texture* getDepthMap() const;
    nDraw::Texture* getTempMap() const;
    nDraw::Texture* getDepthStencilMap() const;
    nDraw::Texture* getDepthMapCache() const;
    nDraw::Texture* getDepthStencilMapCache() const;
    u32 getMapSize() const;
    u32 getMapType() const;
    f32 getAttenuation() const;
    bool isVisible() const;

    u32 mViewport = 0;
    const sShadow::Node* mpNode = nullptr;
    const sShadow::Resource* mpResource = nullptr;

private:
    const cShadowPriorityState* state() const;
};
