#pragma once
// Vibration files and resources the vibration tests share: objects owned
// until the test ends, a file's bytes loaded into a resource, and the basic
// file of two pad entries and two camera shakes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/vibration/VibrationFile.h"
#include "app/vibration/rVibration.h"
#include "core/io/KxMemoryStream.h"

namespace nVibrationTest {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;
template <class T>
Owned<T> make() {
    return Owned<T>(kxNew<T>());
}

inline bool loadInto(rVibration& resource, std::vector<u8> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

inline Owned<rVibration> loadVibration(const VibrationFile& file) {
    Owned<rVibration> resource = make<rVibration>();
    EXPECT_TRUE(loadInto(*resource, file.bytes()));
    return resource;
}

constexpr u32 kPad0 = 0x0001;
constexpr u32 kCamera0 = 0x0001 << 16;

// Entry 0: pad ramp 0 to 1 over 1000; entry 1: pad steady 0.25 for 3000;
// entry 2: camera shake of amplitude 2; entry 3: camera shake of amplitude 3.
inline VibrationFile basicFile() {
    VibrationFile file(30);
    file.addEntry({1, 0, static_cast<s32>(file.addPad(padRamp(0.0f, 1.0f, 1000))), -1});
    file.addEntry({1, 0, static_cast<s32>(file.addPad(padRamp(0.25f, 0.25f, 3000))), -1});
    file.addEntry({0, 1, -1, static_cast<s32>(file.addCamera(cameraShake(2.0f, 1000, 3000, 1000, 0.5f)))});
    file.addEntry({0, 1, -1, static_cast<s32>(file.addCamera(cameraShake(3.0f, 1000, 3000, 1000)))});
    return file;
}

}  // namespace nVibrationTest
