#pragma once
// Resources made from bytes in memory and entered in a resource manager at
// the paths its loaders ask for, as though loaded there; held (with their
// bytes) until released.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "gui/layout/rGUI.h"
#include "app/resource/sResource.h"
#include "game/resource/sAppResource.h"

class InMemoryResources {
public:
    // A layout reads its image with loadImage, anything else with load;
    // with `prepare` the loader's second step (postLoad) follows, as a load
    // through the manager has it (models bind their materials and make their
    // buffers there, so it wants the shader system and the render device).
    cResource* load(sResource& manager, KxDTI* record, const std::string& path, std::vector<uint8_t> bytes,
                    bool prepare = false) {
        cResource* resource = manager.createEntry(record, path.c_str(), 0, 0);
        if (resource == nullptr) return nullptr;
        mImages.push_back(std::move(bytes));
        std::vector<uint8_t>& image = mImages.back();
        bool loaded = false;
        if (record == &rGUI::DTI) {
            loaded = static_cast<rGUI*>(resource)->loadImage(image.data(), u32(image.size()));
        } else {
            KxMemoryStream stream;
            stream.attach(image.data(), u32(image.size()), KxMemoryStream::READABLE);
            loaded = resource->load(stream) && (!prepare || resource->postLoad());
        }
        if (!loaded) {
            manager.release(resource);
            return nullptr;
        }
        resource->addState(cResource::STATE_LOADED);
        mHeld.push_back(resource);
        return resource;
    }
    // The same at the path the game's resource manager maps `path` to (its
    // language and set folder); null when the path does not map.
    cResource* loadMapped(sResource& manager, KxDTI* record, const char* path, std::vector<uint8_t> bytes) {
        char buffer[sAppResource::PATH_SIZE];
        KxString mapped;
        const char* resolved = sAppResource::resolvePath(record, path, buffer, mapped);
        return resolved != nullptr ? load(manager, record, resolved, std::move(bytes)) : nullptr;
    }
    // Also holds a resource made elsewhere.
    void hold(cResource* resource) { mHeld.push_back(resource); }
    void releaseAll(sResource& manager) {
        for (cResource* resource : mHeld) manager.release(resource);
        mHeld.clear();
    }

private:
    std::deque<std::vector<uint8_t>> mImages;
    std::vector<cResource*> mHeld;
};
