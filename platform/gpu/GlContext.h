#pragma once
// The device thread's OpenGL 4.5 core context, on a hidden 1x1 window of its
// own. Made, used and ended on the device thread only.
#include <string>

#include "platform/gpu/CallLog.h"

namespace nGpu {

class GlContext {
public:
    // False when no 4.5 core context can be had.
    bool create(CallLog& log);
    void destroy();
    const std::string& renderer() const { return mRenderer; }
    // Makes the context current on another GL-ready window (to present
    // there), and back on its own.
    bool makeCurrentOn(void* window);
    void makeCurrentOwn();

private:
    void* mpWindow = nullptr;
    void* mpContext = nullptr;
    bool mOwnsVideo = false;
    std::string mRenderer;
};

}  // namespace nGpu
