// kx_save_image: writes a save file into the platform storage of the profile,
// sound or damaged, and reads one back through the save layer.
//
//   kx_save_image write NAME BLOCK_FILE [CASE]   (CASE: valid, version, id, short,
//                                                 changed, length, payload-past-end,
//                                                 run-past-end)
//   kx_save_image read NAME SIZE [OUT_FILE]
//   kx_save_image system|game OUT_FILE [FIELD=VALUE ...]   (a block file, the
//                                                 fields of SaveBlockWriter.h)
//   kx_save_image slot N CASE [FIELD=VALUE ...]   (game slot N's file, 0-20,
//                                                 its summary in use unless a
//                                                 tag is given, as CASE says)
//
// The key comes from the environment variable KX_SAVE_KEY, never from the
// command line, where other users could read it; without it the file is
// plain. The profile's root is KX_PLATFORM_ROOT or the default one.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "game/save/sSavedataEx.h"
#include "platform/online/Online.h"
#include "platform/online/Storage.h"
#include "tools/save_image/SaveBlockWriter.h"
#include "tools/save_image/SaveImageWriter.h"

namespace {

const char* saveKey() {
    const char* key = std::getenv("KX_SAVE_KEY");
    return key != nullptr && key[0] != '\0' ? key : nullptr;
}

int usage() {
    std::fprintf(stderr,
                 "usage: kx_save_image write NAME BLOCK_FILE [CASE]\n"
                 "       kx_save_image read NAME SIZE [OUT_FILE]\n"
                 "       kx_save_image system|game OUT_FILE [FIELD=VALUE ...]\n"
                 "       kx_save_image slot N CASE [FIELD=VALUE ...]\n");
    return 2;
}

// The block as the storage file `name`, damaged as `damage` says.
int storeBlock(const char* name, const std::vector<u8>& block, nSaveImage::Damage damage) {
    char variable[sSavedataEx::VARIABLE_NAME_LENGTH + 1] = {};
    std::strncpy(variable, name, sSavedataEx::VARIABLE_NAME_LENGTH);
    const std::vector<u8> file = nSaveImage::storedFile(nSaveImage::buildImage({{variable, block}}, damage), saveKey());
    nOnline::CloudFiles* files = nOnline::files();
    if (files == nullptr || file.empty() || !files->write(name, file.data(), u32(file.size()))) {
        std::fprintf(stderr, "cannot write %s to the storage\n", name);
        return 1;
    }
    char folder[1024];
    if (nOnline::dataFolder(folder, sizeof folder)) std::printf("%sremote/%s: %zu bytes\n", folder, name, file.size());
    return 0;
}

int writeFile(const char* name, const char* blockPath, const char* caseName) {
    nSaveImage::Damage damage = nSaveImage::Damage::None;
    if (caseName != nullptr && !nSaveImage::damageByName(caseName, &damage)) return usage();
    std::ifstream in(blockPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", blockPath);
        return 1;
    }
    return storeBlock(name, std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), damage);
}

// Game slot `slotText`'s file with a summary the fields choose: the screens'
// tests write slots of chosen times, chapters and damage this way.
int writeSlot(const char* slotText, const char* caseName, int count, char** fields) {
    char* end = nullptr;
    const unsigned long slot = std::strtoul(slotText, &end, 10);
    nSaveImage::Damage damage = nSaveImage::Damage::None;
    if (end == slotText || *end != '\0' || slot > 20 || !nSaveImage::damageByName(caseName, &damage)) return usage();
    std::vector<std::string> values = {"tag=0x47424943", "set=1"};
    values.insert(values.end(), fields, fields + count);
    std::vector<u8> block;
    std::string error;
    if (!nSaveBlock::writer::gameBlock(values, block, error)) {
        std::fprintf(stderr, "no such field or value: %s\n", error.c_str());
        return 2;
    }
    char name[32];
    std::snprintf(name, sizeof name, "gear_game%02lu.dat", slot);
    return storeBlock(name, block, damage);
}

int readFile(const char* name, u32 size, const char* outPath) {
    sSavedataEx* save = kxNew<sSavedataEx>();
    save->setCipher(saveKey() != nullptr ? 1 : 0);
    save->setKey(saveKey());
    std::vector<u8> block(size, 0);
    cSaveFileRequest request{};
    std::strncpy(request.mPath, name, sizeof request.mPath - 1);
    request.mpData = block.data();
    request.mSize = size;
    s32 code = s32(save->loadFile(request));
    while (code == 0 && save->isBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (code == 0) code = save->getResult();
    kxDelete(save);
    std::printf("load result %d\n", code);
    if (code == 0 && outPath != nullptr) {
        std::ofstream out(outPath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
    }
    return code == 0 ? 0 : 1;
}

// A system or game block with the fields set, written to a plain file.
int writeBlock(bool system, const char* outPath, int count, char** fields) {
    const std::vector<std::string> values(fields, fields + count);
    std::vector<u8> block;
    std::string error;
    const bool built = system ? nSaveBlock::writer::systemBlock(values, block, error)
                              : nSaveBlock::writer::gameBlock(values, block, error);
    if (!built) {
        std::fprintf(stderr, "no such field or value: %s\n", error.c_str());
        return 2;
    }
    std::ofstream out(outPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
    return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && (std::strcmp(argv[1], "system") == 0 || std::strcmp(argv[1], "game") == 0)) {
        return writeBlock(argv[1][0] == 's', argv[2], argc - 3, argv + 3);
    }
    if (argc < 4) return usage();
    if (!nOnline::init()) return 1;
    int status = 2;
    if (std::strcmp(argv[1], "write") == 0) {
        status = writeFile(argv[2], argv[3], argc > 4 ? argv[4] : nullptr);
    } else if (std::strcmp(argv[1], "slot") == 0) {
        status = writeSlot(argv[2], argv[3], argc - 4, argv + 4);
    } else if (std::strcmp(argv[1], "read") == 0) {
        status = readFile(argv[2], u32(std::strtoul(argv[3], nullptr, 10)), argc > 4 ? argv[4] : nullptr);
    } else {
        usage();
    }
    nOnline::shutdown();
    return status;
}
