// kx_sound_fixture: writes sound fixtures for a person to try.
//   kx_sound_fixture xsew OUT [CHANNELS [FRAMES [LOOP_START LOOP_END]]]
//   kx_sound_fixture sngw OUT [CHANNELS [FRAMES [LOOP_START LOOP_END]]]
//   kx_sound_fixture seeds DIR
// The sound is a sine tone at 48 kHz; loop ends are exclusive. `seeds` writes
// the fuzz seeds of the sound targets: sources as "*.snd" and banks, requests,
// directional and curve sets as "*.req", each after the byte that chooses
// the target's reader.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "sound_fixture/SoundResourceFixture.h"
#include "sound_fixture/SoundSourceFixture.h"

namespace {

bool writeFile(const std::string& path, uint8_t selector, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.put(static_cast<char>(selector));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int writeSeeds(const std::string& dir) {
    using namespace kxfixture;
    const std::vector<float> tone = sineWave(2048, 1, 48000);
    std::vector<int16_t> pcm(tone.size());
    for (size_t i = 0; i < tone.size(); ++i) pcm[i] = static_cast<int16_t>(tone[i] * 32767.0f);
    XsewFile xsew;
    xsew.data = encodeMsAdpcm(pcm, 1);
    xsew.loopStart = 128;
    xsew.loopEnd = 1023;
    SngwFile sngw;
    sngw.pcm = tone;
    sngw.comments = sngwComments(100, 1500, {{0, 10}, {3, 700}, {127, 900}});
    sngw.comments.push_back("PeriodNum=1");
    sngw.comments.push_back("P=5,6");
    bool ok = writeFile(dir + "/adpcm.snd", 0, writeXsew(xsew)) && writeFile(dir + "/ogg.snd", 2, writeSngw(sngw));

    SbkrFile bank;
    bank.entries.push_back(sbkrEntry("se\\a", 0x724DF879, 30, 0, 29));
    bank.entries.push_back(sbkrEntry("", 0, 70, 30, 99));
    bank.entries.back().data.set<uint8_t>(4, 1).set<uint8_t>(15, 2);
    bank.entries.push_back(sbkrEntry("", 0, 0, 0, 0));
    bank.entries.back().data.set<uint8_t>(4, 1).set<uint8_t>(6, 1).set<uint8_t>(15, 2);
    bank.groups.push_back({1, false, true, 0, 3, 100, 1});
    bank.ranges.push_back({0.5f, 1, 100});
    RequestRecords records;
    records.speakerSets.push_back({2, 2, 0});
    records.speakers.push_back({{0, 0, 1}, {0, 1, 0}, 0});
    records.speakers.push_back({{1, 0, 0}, {0, 0, 0}, -1});
    records.curves.push_back({1, 0.0f, -12.0f, 0});
    records.points.push_back({0.5f, -3.0f});
    SrqrFile request;
    request.entries.push_back(srqrEntry(1, 1, 2, 1, 0));
    request.entries.push_back(srqrEntry(2, 2, -1, 1, -1));
    request.entries.back().set<int32_t>(132, 0);
    request.bankPaths = {"bank\\a"};
    request.records = records;
    StqrFile stream;
    stream.sources.push_back({"bgm\\a", {0, 0, 2, 0, 0, 0, 0x255D51CD, 0}});
    stream.entries.push_back(stqrEntry(1, 1, 1, 2, 0));
    stream.entries.push_back(stqrEntry(2, 2, 1, -1, 0));
    stream.entries.back().set<int32_t>(128, 0);
    stream.records = records;
    SdsrFile directional;
    directional.index = {{1, 0}, {4, -1}};
    directional.curves.push_back({1.0f, 0.25f, {{0.5f, 0.5f}}});
    ScsrFile curves;
    curves.index = {{0, 0, -1, 0}};
    curves.curves.push_back({100.0f, 1.0f, 0.0f, {{0.25f, 0.5f}}});
    ok = ok && writeFile(dir + "/bank.req", 0x80, writeSbkr(bank)) && writeFile(dir + "/se.req", 0x81, writeSrqr(request)) &&
         writeFile(dir + "/stream.req", 0x82, writeStqr(stream)) &&
         writeFile(dir + "/directional.req", 0x83, writeSdsr(directional)) &&
         writeFile(dir + "/curves.req", 0x84, writeScsr(curves));
    if (!ok) std::fprintf(stderr, "kx_sound_fixture: cannot write seeds into %s\n", dir.c_str());
    return ok ? 0 : 1;
}

int usage() {
    std::fprintf(stderr, "usage: kx_sound_fixture xsew|sngw OUT [CHANNELS [FRAMES [LOOP_START LOOP_END]]]\n       kx_sound_fixture seeds DIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string kind = argv[1];
    if (kind == "seeds") return writeSeeds(argv[2]);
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
