#pragma once
// The GUI system the text fuzz targets run against (a small tag pool, the
// default wrap points), and loading a resource from fuzzer bytes.
#include <cstdint>
#include <new>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "gui/system/sGUI.h"

template <class T = sGUI>
T* fuzzGUI() {
    static T* instance = [] {
        void* block = kxAllocatorOf(&sGUI::DTI)->allocTagged(sizeof(T), 16, sGUI::DTI.getId());
        return ::new (block) T(sGUI::Settings{4096, 4096, 4096, 1});
    }();
    return instance;
}

template <class Resource>
bool loadFuzzBytes(Resource& resource, const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    KxMemoryStream stream;
    stream.attach(bytes.empty() ? nullptr : bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

// What `resource` saves; the saved bytes must load again.
template <class Resource>
std::vector<uint8_t> saveFuzzResource(Resource& resource) {
    KxMemoryStream stream;
    resource.save(stream);
    return std::vector<uint8_t>(stream.getBuffer(), stream.getBuffer() + stream.tell());
}
