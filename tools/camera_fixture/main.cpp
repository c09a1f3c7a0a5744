// kx_camera_fixture DIR: writes a sample occluder file "sample.occ" and a
// sample camera list "sample.lcm" into the existing folder DIR.
#include <cstdio>
#include <string>

#include "CameraFixture.h"

namespace {

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

std::vector<uint8_t> sampleOccluders() {
    kxfixture::OccQuad wall;
    wall.corners = {{{100, 100, 0, 0}, {-100, 100, 0, 0}, {-100, -100, 0, 0}, {100, -100, 0, 0}}};
    kxfixture::OccQuad floor = wall;
    floor.active = false;
    for (auto& corner : floor.corners) corner[2] = -200.0f;
    return kxfixture::writeOcc({wall, floor});
}

std::vector<uint8_t> sampleCameraList() {
    kxfixture::LcmCut cut;
    cut.frameCount = 60;
    cut.eye.kind = 3;
    cut.eye.keys = kxfixture::vectorKeys({{0, 200, -700, 30}, {100, 200, -700, 30}, {200, 200, -700, 0}});
    cut.target = kxfixture::constantTrack(0, 200, 0, 0);
    cut.rotation = kxfixture::constantTrack(0, 0, 0, 1);
    cut.fov.kind = 3;
    cut.fov.keys = kxfixture::floatKeys({{40, 59}, {20, 0}});
    kxfixture::LcmCut still = cut;
    still.eye = kxfixture::constantTrack(0, 100, -500, 0);
    return kxfixture::writeLcm({cut, std::nullopt, still});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kx_camera_fixture DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (!writeFile(dir + "/sample.occ", sampleOccluders()) || !writeFile(dir + "/sample.lcm", sampleCameraList())) {
        std::fprintf(stderr, "kx_camera_fixture: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
