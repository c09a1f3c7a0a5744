#pragma once
// Helpers of the sound resource tests: a resource made through its class
// record and deleted with the scope, loaded from bytes it keeps alive (a
// memory stream's buffer is used in place).
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/object/KxObject.h"

template <class T>
struct OwnedResource {
    std::vector<u8> bytes;
    T* p = kxNew<T>();

    OwnedResource() = default;
    explicit OwnedResource(std::vector<u8> data) : bytes(std::move(data)) {}
    ~OwnedResource() { kxDelete(p); }
    OwnedResource(const OwnedResource&) = delete;
    OwnedResource& operator=(const OwnedResource&) = delete;
    T* operator->() const { return p; }

    bool load() {
        KxMemoryStream stream;
        stream.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
        return p->load(stream);
    }
    bool load(std::vector<u8> data) {
        bytes = std::move(data);
        return load();
    }
};

// The bytes a resource's save writes.
template <class T>
std::vector<u8> savedBytes(T& resource, bool* saved = nullptr) {
    KxMemoryStream stream;
    const bool ok = resource.save(stream);
    if (saved != nullptr) *saved = ok;
    const u8* buffer = stream.getBuffer();
    return std::vector<u8>(buffer, buffer + stream.tell());
}
