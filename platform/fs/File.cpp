#include "platform/fs/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/fs/FsError.h"
#include "platform/fs/HostPath.h"
#include "platform/os/Alertable.h"

namespace nFs {
namespace {

struct ModeRules {
    int access;
    bool truncate;
    bool mayCreate;
};

ModeRules rulesOf(OpenMode mode) {
    switch (mode) {
    case OpenMode::Read:
    case OpenMode::ReadAsync: return {O_RDONLY, false, false};
    case OpenMode::CreateWrite: return {O_WRONLY, true, true};
    case OpenMode::OpenWrite: return {O_WRONLY, false, true};
    case OpenMode::CreateReadWrite: return {O_RDWR, true, true};
    case OpenMode::OpenReadWrite: return {O_RDWR, false, true};
    }
    return {O_RDONLY, false, false};
}

// Reads until count bytes, the end or an error; errnoValue is 0 unless an
// error stopped it.
u32 readFully(int descriptor, u8* buffer, u32 count, s64 offset, int& errnoValue) {
    u32 done = 0;
    errnoValue = 0;
    while (done < count) {
        ssize_t got = offset < 0 ? ::read(descriptor, buffer + done, count - done)
                                 : ::pread(descriptor, buffer + done, count - done, offset + done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) errnoValue = errno;
        if (got <= 0) break;
        done += static_cast<u32>(got);
    }
    return done;
}

struct ReadRequest {
    u32 offset;
    u8* buffer;
    u32 count;
    ReadCompletion completion;
    nOs::AlertableThread issuer;
};

}  // namespace

// One background thread per file serves its readAt requests in order.
class File::ReadWorker {
public:
    explicit ReadWorker(int descriptor) : mDescriptor(descriptor), mThread([this] { run(); }) {}

    // Serves every request still queued, then ends the thread.
    ~ReadWorker() {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStopping = true;
        }
        mWakeUp.notify_one();
        mThread.join();
    }

    void post(ReadRequest request) {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mRequests.push_back(std::move(request));
        }
        mWakeUp.notify_one();
    }

private:
    void run() {
        for (;;) {
            std::unique_lock<std::mutex> lock(mMutex);
            mWakeUp.wait(lock, [this] { return mStopping || !mRequests.empty(); });
            if (mRequests.empty()) return;
            ReadRequest request = std::move(mRequests.front());
            mRequests.pop_front();
            lock.unlock();
            serve(request);
        }
    }

    void serve(ReadRequest& request) {
        int errnoValue = 0;
        u32 bytes = readFully(mDescriptor, request.buffer, request.count, request.offset, errnoValue);
        u32 error = errnoValue != 0 ? errorFromErrno(errnoValue)
                    : bytes == 0 && request.count > 0 ? nOs::kErrorHandleEof
                                                      : nOs::kErrorSuccess;
        ReadCompletion completion = std::move(request.completion);
        nOs::queueCompletion(request.issuer, [completion, error, bytes] {
            if (completion) completion(error, bytes);
        });
    }

    int mDescriptor;
    std::mutex mMutex;
    std::condition_variable mWakeUp;
    std::deque<ReadRequest> mRequests;
    bool mStopping = false;
    std::thread mThread;
};

File::File() = default;

File::~File() { close(); }

bool File::fail(u32 error) {
    mLastError = error;
    return false;
}

bool File::checkAccess(bool allowed) {
    if (!isOpen()) return fail(nOs::kErrorInvalidHandle);
    return allowed || fail(nOs::kErrorAccessDenied);
}

bool File::succeed() {
    mLastError = nOs::kErrorSuccess;
    return true;
}

bool File::open(const char* enginePath, OpenMode mode) {
    close();
    std::string hostPath;
    if (!toHostPath(enginePath, hostPath)) return fail(nOs::lastError());
    ModeRules rules = rulesOf(mode);
    struct stat info;
    bool existed = ::stat(hostPath.c_str(), &info) == 0;
    int flags = rules.access | O_CLOEXEC | (rules.mayCreate ? O_CREAT : 0);
    int descriptor = ::open(hostPath.c_str(), flags, 0666);
    if (descriptor < 0) return fail(errorForPath(errno, hostPath));

    // Windows opens no folder as a file; the sharing rule is checked before
    // a create mode may truncate what another open holds.
    u32 error = nOs::kErrorSuccess;
    if (::fstat(descriptor, &info) != 0) {
        error = errorFromErrno(errno);
    } else if (S_ISDIR(info.st_mode)) {
        error = nOs::kErrorAccessDenied;
    } else if (::flock(descriptor, (rules.access == O_RDONLY ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? nOs::kErrorSharingViolation : errorFromErrno(errno);
    } else if (rules.truncate && S_ISREG(info.st_mode) && ::ftruncate(descriptor, 0) != 0) {
        error = errorFromErrno(errno);
    }
    if (error != nOs::kErrorSuccess) {
        ::close(descriptor);
        return fail(error);
    }
    mDescriptor = descriptor;
    mMode = mode;
    mLastError = existed && rules.mayCreate ? nOs::kErrorAlreadyExists : nOs::kErrorSuccess;
    return true;
}

void File::close() {
    mReadWorker.reset();
    if (mDescriptor >= 0) {
        mLastError = ::close(mDescriptor) == 0 ? nOs::kErrorSuccess : errorFromErrno(errno);
        mDescriptor = -1;
    }
}

bool File::isOpen() const { return mDescriptor >= 0; }

bool File::canRead() const { return isOpen() && rulesOf(mMode).access != O_WRONLY; }

bool File::canWrite() const { return isOpen() && rulesOf(mMode).access != O_RDONLY; }

u32 File::read(void* buffer, u32 count) {
    if (!checkAccess(canRead())) return 0;
    int errnoValue = 0;
    u32 done = readFully(mDescriptor, static_cast<u8*>(buffer), count, -1, errnoValue);
    mLastError = errorFromErrno(errnoValue);
    return done;
}

u32 File::write(const void* buffer, u32 count) {
    if (!checkAccess(canWrite())) return 0;
    const u8* bytes = static_cast<const u8*>(buffer);
    u32 done = 0;
    mLastError = nOs::kErrorSuccess;
    while (done < count) {
        ssize_t put = ::write(mDescriptor, bytes + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            mLastError = put < 0 ? errorFromErrno(errno) : nOs::kErrorDiskFull;
            break;
        }
        done += static_cast<u32>(put);
    }
    return done;
}

u32 File::seek(s32 distance, SeekFrom origin) {
    if (!isOpen()) {
        fail(nOs::kErrorInvalidHandle);
        return kInvalidPosition;
    }
    s64 base = 0;
    struct stat info;
    if (origin == SeekFrom::Current) {
        base = ::lseek(mDescriptor, 0, SEEK_CUR);
    } else if (origin == SeekFrom::End) {
        base = ::fstat(mDescriptor, &info) == 0 ? info.st_size : -1;
    }
    if (base < 0) {
        fail(errorFromErrno(errno));
        return kInvalidPosition;
    }
    s64 target = base + distance;
    if (target < 0 || target > s64{0xFFFFFFFF}) {
        fail(target < 0 ? nOs::kErrorNegativeSeek : nOs::kErrorInvalidParameter);
        return kInvalidPosition;
    }
    if (::lseek(mDescriptor, target, SEEK_SET) < 0) {
        fail(errorFromErrno(errno));
        return kInvalidPosition;
    }
    succeed();
    return static_cast<u32>(target);
}

u32 File::size() {
    struct stat info;
    if (!isOpen() || ::fstat(mDescriptor, &info) != 0) {
        fail(isOpen() ? errorFromErrno(errno) : nOs::kErrorInvalidHandle);
        return kInvalidSize;
    }
    succeed();
    return static_cast<u32>(info.st_size);
}

bool File::setEnd() {
    if (!checkAccess(canWrite())) return false;
    off_t position = ::lseek(mDescriptor, 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(mDescriptor, position) != 0) return fail(errorFromErrno(errno));
    return succeed();
}

bool File::readAt(u32 offset, void* buffer, u32 count, ReadCompletion completion) {
    if (!isOpen()) return fail(nOs::kErrorInvalidHandle);
    if (mMode != OpenMode::ReadAsync) return fail(nOs::kErrorInvalidParameter);
    if (!mReadWorker) mReadWorker = std::make_unique<ReadWorker>(mDescriptor);
    mReadWorker->post({offset, static_cast<u8*>(buffer), count, std::move(completion),
                       nOs::currentAlertableThread()});
    mLastError = nOs::kErrorIoPending;
    return true;
}

u32 File::lastError() const { return mLastError; }

}  // namespace nFs
