// Loads fuzzer bytes as a camera list. For a list that loads, every cut's
// tracks are evaluated at frames forward, backward and past the end, and a
// motion camera plays every cut, so any key walk that left the image shows.
#include <cstdint>

#include "core/io/KxMemoryStream.h"
#include "render/camera/rCameraList.h"
#include "render/camera/uMotionCamera.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    rCameraList* list = kxNew<rCameraList>();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    if (list->load(stream)) {
        const u32 cuts = list->getCutCount() < 64 ? list->getCutCount() : 64;
        static const f32 frames[] = {0.0f, 7.5f, 100.0f, 3.0f, 1e9f, -1.0f};
        for (u32 cut = 0; cut < cuts; ++cut) {
            for (f32 frame : frames) {
                list->evalCutEye(cut, frame);
                list->evalCutTarget(cut, frame);
                list->evalCutFov(cut, frame);
            }
        }
        uMotionCamera* camera = kxNew<uMotionCamera>();
        camera->setCameraList(list);
        camera->mRepeat = true;
        camera->mSpeed = 17.0f;
        for (u32 step = 0; step < 4 * cuts + 4; ++step) {
            camera->move();
            camera->getViewMatrix();
        }
        camera->setCameraList(nullptr);
        kxDelete(camera);
    }
    kxDelete(list);
    return 0;
}
