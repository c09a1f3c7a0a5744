// kx_archive_fixture: writes a test archive from a description on the
// command line.
//
//   kx_archive_fixture OUT.arc [--magic TEXT] [--version N] [--count N]
//                      [--gap BYTES] ENTRY... | --key CLASS,PATH...
//   ENTRY: PATH,CLASS,QUALITY,KIND,ARG  with CLASS a class name or 0x<id>,
//          KIND "random" or "text" (ARG: size in bytes) or "file" (ARG: a
//          host file whose bytes are the entry's data).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ArchiveFixture.h"

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

bool parseEntry(const std::string& text, uint32_t seed, nArchiveFixture::Entry& entry) {
    const std::vector<std::string> parts = split(text, ',');
    if (parts.size() != 5) return false;
    entry.path = parts[0];
    if (parts[1].rfind("0x", 0) == 0) {
        entry.rawClassId = static_cast<uint32_t>(std::strtoul(parts[1].c_str(), nullptr, 16));
    } else {
        entry.className = parts[1];
    }
    entry.quality = static_cast<uint32_t>(std::strtoul(parts[2].c_str(), nullptr, 10)) & 7;
    if (parts[3] == "file") {
        std::ifstream in(parts[4], std::ios::binary);
        if (!in) return false;
        entry.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }
    const size_t size = std::strtoull(parts[4].c_str(), nullptr, 10);
    if (parts[3] == "random") {
        entry.data = nArchiveFixture::randomBytes(size, seed);
    } else if (parts[3] == "text") {
        entry.data = nArchiveFixture::compressibleBytes(size, seed);
    } else {
        return false;
    }
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: kx_archive_fixture OUT.arc [--magic TEXT] [--version N] [--count N] [--gap BYTES]\n"
                 "       ENTRY... | --key CLASS,PATH...\n"
                 "  ENTRY: PATH,CLASS,QUALITY,KIND,ARG (CLASS a name or 0x<id>; KIND random|text SIZE, file HOSTPATH)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    nArchiveFixture::Archive archive;
    uint32_t gap = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--magic" && hasValue) {
            archive.magic = argv[++i];
        } else if (argument == "--version" && hasValue) {
            archive.version = static_cast<uint16_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (argument == "--count" && hasValue) {
            archive.count = static_cast<uint16_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (argument == "--gap" && hasValue) {
            gap = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (argument == "--key" && hasValue) {
            const std::vector<std::string> parts = split(argv[++i], ',');
            if (parts.size() != 2) return usage();
            archive.magic = "ARCS";
            archive.keys.push_back(nArchiveFixture::resourceKey(parts[0], parts[1]));
        } else {
            nArchiveFixture::Entry entry;
            if (!parseEntry(argument, static_cast<uint32_t>(i), entry)) return usage();
            entry.gapBefore = archive.entries.empty() ? 0 : gap;
            archive.entries.push_back(std::move(entry));
        }
    }
    if (!nArchiveFixture::writeFile(argv[1], nArchiveFixture::build(archive))) {
        std::fprintf(stderr, "kx_archive_fixture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
