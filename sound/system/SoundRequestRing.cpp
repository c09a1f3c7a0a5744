#include "sound/system/SoundRequestRing.h"

#include <new>

#include "app/resource/sResource.h"
#include "core/system/KxErrorReporter.h"

sSound::RequestRing::~RequestRing() { free(); }

void sSound::RequestRing::drop(Request& request) {
    if (request.mpResource != nullptr) {
        if (sResource* manager = sResource::getInstance()) manager->release(request.mpResource);
    }
    request = Request{};
}

void sSound::RequestRing::resize(u32 count, const char* failure) {
    if (count == 0) count = 1;
    mWriteLock.enter();
    clear();
    mReadLock.enter();
    delete[] mpEntries;
    mpEntries = new (std::nothrow) Request[count];
    if (mpEntries == nullptr) kxFatalError("%s", failure);
    mSize = count;
    mRead = mWrite = 0;
    mReadLock.leave();
    mWriteLock.leave();
}

void sSound::RequestRing::free() {
    mWriteLock.enter();
    clear();
    mReadLock.enter();
    delete[] mpEntries;
    mpEntries = nullptr;
    mSize = 0;
    mRead = mWrite = 0;
    mReadLock.leave();
    mWriteLock.leave();
}

bool sSound::RequestRing::file(const Request& request) {
    mWriteLock.enter();
    const bool room = mpEntries != nullptr && pending() < mSize;
    if (room) {
        if (request.mpResource != nullptr) {
            if (sResource* manager = sResource::getInstance()) manager->addRef(request.mpResource);
        }
        mpEntries[mWrite] = request;
        mWrite = (mWrite + 1) % mSize;
        mPending.fetch_add(1, std::memory_order_acq_rel);
    }
    mWriteLock.leave();
    return room;
}

void sSound::RequestRing::clear() {
    drain([](Request&) {});
}
