// Loads fuzzer bytes as a sound physics list, or as a rigid-body, soft-body
// or joint description through the binary object reader (the first byte
// chooses), against a resource manager over an empty folder, so that no
// listed body or named request loads. A file that loads is used: tables,
// lookups and choices, then saved and loaded again.
#include <cstdint>
#include <string>
#include <vector>

#include "SoundFuzzSupport.h"
#include "core/io/KxMemoryStream.h"
#include "sound/physics/rSoundPhysicsJoint.h"
#include "sound/physics/rSoundPhysicsList.h"
#include "sound/physics/rSoundPhysicsRigidBody.h"
#include "sound/physics/rSoundPhysicsSoftBody.h"

namespace {

bool loadFrom(cResource& resource, const u8* data, size_t size) {
    KxMemoryStream stream;
    stream.attach(const_cast<u8*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    return resource.load(stream);
}

template <class T> void saveAndReload(T& resource) {
    KxMemoryStream out;
    if (!resource.save(out)) return;
    std::vector<u8> bytes(out.getBuffer(), out.getBuffer() + out.tell());
    T* again = kxNew<T>();
    loadFrom(*again, bytes.data(), bytes.size());
    kxDelete(again);
}

void use(rSoundPhysicsRigidBody& body) {
    volatile s32 sink = 0;
    for (u32 k = 0; k < rSoundPhysicsRigidBody::KINDS; ++k) {
        for (u32 m = 0; m <= rSoundPhysicsRigidBody::TABLE_SIZE; ++m) sink = sink + body.getTableEntry(k, m);
    }
}

void use(rSoundPhysicsSoftBody& body) {
    for (u32 id = 0; id < 66; ++id) {
        for (f32 d : {-1.0f, 0.0f, 0.5f, 3.0f, 1e9f}) (void)body.choose(id, d);
    }
}

void use(rSoundPhysicsJoint& joint) {
    for (u32 n : {0u, 1u, 7u, 499u, 500u, 0xFFFFFFFFu}) {
        for (f32 s : {-1.0f, 0.0f, 2.0f, 1e9f}) (void)joint.choose(n, s);
    }
}

void use(rSoundPhysicsList& list) {
    for (u32 i = 0; i <= rSoundPhysicsList::ENTRIES; ++i) {
        (void)list.getTableEntry(i);
        (void)list.getBody(i);
    }
}

template <class T> void run(const u8* data, size_t size) {
    T* resource = kxNew<T>();
    if (loadFrom(*resource, data, size)) {
        use(*resource);
        saveAndReload(*resource);
    }
    kxDelete(resource);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kxFuzzStartEmptyResourceManager();
    if (size == 0 || size > (1u << 20)) return 0;
    const u8 choice = data[0] % 4;
    ++data, --size;
    switch (choice) {
    case 0: run<rSoundPhysicsList>(data, size); break;
    case 1: run<rSoundPhysicsRigidBody>(data, size); break;
    case 2: run<rSoundPhysicsSoftBody>(data, size); break;
    default: run<rSoundPhysicsJoint>(data, size); break;
    }
    return 0;
}
