#pragma once
// Writes captured frames as PNG files on a thread of its own, so the device
// thread goes on with the next frame while one is compressed. Frames are
// written in the order given; at most kQueued wait, so a capture that
// outpaces the disk holds the device thread instead of piling up images.
// Pixel storage goes round: a written frame's storage is the next one read.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gpu/CallLog.h"
#include "platform/gpu/SwapChain.h"

namespace nGpu {

class CaptureWriter {
public:
    static constexpr size_t kQueued = 2;

    // Failures are noted in `log` as "Present capture of frame N failed".
    explicit CaptureWriter(CallLog& log) : mLog(log) {}
    CaptureWriter(const CaptureWriter&) = delete;
    CaptureWriter& operator=(const CaptureWriter&) = delete;
    // Writes what is queued first.
    ~CaptureWriter();

    // An image to read the next frame into: the storage of one written.
    Image spare();
    // Queues the frame as `path`; the thread starts with the first one.
    void write(std::string path, u32 frame, Image image);
    // Waits until every queued frame is on disk.
    void finish();

private:
    struct Frame {
        std::string mPath;
        u32 mFrame;
        Image mImage;
    };
    void run();

    CallLog& mLog;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<Frame> mQueue;
    std::vector<Image> mSpares;
    bool mWriting = false;  // a frame taken off the queue is being written
    bool mStopping = false;
    std::thread mThread;
};

}  // namespace nGpu
