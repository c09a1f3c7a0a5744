#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

#include "platform/ScratchDir.h"
#include "platform/gpu/CaptureWriter.h"

namespace nGpu {
namespace {

// A 4 x 2 frame of one grey level.
Image captureTestFrame(Image image, u8 level) {
    image.mWidth = 4;
    image.mHeight = 2;
    image.mPixels.assign(4 * 2 * 4, level);
    return image;
}

// The grey level of a written frame's every pixel, or -1 when the file is
// missing, of another size or not of one level.
int captureTestLevel(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return -1;
    png.format = PNG_FORMAT_RGBA;
    std::vector<u8> pixels(PNG_IMAGE_SIZE(png));
    if (png.width != 4 || png.height != 2 || png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return -1;
    }
    for (u8 value : pixels)
        if (value != pixels[0]) return -1;
    return pixels[0];
}

std::string captureTestName(const ScratchDir& dir, u32 frame) { return dir.host("frame_" + std::to_string(frame) + ".png"); }

// More frames than the queue holds, each read into a recycled image: every
// one lands with its own pixels, the last ones by the time the writer ends.
TEST(GpuCaptureWriter, EveryQueuedFrameIsWrittenWithItsOwnPixelsBeforeTheWriterEnds) {
    ScratchDir dir;
    constexpr u32 kFrames = 12;
    {
        CallLog log;
        CaptureWriter writer(log);
        for (u32 frame = 0; frame < kFrames; ++frame) {
            writer.write(captureTestName(dir, frame), frame, captureTestFrame(writer.spare(), u8(20 * frame)));
        }
    }
    for (u32 frame = 0; frame < kFrames; ++frame) EXPECT_EQ(captureTestLevel(captureTestName(dir, frame)), int(20 * frame)) << frame;
}

TEST(GpuCaptureWriter, FinishWaitsUntilTheQueuedFramesAreOnDisk) {
    ScratchDir dir;
    CallLog log;
    CaptureWriter writer(log);
    for (u32 frame = 0; frame < 3; ++frame) writer.write(captureTestName(dir, frame), frame, captureTestFrame({}, 200));
    writer.finish();
    for (u32 frame = 0; frame < 3; ++frame) EXPECT_EQ(captureTestLevel(captureTestName(dir, frame)), 200) << frame;
    EXPECT_EQ(log.count("Present capture"), 0u);
}

TEST(GpuCaptureWriter, AFrameThatCannotBeWrittenIsNotedAndTheNextStillIs) {
    ScratchDir dir;
    CallLog log;
    CaptureWriter writer(log);
    writer.write(dir.host("missing/frame.png"), 7, captureTestFrame({}, 1));
    writer.write(captureTestName(dir, 8), 8, captureTestFrame({}, 2));
    writer.finish();
    EXPECT_EQ(log.count("Present capture of frame 7 failed"), 1u);
    EXPECT_EQ(captureTestLevel(captureTestName(dir, 8)), 2);
}

}  // namespace
}  // namespace nGpu
