#include "fx/shadow/sShadowResources.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "render/objects/DrawResource.h"
#include "fx/shadow/uShadow.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS_NAMED(sShadow::Resource, "sShadow::Resource", KxObject, 0);
KX_DEFINE_CLASS_NAMED(sShadow::ViewConsistentResource, "sShadow::ViewConsistentResource", KxObject, 0);
KX_DEFINE_CLASS_NAMED(sShadow::ResourceGroup, "sShadow::ResourceGroup", KxObject, 0);

namespace {

void releaseShadowTexture(nDraw::Texture*& texture) {
    if (texture != nullptr) texture->release();
    texture = nullptr;
}

// Textures are references the records hold; scene data may read, never set them.
constexpr u32 kTextureReference = KX_PROP_READONLY | KX_PROP_REFERENCE;

}  // namespace

sShadow::Resource::~Resource() {
    releaseShadowTexture(mDepthMap);
    releaseShadowTexture(mpTempMap);
    releaseShadowTexture(mpDepthStencilMap);
}

// Getters only: a document read into a record can never replace the textures it holds.
void sShadow::Resource::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::accessor<&Resource::getDepthMapValue, nullptr>(this, "mDepthMap", KX_PROP_TYPE_CLASSREF,
                                                                         kTextureReference));
}

KxObject* sShadow::Resource::getDepthMapValue() const { return mDepthMap; }
KxObject* sShadow::ViewConsistentResource::getDepthMapCacheValue() const { return mDepthMapCache; }
KxObject* sShadow::ViewConsistentResource::getDepthStencilMapCacheValue() const { return mDepthStencilMapCache; }

sShadow::ViewConsistentResource::~ViewConsistentResource() {
    releaseShadowTexture(mDepthMapCache);
    releaseShadowTexture(mDepthStencilMapCache);
}

void sShadow::ViewConsistentResource::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::accessor<&ViewConsistentResource::getDepthMapCacheValue, nullptr>(
        this, "mDepthMapCache", KX_PROP_TYPE_CLASSREF, kTextureReference));
    list.add(KxProperty::accessor<&ViewConsistentResource::getDepthStencilMapCacheValue, nullptr>(
        this, "mDepthStencilMapCache", KX_PROP_TYPE_CLASSREF, kTextureReference));
}

sShadow::ResourceGroup::~ResourceGroup() { release(); }

void sShadow::ResourceGroup::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mResourceType", KX_PROP_TYPE_U32, &mResourceType));
    list.add(KxProperty::arrayAccessor<&ResourceGroup::getResourceValue, nullptr, &ResourceGroup::getResourceCountValue,
                                       &ResourceGroup::setResourceCount>(this, "resource", KX_PROP_TYPE_CLASS));
}

sShadow::Resource* sShadow::ResourceGroup::createResource() const {
    Resource* resource = nDraw::allocate<Resource>(mMapSize, mMapType);
    if (resource == nullptr) return nullptr;
    const bool made = mResourceType == 0   ? uShadow::createSpotMaps(*resource)
                      : mResourceType == 1 ? uShadow::createPointMaps(*resource)
                                           : false;
    if (made) return resource;
    delete resource;
    return nullptr;
}

sShadow::ViewConsistentResource* sShadow::ResourceGroup::createCached(u32 index) const {
    ViewConsistentResource* cached = nDraw::allocate<ViewConsistentResource>(mMapSize, mMapType);
    if (cached == nullptr) return nullptr;
    cached->mKind = mResourceType;
    cached->mIndex = index;
    const bool made = mResourceType == 0   ? uShadow::createSpotMaps(*cached)
                      : mResourceType == 1 ? uShadow::createPointMaps(*cached)
                                           : false;
    if (made) return cached;
    delete cached;
    return nullptr;
}

void sShadow::ResourceGroup::build() {
    if (mBuilt) return;
    mBuilt = true;
    const u32 cacheCount = mResourceCount * mCacheViewCount;
    u32 next = 0;
    for (u32 slot = 0; slot < mResourceCount; ++slot) {
        if (mpResource[slot] == nullptr) mpResource[slot] = createResource();
        if (!mCacheEnabled) continue;
        for (u32 view = 0; view < mCacheViewCount; ++view) {
            if (next >= cacheCount || next >= CACHE_MAX || mpCached[next] != nullptr) continue;
            ViewConsistentResource* cached = createCached(next);
            if (cached == nullptr) continue;
            mpCached[next] = cached;
            mFreeStack[next] = next;
            ++next;
        }
    }
    mFreeCount = next;
    // A fresh cached map holds nothing: every shadow draws its cache again.
    if (mCacheEnabled && mpOwner != nullptr) mpOwner->invalidateAllShadowMapCache();
}

void sShadow::ResourceGroup::release() {
    if (!mBuilt) return;
    for (Resource*& resource : mpResource) {
        delete resource;
        resource = nullptr;
    }
    if (mpOwner != nullptr) mpOwner->takeBackCachedMaps();
    for (u32 index = 0; index < CACHE_MAX; ++index) {
        delete mpCached[index];
        mpCached[index] = nullptr;
        mFreeStack[index] = NO_INDEX;
    }
    mFreeCount = 0;
    mBuilt = false;
}

bool sShadow::ResourceGroup::hasRecreatedTextures() const {
    for (const Resource* resource : mpResource) {
        if (resource == nullptr) continue;
        for (const nDraw::Texture* texture : {resource->mDepthMap, resource->mpTempMap, resource->mpDepthStencilMap}) {
            if (texture != nullptr && texture->mRecreated) return true;
        }
    }
    return false;
}

void sShadow::ResourceGroup::acknowledgeTextureFlags() {
    for (Resource* resource : mpResource) {
        if (resource == nullptr) continue;
        for (nDraw::Texture* texture : {resource->mDepthMap, resource->mpTempMap, resource->mpDepthStencilMap}) {
            if (texture != nullptr) texture->mRecreated = false;
        }
    }
}

void sShadow::ResourceGroup::setResourceCount(u32 count) {
    if (count > RESOURCE_MAX) count = RESOURCE_MAX;
    if (count == mResourceCount) return;
    release();
    mResourceCount = count;
    build();
}

void sShadow::ResourceGroup::configure(u32 count, bool cacheEnabled, u32 cacheViewCount) {
    mResourceCount = count > RESOURCE_MAX ? RESOURCE_MAX : count;
    mCacheEnabled = cacheEnabled;
    mCacheViewCount = cacheViewCount == 0 ? 1 : cacheViewCount > 2 ? 2 : cacheViewCount;
}

sShadow::ViewConsistentResource* sShadow::ResourceGroup::borrow() {
    if (mFreeCount == 0 || mFreeCount > CACHE_MAX) return nullptr;
    const u32 index = mFreeStack[mFreeCount - 1];
    if (index >= CACHE_MAX) return nullptr;
    ViewConsistentResource* cached = mpCached[index];
    if (cached == nullptr || cached->mInUse) return nullptr;
    --mFreeCount;
    cached->mInUse = true;
    return cached;
}

void sShadow::ResourceGroup::giveBack(ViewConsistentResource* cached) {
    if (cached == nullptr || !cached->mInUse || mFreeCount >= CACHE_MAX) return;
    if (cached->mIndex >= CACHE_MAX || mpCached[cached->mIndex] != cached) return;
    mFreeStack[mFreeCount++] = cached->mIndex;
    cached->mInUse = false;
}
