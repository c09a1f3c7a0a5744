#include "platform/os/CriticalSection.h"

namespace nOs {

CriticalSection::CriticalSection() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mMutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

CriticalSection::~CriticalSection() { pthread_mutex_destroy(&mMutex); }

void CriticalSection::enter() { pthread_mutex_lock(&mMutex); }

bool CriticalSection::tryEnter() { return pthread_mutex_trylock(&mMutex) == 0; }

void CriticalSection::leave() { pthread_mutex_unlock(&mMutex); }

}  // namespace nOs
