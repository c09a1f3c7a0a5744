#pragma once
// A named lock that one process at a time can hold, used to keep a second copy
// of the program from starting. It is an exclusive flock on a file in the
// user's runtime folder ($XDG_RUNTIME_DIR, else /tmp), so the kernel drops it
// when the holding process ends, however it ends.

namespace nFs {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this object now holds the lock. False when another holder has
    // it (*alreadyHeld set to true) or when the lock file cannot be made
    // (*alreadyHeld false). Any lock this object held before is released first.
    // alreadyHeld may be null.
    bool acquire(const char* name, bool* alreadyHeld);
    void release();
    bool isHeld() const { return mFd >= 0; }

private:
    int mFd = -1;
};

}  // namespace nFs
