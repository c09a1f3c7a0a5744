#include "platform/gpu/CaptureWriter.h"

#include <utility>

namespace nGpu {

CaptureWriter::~CaptureWriter() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mChanged.notify_all();
    if (mThread.joinable()) mThread.join();
}

Image CaptureWriter::spare() {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mSpares.empty()) return {};
    Image image = std::move(mSpares.back());
    mSpares.pop_back();
    return image;
}

void CaptureWriter::write(std::string path, u32 frame, Image image) {
    std::unique_lock<std::mutex> lock(mMutex);
    if (!mThread.joinable()) mThread = std::thread([this] { run(); });
    mChanged.wait(lock, [this] { return mQueue.size() < kQueued; });
    mQueue.push_back(Frame{std::move(path), frame, std::move(image)});
    lock.unlock();
    mChanged.notify_all();
}

void CaptureWriter::finish() {
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [this] { return mQueue.empty() && !mWriting; });
}

void CaptureWriter::run() {
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        mChanged.wait(lock, [this] { return !mQueue.empty() || mStopping; });
        if (mQueue.empty()) return;
        Frame frame = std::move(mQueue.front());
        mQueue.pop_front();
        mWriting = true;
        lock.unlock();
        mChanged.notify_all();
        if (!writePng(frame.mPath, frame.mImage)) mLog.addf("Present capture of frame %u failed", frame.mFrame);
        lock.lock();
        mWriting = false;
        if (mSpares.size() < kQueued + 1) mSpares.push_back(std::move(frame.mImage));
        mChanged.notify_all();
    }
}

}  // namespace nGpu
