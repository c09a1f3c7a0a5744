#pragma once
// The sample characters 1 and 2 of the QK set: a skinned model ("mod"), its
// motion list ("lmt": 0 the body idle, looping; 1 the jaw closed; 2 the jaw
// moving, looping), three action timelines ("sdl": 0 "idle" plays motion 0
// on layer 0; 1 "wait face" and 2 "talk face" play motions 1 and 2 on the
// lower-face layer) and the character resource ("chr") that names them, all
// under "QK\chr\cNNN\".
#include <cstdint>
#include <string>
#include <vector>

#include "stage_writer/StageWriter.h"

namespace nStageWriter {

inline constexpr uint32_t kSampleIdleFrames = 60;
inline constexpr uint32_t kSampleFaceFrames = 30;
inline constexpr uint32_t kSampleJawMovingFrames = 20;

// One file of a sample character: its resource path (engine form, without
// extension), resource class, extension, bytes and root ("nativeDX11x64"
// or "resource").
struct CharacterFile {
    std::string path;
    std::string className;
    std::string extension;
    std::vector<uint8_t> bytes;
    const char* root = "nativeDX11x64";
};

// The episode set a sample character is made for: the VX set's characters
// are the same files under "VX\chr\", with timelines of nVX::uCharacter
// and a character resource of nVX::rCharacter (file type 19).
enum class CharacterSet { QK, VX };

// "QK\chr\c001" for character 1: the folder and the archive of the character.
std::string characterFolder(int number, CharacterSet set = CharacterSet::QK);
// The resource path of the character resource ("QK\chr\c001\c001").
std::string characterPath(int number, CharacterSet set = CharacterSet::QK);

// A timeline whose character track (track 1, on line `characterLine`)
// writes the motion controller's property `property` at frame 0.
std::vector<uint8_t> characterTimeline(const char* property, int32_t value, uint32_t frames,
                                       uint32_t characterLine = 0, CharacterSet set = CharacterSet::QK);

// The model, motion list and timelines of a sample character.
std::vector<CharacterFile> characterFiles(int number, CharacterSet set = CharacterSet::QK);
// The character resource's description: the stage writer's sample character
// with the model, motion list and timelines of `number`.
Object sampleStageCharacter(int number);
// The VX set's: models, motions (idle looping, wait face, talk face), one
// facial entry {-1, -1, 1, 2} and neck joint 1; no coordinates.
Object vxSampleStageCharacter(int number);

// The character's archive ("arc", at characterFolder): every file of
// characterFiles and the character resource. Empty, with `error` set, when
// the character resource cannot be written (it needs the resource manager).
std::string characterArchive(int number, std::string& error, CharacterSet set = CharacterSet::QK);

// Every file of the character and its archive under the roots of the host
// folder `dataDir` (the folder the program starts in); the character
// resource needs the resource manager (see Value).
bool writeCharacterSample(const std::string& dataDir, int number, std::string& error,
                          CharacterSet set = CharacterSet::QK);

}  // namespace nStageWriter
