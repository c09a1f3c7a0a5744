#pragma once
// The shader package manifest: a text file, one statement a line, "#" to
// the end of a line a comment.
//   count N                              object count n (slots 1 to n - 1)
//   object SLOT KIND BASE [ATTR=VALUE]...
//   range FIRST LAST KIND BASE [ATTR]...  every slot of the range without an
//                                        object of its own gets one
//   identity 0xHHHHHSSS | hash SLOT 0xHHHHH | bind SLOT 0xWWWWWVVV
//   lightkeys BASE                       a function of class BASE at the slot of
//                                        every light-function key of the light
//                                        units, its identity the key
//   minsize SLOT WORDS                   the slot must be a constant buffer of
//                                        at least WORDS 32-bit words
// KIND: cbuffer, parameter, function, sampler, blend, depthstencil,
// rasterizer, technique, struct, layout, sampler2, cbdesc. Attributes:
//   name=TEXT      the object's name as it stands (its hash is then fixed)
//   size=N defaults=V,V...   constant-buffer words and default words
//                            (decimal floats, or 0x words)
//   key=0xW,0xW... a state's packed key, in 32-bit words
//   elements=NAME:TYPE:COUNT:OFFSET[:i],...   an input layout
//   passes=N state=0xW       a technique's pass count and pass-state word
//   stateN=0xW               pass N's own pass-state word (after state=)
//   area=1         a technique's area bit
//   stages=V,P[,G,H,D,C]   the stage functions (slots) of every pass
//   passN=V,P[,G,H,D,C]    pass N's own stage functions, in place of those
//   children=S,S... deps=S,S...   a function's child and dependency slots
//   ref="TEXT"     a function's "ReferenceTarget" annotation
//   param=D,T,F,E  a parameter's dimension code, type code, flags, exponent
//   group=N stamp=0xW
// The names file holds "SLOT NAME" lines: the solved names.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "IdentitySolver.h"
#include "PackageWriter.h"

namespace nShaderPackage {

struct ManifestObject {
    Object object;          // everything but the name
    std::string base;
    std::string fixedName;  // empty: the solver names it
    std::array<uint32_t, 6> stageSlots{};  // a technique's stage functions, pass record order
    std::map<uint32_t, std::array<uint32_t, 6>> passStageSlots;  // pass -> its own stage functions
    int line = 0;
};

struct Manifest {
    uint32_t count = 0;
    uint32_t id = 0;        // derived from the manifest's text
    std::map<uint32_t, ManifestObject> objects;
    std::vector<Constraint> constraints;  // including those of fixed names
    std::map<uint32_t, uint32_t> minimumSizes;  // slot -> words
};

bool parseManifest(const std::string& text, Manifest& manifest, std::string& error);
bool parseNames(const std::string& text, std::map<uint32_t, std::string>& names, std::string& error);
std::string formatNames(const std::map<uint32_t, std::string>& names);

// Names for every object: fixed names, kept names that still fit, solved
// names for constrained slots and plain "BASE<slot>" names for the rest
// (with a further suffix where a plain name's hash is taken).
bool solveNames(const Manifest& manifest, const std::map<uint32_t, std::string>& kept,
                std::map<uint32_t, std::string>& names, std::string& error);
// The package of the manifest under the names; false when a name is missing,
// a constraint or uniqueness check fails, or a constant block is smaller than
// its minimum.
bool buildPackage(const Manifest& manifest, const std::map<uint32_t, std::string>& names, Package& package,
                  std::string& error);

bool readFile(const std::string& path, std::string& text);
bool writeFile(const std::string& path, const void* data, size_t size);

}  // namespace nShaderPackage
