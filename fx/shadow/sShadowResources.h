#pragma once
// The shadow system's map pools. A group holds the slot resources that every
// viewport shares (a slot index names the same textures everywhere) and, with
// caching on, cached maps lent to single shadow nodes so their static casters
// survive from frame to frame. Group 0 holds square maps for spot shadows,
// group 1 face atlases (3 x 2 faces) for point shadows.
#include "fx/shadow/sShadow.h"

namespace nDraw {
class Texture;
}

class sShadow::Resource : public KxObject {
    KX_DECLARE_CLASS(sShadow::Resource)

public:
    Resource() = default;
    Resource(u32 mapSize, u32 mapType) : mMapSize(mapSize), mMapType(mapType) {}
    ~Resource() override;
    void buildPropertyList(KxPropertyList& list) override;

    u32 mMapSize = 0;
    u32 mMapType = 0;
    nDraw::Texture* mDepthMap = nullptr;
    nDraw::Texture* mpTempMap = nullptr;
    nDraw::Texture* mpDepthStencilMap = nullptr;

private:
    KxObject* getDepthMapValue() const;
};

class sShadow::ViewConsistentResource : public KxObject {
    KX_DECLARE_CLASS(sShadow::ViewConsistentResource)

public:
    ViewConsistentResource() = default;
    ViewConsistentResource(u32 mapSize, u32 mapType) : mMapSize(mapSize), mMapType(mapType) {}
    ~ViewConsistentResource() override;
    void buildPropertyList(KxPropertyList& list) override;

    u32 mMapSize = 0;
    u32 mMapType = 0;
    nDraw::Texture* mDepthMapCache = nullptr;
    nDraw::Texture* mDepthStencilMapCache = nullptr;
    u32 mKind = 2;
    bool mInUse = false;
    u32 mIndex = 0xFFFFFFFFu;

private:
    KxObject* getDepthMapCacheValue() const;
    KxObject* getDepthStencilMapCacheValue() const;
};

class sShadow::ResourceGroup : public KxObject {
    KX_DECLARE_CLASS(sShadow::ResourceGroup)

public:
    static constexpr u32 RESOURCE_MAX = 16;
    static constexpr u32 CACHE_MAX = 32;
    static constexpr u32 NO_INDEX = 0xFFFFFFFFu;

    ResourceGroup() = default;
    ~ResourceGroup() override;
    void buildPropertyList(KxPropertyList& list) override;

    // Creates the textures once; a group of any kind but 0 and 1, or of map
    // size 0, creates none.
    void build();
    // Takes every cached map back from the owner's nodes and drops all textures.
    void release();
    void acknowledgeTextureFlags();
    bool hasRecreatedTextures() const;
    // At most 16; a change rebuilds.
    void setResourceCount(u32 count);
    // Stores the system's settings without building (the system rebuilds).
    void configure(u32 count, bool cacheEnabled, u32 cacheViewCount);
    // A free cached map, marked in use, or null.
    ViewConsistentResource* borrow();
    // Pushes a lent map of this group back; anything else leaves the group alone.
    void giveBack(ViewConsistentResource* resource);

    u32 getResourceCount() const { return mResourceCount; }
    Resource* getResource(u32 index) const { return index < RESOURCE_MAX ? mpResource[index] : nullptr; }
    ViewConsistentResource* getCached(u32 index) const { return index < CACHE_MAX ? mpCached[index] : nullptr; }
    u32 getFreeCount() const { return mFreeCount; }
    u32 getFreeEntry(u32 index) const { return index < CACHE_MAX ? mFreeStack[index] : NO_INDEX; }
    bool isBuilt() const { return mBuilt; }

    sShadow* mpOwner = nullptr;
    u32 mResourceType = 0;
    u32 mMapSize = 128;
    u32 mMapType = 0;
    bool mCacheEnabled = false;
    u32 mCacheViewCount = 1;

private:
    Resource* createResource() const;
    ViewConsistentResource* createCached(u32 index) const;
    KxObject* getResourceValue(u32 index) const { return index < mResourceCount ? mpResource[index] : nullptr; }
    u32 getResourceCountValue() const { return mResourceCount; }

    u32 mResourceCount = 0;
    bool mBuilt = false;
    Resource* mpResource[RESOURCE_MAX] = {};
    ViewConsistentResource* mpCached[CACHE_MAX] = {};
    u32 mFreeCount = 0;
    u32 mFreeStack[CACHE_MAX] = {NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX,
                                 NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX,
                                 NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX,
                                 NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX};
};
