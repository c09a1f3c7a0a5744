// The render system's registries: registered device buffers, the objects
// waiting for their frames to end, and the shared temporary surfaces. All
// grow as needed and are guarded by the system lock.
#include <algorithm>
#include <cstring>

#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"

namespace {

// The system lock for one scope.
class SystemScope {
public:
    explicit SystemScope(sRender& render) : mRender(render) { mRender.lock(); }
    ~SystemScope() { mRender.unlock(); }
    SystemScope(const SystemScope&) = delete;
    SystemScope& operator=(const SystemScope&) = delete;

private:
    sRender& mRender;
};

bool sameText(const std::string& kept, const char* text) { return kept == (text != nullptr ? text : ""); }

}  // namespace

void sRender::registerBuffer(nDraw::Buffer* buffer) {
    SystemScope scope(*this);
    mRegisteredBuffers.push_back(buffer);
}

void sRender::unregisterBuffer(nDraw::Buffer* buffer) {
    SystemScope scope(*this);
    auto found = std::find(mRegisteredBuffers.begin(), mRegisteredBuffers.end(), buffer);
    if (found != mRegisteredBuffers.end()) mRegisteredBuffers.erase(found);
}

void sRender::registerExternalRegion(nDraw::ExternalRegion* region) {
    SystemScope scope(*this);
    mExternalRegions.push_back(region);
}

void sRender::unregisterExternalRegion(nDraw::ExternalRegion* region) {
    SystemScope scope(*this);
    auto found = std::find(mExternalRegions.begin(), mExternalRegions.end(), region);
    if (found != mExternalRegions.end()) mExternalRegions.erase(found);
}

bool sRender::isRegistered(const nDraw::Buffer* buffer) const {
    sRender& self = const_cast<sRender&>(*this);
    SystemScope scope(self);
    return std::find(mRegisteredBuffers.begin(), mRegisteredBuffers.end(), buffer) != mRegisteredBuffers.end();
}

u32 sRender::getRegisteredCount() const {
    SystemScope scope(const_cast<sRender&>(*this));
    return static_cast<u32>(mRegisteredBuffers.size());
}

void sRender::deferDelete(nDraw::Resource* object) {
    SystemScope scope(*this);
    mDeferred.push_back(object);
}

void sRender::deleteEntry(nDraw::Resource* object) { kxDelete(object); }

void sRender::sweepDeferred() {
    SystemScope scope(*this);
    const s32 frame = getFrameNumber();
    // Deleting may queue further objects, so the due ones leave the list first.
    std::vector<nDraw::Resource*> due;
    auto kept = std::stable_partition(mDeferred.begin(), mDeferred.end(),
                                      [frame](const nDraw::Resource* object) { return object->mRefFrame >= frame; });
    due.assign(kept, mDeferred.end());
    mDeferred.erase(kept, mDeferred.end());
    for (nDraw::Resource* object : due) deleteEntry(object);
}

void sRender::deleteDeferred() {
    SystemScope scope(*this);
    while (!mDeferred.empty()) {
        std::vector<nDraw::Resource*> all;
        all.swap(mDeferred);
        for (nDraw::Resource* object : all) deleteEntry(object);
    }
}

u32 sRender::getDeferredCount() const {
    SystemScope scope(const_cast<sRender&>(*this));
    return static_cast<u32>(mDeferred.size());
}

nDraw::Texture* sRender::shareTempSurface(const char* group, const char* name, nDraw::Texture* texture) {
    SystemScope scope(*this);
    nDraw::Texture* found = nullptr;
    for (const SharedSurface& entry : mSharedSurfaces) {
        if (!entry.mpTexture->isCompatible(*texture)) continue;
        if (sameText(entry.mGroup, group)) {
            if (!sameText(entry.mName, name)) continue;
            found = entry.mpTexture;
            break;
        }
        // A surface of another group is refused when the requesting group
        // already shares memory with it, whichever of the two aliases the other.
        const bool clash = std::any_of(mSharedSurfaces.begin(), mSharedSurfaces.end(), [&](const SharedSurface& own) {
            if (!sameText(own.mGroup, group)) return false;
            const nDraw::Texture* ownSource = own.mpTexture->mpAliasSource;
            const nDraw::Texture* source = entry.mpTexture->mpAliasSource;
            return ownSource == entry.mpTexture || ownSource == source || source == own.mpTexture;
        });
        if (clash) continue;
        found = entry.mpTexture;
        break;
    }
    mSharedSurfaces.push_back({group != nullptr ? group : "", name != nullptr ? name : "", texture});
    texture->addRef();
    if (found != nullptr) found->addRef();
    return found;
}

bool sRender::unshareTempSurface(nDraw::Texture* texture) {
    SystemScope scope(*this);
    if (!texture->clearLastRef()) return false;
    auto found = std::find_if(mSharedSurfaces.begin(), mSharedSurfaces.end(),
                              [texture](const SharedSurface& entry) { return entry.mpTexture == texture; });
    if (found != mSharedSurfaces.end()) mSharedSurfaces.erase(found);
    return true;
}

u32 sRender::getSharedSurfaceCount() const {
    SystemScope scope(const_cast<sRender&>(*this));
    return static_cast<u32>(mSharedSurfaces.size());
}
