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

// "QK\chr\c001" for character 1: the folder and the archive of the character.
std::string characterFolder(int number);
// The resource path of the character resource ("QK\chr\c001\c001").
std::string characterPath(int number);

// A timeline whose character track (track 1, on line `characterLine`)
// writes the motion controller's property `property` at frame 0.
std::vector<uint8_t> characterTimeline(const char* property, int32_t value, uint32_t frames,
                                       uint32_t characterLine = 0, bool vx = false);

// The model, motion list and timelines of a sample character; with
// `withMachine` also the sample state machine ("fsm", FsmSamples.h) at the
// character's path.
std::vector<CharacterFile> characterFiles(int number, bool withMachine = false);
// The character resource's description: the stage writer's sample character
// with the model, motion list and timelines of `number`, and its machine as
// mpFSM with `withMachine`.
Object sampleStageCharacter(int number, bool withMachine = false);

// The character's archive ("arc", at characterFolder): every file of
// characterFiles and the character resource. Empty, with `error` set, when
// the character resource cannot be written (it needs the resource manager).
std::string characterArchive(int number, std::string& error, bool withMachine = false);

// Every file of the character and its archive under the roots of the host
// folder `dataDir` (the folder the program starts in); the character
// resource needs the resource manager (see Value).
bool writeCharacterSample(const std::string& dataDir, int number, std::string& error, bool withMachine = false);
// Only the character's archive, at characterFolder under the native root.
bool writeCharacterArchive(const std::string& dataDir, int number, std::string& error, bool withMachine = false);

// ---- The VX set's sample characters ----
// The same model, motion list and timelines under "VX\chr\cNNN\", their
// unit track naming nVX::uCharacter, and an nVX::rCharacter that names them
// with two facial rows (lower wait 1 and talk 2, then wait 2 and talk 1),
// the neck joint 1, the reverse flag (4, 100 + number) and coordinate
// records at scale 1.5: place 2 positions 3 (-50, 0, 10; 30 degrees) and 4
// (50, 0, 10; -30), place 1 positions 1 (-20, 0, 0; 90) and 2 (20, 0, 0; -90).
// With `withMachine` the sample state machine of the VX command classes
// lies at the character's path and the resource names it as mpFSM.
std::string vxCharacterFolder(int number);
std::string vxCharacterPath(int number);
std::vector<CharacterFile> vxCharacterFiles(int number, bool withMachine = false);
Object sampleVXStageCharacter(int number, bool withMachine = false);
// The loose files and the character resource under the roots of `dataDir`
// (the motion list under "resource": test folders only).
bool writeVXCharacterSample(const std::string& dataDir, int number, std::string& error, bool withMachine = false);
// Every file and the character resource in one archive ("arc", at
// vxCharacterFolder), the form a shared data folder holds.
std::string vxCharacterArchive(int number, std::string& error, bool withMachine = false);
bool writeVXCharacterArchive(const std::string& dataDir, int number, std::string& error, bool withMachine = false);

// An archive of `files` and the character resource `description` (stage
// file type `type`, class `className`) at `path`; empty, with `error` set,
// when the resource cannot be written.
std::string characterArchiveOf(const std::vector<CharacterFile>& files, const std::string& path, const char* className,
                               uint16_t type, const Object& description, std::string& error);

}  // namespace nStageWriter
