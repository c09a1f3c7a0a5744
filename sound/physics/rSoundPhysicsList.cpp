#include "sound/physics/rSoundPhysicsList.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/io/KxStream.h"
#include "core/object/KxDefineClass.h"
#include "sound/physics/rSoundPhysicsRigidBody.h"

KX_DEFINE_CLASS(rSoundPhysicsList, cResource, 0);

rSoundPhysicsList::rSoundPhysicsList() { unload(); }

rSoundPhysicsList::~rSoundPhysicsList() { unload(); }

void rSoundPhysicsList::unload() {
    sResource* manager = sResource::getInstance();
    for (u32 i = 0; i < mCount; ++i) {
        if (mpBody[i] != nullptr && manager != nullptr) manager->release(mpBody[i]);
        mpBody[i] = nullptr;
    }
    mCount = 0;
    for (s32& entry : mTable) entry = -1;
}

bool rSoundPhysicsList::readPath(KxStream& stream, char* path) {
    for (u32 i = 0; i < MAX_PATH_BYTES; ++i) {
        if (stream.read(&path[i], 1) != 1) return false;
        if (path[i] == '\0') return true;
    }
    return false;
}

bool rSoundPhysicsList::load(KxStream& stream) {
    if (stream.getSize() == 0) return false;
    unload();
    if (stream.read(&mHeader, sizeof(mHeader)) != sizeof(mHeader) || mHeader.mTag != TAG ||
        mHeader.mVersion != VERSION || mHeader.mCount > ENTRIES) {
        mHeader.mCount = 0;
        return false;
    }
    if (stream.read(mTable, sizeof(mTable)) != sizeof(mTable)) {
        unload();
        return false;
    }
    sResource* manager = sResource::getInstance();
    char path[MAX_PATH_BYTES];
    for (u32 i = 0; i < mHeader.mCount; ++i) {
        if (!readPath(stream, path)) {
            unload();
            return false;
        }
        cResource* body = manager != nullptr
                              ? manager->getResource(&rSoundPhysicsRigidBody::DTI, path, sResource::OPTION_SYNC)
                              : nullptr;
        mpBody[mCount++] = body != nullptr && body->isKindOf(&rSoundPhysicsRigidBody::DTI)
                               ? static_cast<rSoundPhysicsRigidBody*>(body)
                               : nullptr;
    }
    return true;
}

bool rSoundPhysicsList::save(KxStream& stream) {
    Header header = mHeader;
    header.mCount = mCount;
    if (stream.write(&header, sizeof(header)) != sizeof(header)) return false;
    if (stream.write(mTable, sizeof(mTable)) != sizeof(mTable)) return false;
    for (u32 i = 0; i < mCount; ++i) {
        const char* path = mpBody[i] != nullptr ? mpBody[i]->getPath() : "";
        const u32 bytes = static_cast<u32>(std::strlen(path) + 1);
        if (stream.write(path, bytes) != bytes) return false;
    }
    return true;
}
