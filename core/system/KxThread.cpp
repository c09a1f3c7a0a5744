#include "core/system/KxThread.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "platform/os/Thread.h"
#include "platform/os/Waitable.h"

KX_DEFINE_CLASS(KxThread, KxObject, 0);

namespace {

class LockHold {
public:
    explicit LockHold(nOs::CriticalSection& lock) : mLock(lock) { mLock.enter(); }
    ~LockHold() { mLock.leave(); }
    LockHold(const LockHold&) = delete;
    LockHold& operator=(const LockHold&) = delete;

private:
    nOs::CriticalSection& mLock;
};

}  // namespace

KxThread::KxThread() : KxThread(DEFAULT_STACK_BYTES, 0, nullptr) {}

KxThread::KxThread(u32 stackBytes, u64 userValue, const char* name) : mUserValue(userValue) {
    std::strncpy(mName, name != nullptr ? name : DTI.getName(), NAME_LENGTH);
    mName[NAME_LENGTH] = '\0';
    mpHandle = nOs::Thread::create(stackBytes, &KxThread::entry, this);
    if (mpHandle == nullptr) {
        mState = STATE_ENDED;
        return;
    }
    mpHandle->setName(mName);
}

KxThread::~KxThread() {
    stop();
    if (mpHandle != nullptr) {
        mpHandle->close();
    }
}

void KxThread::start() {
    LockHold hold(mLock);
    if (mState == STATE_CREATED) {
        mState = STATE_RUNNING;
        mpHandle->resume();
    }
}

void KxThread::stop() {
    requestStop();
    if (isCallingThread()) {
        return;
    }
    if (mpHandle != nullptr) {
        mpHandle->wait(nOs::kInfinite);
    }
    setState(STATE_ENDED);
}

void KxThread::requestStop() {
    LockHold hold(mLock);
    if (isStopRequested()) {
        return;
    }
    mStopRequested.store(true, std::memory_order_release);
    if (mState == STATE_CREATED) {
        mState = STATE_RUNNING;
        mpHandle->resume();
    }
}

bool KxThread::isCallingThread() const {
    return mRunningThreadId.load(std::memory_order_acquire) == nOs::threadId();
}

bool KxThread::setPriority(s32 priority) {
    return mpHandle != nullptr && mpHandle->setPriority(static_cast<nOs::ThreadPriority>(priority));
}

void KxThread::sleep(u32 milliseconds) {
    nOs::sleep(milliseconds);
}

KxThread::State KxThread::getState() const {
    LockHold hold(mLock);
    return mState;
}

void KxThread::setState(State state) {
    LockHold hold(mLock);
    mState = state;
}

void KxThread::run(u64) {}

u32 KxThread::entry(void* self) {
    KxThread* thread = static_cast<KxThread*>(self);
    if (thread->isStopRequested()) {
        return 0;
    }
    thread->mRunningThreadId.store(nOs::threadId(), std::memory_order_release);
    thread->setState(STATE_RUNNING);
    thread->run(thread->mUserValue);
    thread->setState(STATE_ENDED);
    return 0;
}
