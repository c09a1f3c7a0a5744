#pragma once
// What the screen and mirror picture tests share: writing a read-back
// picture into the test folder and counting the branches a frame recorded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gpu/SwapChain.h"
#include "render/device/cDraw.h"

namespace nScreenPicture {

// A picture of w x h written as `name` into KX_TEST_TMP (else /tmp).
inline void writePicture(const std::vector<u8>& rgba, u32 w, u32 h, const std::string& name) {
    const char* folder = std::getenv("KX_TEST_TMP");
    const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
    EXPECT_TRUE(nGpu::writePng(path, nGpu::Image{w, h, rgba})) << path;
}

inline u32 branchCount(const cDraw& draw) {
    u32 n = 0;
    while (draw.getBranch(n) != nullptr) ++n;
    return n;
}

}  // namespace nScreenPicture
