#pragma once
// Seed files that fuzz targets write themselves when scripts/fuzz asks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The seeds folder a target writes its seeds into before it exits (set by
// scripts/fuzz), or null for a fuzzing run.
inline const char* fuzzSeedFolder() { return std::getenv("KX_FUZZ_WRITE_SEEDS"); }

inline void writeFuzzSeed(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) abort();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
