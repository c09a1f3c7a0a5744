#pragma once
// What a device is made with: adapter figures the host cannot tell, failure
// injection for tests, and debugging modes.
#include <string>
#include <vector>

#include "platform/gpu/Types.h"

namespace nGpu {

struct Config {
    u32 mVendorId = 0;
    u64 mDedicatedVideoMemory = 0;
    // Every call waits until the device thread has run it.
    bool mSynchronous = false;
    // Every device and context call goes to the call log (errors, hazards
    // and refusals always do).
    bool mTraceCalls = false;
    // Failure injection.
    bool mDriverMissing = false;
    Result mCreateFailure = kOk;  // device creation answers this code...
    u32 mCreateLastError = 0;     // ...with this last-error value
    u32 mFeatureLevel = 0xb000;   // below 0xb000 (11_0) creation is refused
    u32 mOutOfMemoryAt = 0;       // the n-th resource creation (1-based) fails
    // checkMultisampleQualityLevels answers this for listed counts when above 1.
    u32 mQualityLevels = 1;
    // Swap chains keep their last presented image (and the window's).
    bool mKeepPresented = false;
    // Presented frames mCaptureFirst to mCaptureLast (counted from 1) are
    // written to this folder as "frame_NNNNN.png" when it is not empty.
    std::string mCaptureFolder;
    u32 mCaptureFirst = 0;
    u32 mCaptureLast = 0;
    // The display modes of the one output a headless host has ({width,
    // height} at 60/1 and 60000/1001); empty: a standard list.
    std::vector<std::pair<u32, u32>> mHeadlessModes;
    // DXGI formats taken as lacking driver support, whatever the probe says
    // (BC formats then take the CPU decode).
    std::vector<u32> mLackingFormats;
};

inline constexpr u32 kFeatureLevel11_0 = 0xb000;

}  // namespace nGpu
