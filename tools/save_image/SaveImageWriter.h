#pragma once
// Writes save files as the save layer stores them, sound or damaged on
// purpose, for tests and for a person preparing files by hand. The image is
// built here on its own (only the cipher stream and digest are the core's), so
// it checks the layer's writer and reader rather than repeating them.
#include <string>
#include <vector>

#include "platform/types.h"

namespace nSaveImage {

enum class Damage : u32 {
    None,
    FormatVersion,       // first word 2
    DataId,              // data id 99
    Short,               // the file cut to 40 bytes
    PayloadByte,         // one payload byte changed after the digest
    OtherLength,         // each run stored 16 bytes shorter (digest sound)
    PayloadLengthPastEnd,  // header payload length beyond the file
    RunLengthPastEnd,    // a run's byte count beyond the file (digest sound)
};

struct Run {
    std::string mName;
    std::vector<u8> mBytes;
};

// The plain image of the runs (type-12 variables) with the damage applied;
// the data id is 100 unless damaged.
std::vector<u8> buildImage(const std::vector<Run>& runs, Damage damage);
// The stored file: the image enciphered with the key, or as it is for a null key.
std::vector<u8> storedFile(const std::vector<u8>& image, const char* key);
// The damage named "valid", "version", "id", "short", "changed", "length",
// "payload-past-end" or "run-past-end"; false for another name.
bool damageByName(const char* name, Damage* damage);
// The CRC a variable's name is registered under.
u32 nameCrc(const char* name);

}  // namespace nSaveImage
