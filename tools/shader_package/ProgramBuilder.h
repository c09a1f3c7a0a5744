#pragma once
// The generator's program half: GLSL 4.50 stage sources become code blobs
// in the device layer's format, and the program requests of the list
// (technique, pass, stream layouts, output encoding, non-default bindings)
// become the programs of a compiled package, keyed by the engine's own
// program keys, and the cache files of the same programs.
//
// A source declares what the blob's reflection table lists, in comment
// lines of its own:
//   //! resource NAME cbuffer|texture|sampler|buffer REGISTER
//   //! pair TEXTURE_REGISTER SAMPLER_REGISTER UNIT   (a combined sampler)
//   //! input LOCATION MASK [uint|sint]   (the semantic of the element at
//                                        LOCATION; an integer input's type)
//   //! output SV_Target N | SV_Depth
//   //! if NAME[,NAME...] DIRECTIVE   (only while every NAME is defined;
//                                      !NAME: while it is not)
// Resource names are shader-package object names, exactly.
//
// A line `#include "FILE"` takes in FILE of the same folder, so code
// several sources share is written once.
//
// A source named "FILE+NAME+NAME" is FILE with "#define NAME 1" lines after
// its "#version" line; the list's "either" alternatives add such names to
// the pixel source.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "render/shader/sShader2.h"
#include "shader_package/CacheFileWriter.h"
#include "shader_package/CompiledPackageWriter.h"

namespace nShaderPackage {

struct ProgramRequestLine {
    int line = 0;
    uint32_t technique = 0;                   // slot
    uint32_t pass = 0;
    std::array<uint32_t, 4> layouts{};        // slots or identities
    uint32_t encoding = 0;
    std::vector<std::pair<uint32_t, uint32_t>> binds;  // function slot -> function slot
    std::vector<std::pair<uint32_t, uint32_t>> sets;   // parameter slot -> value word
    std::array<std::string, 6> sources;       // vertex, pixel, geometry, hull, domain, compute
};

// One request per pass, encoding and choice of alternatives of each
// "program" line.
bool parseProgramList(const std::string& text, std::vector<ProgramRequestLine>& requests, std::string& error);
// The file a source names, and its defined names.
std::string sourceFile(const std::string& source);
std::vector<std::string> sourceDefines(const std::string& source);
// The text of a source: the file's text with the names defined.
std::string defineSource(const std::string& text, const std::vector<std::string>& defines);
// The text of the file a source names in `folder`, each line
// `#include "FILE"` replaced by that file's text (nested up to a few
// levels), with the source's names defined: what is compiled and checked.
bool readSource(const std::string& folder, const std::string& source, std::string& text, std::string& error);
// The blob of a source for the stage (0-5, pass record order); `name` may
// carry defines ("FILE+NAME...").
bool makeCodeBlob(const std::string& name, const std::string& text, uint32_t stage, std::vector<uint8_t>& blob,
                  std::string& error);

// The slot table (the defaults with the request's bindings) and the stream
// layouts' identities of a request.
bool requestSlots(const sShader2& shader, const ProgramRequestLine& request, std::vector<sShader2::Slot>& slots,
                  u32 (&layouts)[4], std::string& error);

struct BuiltPrograms {
    CompiledPackage package;
    std::vector<CacheFile> caches;  // one per program, digests of the running package
};

// Builds every request over the shader system's package; sources are read
// from `sourceFolder`.
bool buildPrograms(sShader2& shader, const std::vector<ProgramRequestLine>& requests, const std::string& sourceFolder,
                   BuiltPrograms& built, std::string& error);

}  // namespace nShaderPackage
