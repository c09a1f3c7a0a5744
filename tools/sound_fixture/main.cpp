// kx_sound_fixture: writes sound fixtures for a person to try.
//   kx_sound_fixture xsew OUT [CHANNELS [FRAMES [LOOP_START LOOP_END]]]
//   kx_sound_fixture sngw OUT [CHANNELS [FRAMES [LOOP_START LOOP_END]]]
// The sound is a sine tone at 48 kHz; loop ends are exclusive.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "sound_fixture/SoundSourceFixture.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: kx_sound_fixture xsew|sngw OUT [CHANNELS [FRAMES [LOOP_START LOOP_END]]]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string kind = argv[1];
    const uint32_t channels = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 1;
    const uint32_t frames = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 48000;
    const uint32_t loopStart = argc > 6 ? std::strtoul(argv[5], nullptr, 10) : 0;
    const uint32_t loopEnd = argc > 6 ? std::strtoul(argv[6], nullptr, 10) : 0;
    if (channels < 1 || channels > 8) return usage();
    const std::vector<float> tone = kxfixture::sineWave(frames, channels, 48000);
    std::vector<uint8_t> bytes;
    if (kind == "xsew") {
        if (channels > 2) return usage();
        std::vector<int16_t> pcm(tone.size());
        for (size_t i = 0; i < tone.size(); ++i) pcm[i] = static_cast<int16_t>(tone[i] * 32767.0f);
        kxfixture::XsewFile file;
        file.channels = channels;
        file.data = kxfixture::encodeMsAdpcm(pcm, channels);
        file.loopStart = loopStart;
        file.loopEnd = loopEnd > 0 ? loopEnd - 1 : 0;
        bytes = kxfixture::writeXsew(file);
    } else if (kind == "sngw") {
        kxfixture::SngwFile file;
        file.channels = channels;
        file.pcm = tone;
        file.comments = kxfixture::sngwComments(loopStart, loopEnd);
        bytes = kxfixture::writeSngw(file);
    } else {
        return usage();
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (bytes.empty() || !out) {
        std::fprintf(stderr, "kx_sound_fixture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
