#pragma once
// What the camera tests share: owned objects, camera lists built with the
// camera fixture writer, and the app systems the cameras ask.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "camera_fixture/CameraFixture.h"
#include "core/io/KxMemoryStream.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppSystems.h"
#include "game/app/sLauncher.h"
#include "game/scenario/sScenario.h"
#include "game/scenario/QKScenario.h"
#include "render/camera/rCameraList.h"

namespace nCameraTest {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

// A cut of `frames` frames whose eye runs from `from` to `to` in front of a
// fixed target, with world up and a 40-degree fov.
inline kxfixture::LcmCut movingCut(u32 frames, KxVector3 from, KxVector3 to, KxVector3 target) {
    kxfixture::LcmCut cut;
    cut.frameCount = frames;
    cut.eye.kind = 3;
    cut.eye.keys = kxfixture::vectorKeys({{from.x, from.y, from.z, frames - 1}, {to.x, to.y, to.z, 0}});
    cut.target = kxfixture::constantTrack(target.x, target.y, target.z, 0);
    cut.rotation = kxfixture::constantTrack(0, 0, 0, 1);
    cut.fov.kind = 3;
    cut.fov.keys = kxfixture::floatKeys({{40, 0}});
    return cut;
}

inline Owned<rCameraList> loadList(const std::vector<std::optional<kxfixture::LcmCut>>& cuts) {
    std::vector<u8> bytes = kxfixture::writeLcm(cuts);
    Owned<rCameraList> list(kxNew<rCameraList>());
    KxMemoryStream stream;
    stream.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    EXPECT_TRUE(list->load(stream));
    return list;
}

// The launcher, flags, effect and scenario systems the cameras read.
class AppSystems {
public:
    AppSystems() = default;
    void setEpisodeSet(s32 set) { mpLauncher->changeEpisodeSet(set); }

    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mpFlag{kxNew<sAppFlag>()};
    Owned<sAppEffect> mpEffect{kxNew<sAppEffect>()};
    Owned<sScenario> mpScenario{kxNew<nQK::sScenario>()};
};

inline void expectMatrixNear(const KxMatrix44& actual, const KxMatrix44& expected, f32 tolerance, const char* what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << what << " [" << r << "][" << c << "]";
}

}  // namespace nCameraTest
