#pragma once
// The identity solver: which 20-bit name hash every slot must have, from the
// constraints a manifest states, and names that have them.
//   identity  0xHHHHHSSS       slot SSS has hash HHHHH
//   hash      S 0xHHHHH        slot S has hash HHHHH (an "mCRC OR" word's
//                              high bits, or a stated XOR with the slot's hash)
//   bind      S 0xWWWWWVVV     slot S takes V: hash(V) XOR hash(S) = WWWWW
//   fixed names                a name the data fixes gives its slot's hash
// Slots are nodes, binding words XOR edges; components are propagated from
// their fixed nodes and checked around every cycle. A component with no
// fixed node takes its root's default-name hash.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nShaderPackage {

struct Constraint {
    enum Type { HASH, BIND } type = HASH;
    uint32_t slot = 0;
    uint32_t other = 0;   // BIND: the bound slot V
    uint32_t value = 0;   // HASH: the hash; BIND: hash(V) XOR hash(S)
    std::string source;   // the text it came from, for messages
};

struct SolvedSlot {
    bool constrained = false;
    uint32_t hash = 0;
};

class IdentitySolver {
public:
    void add(const Constraint& constraint) { mConstraints.push_back(constraint); }
    // False with a message naming both values when two constraints disagree.
    bool solve(std::string& error);
    // The hash a constrained slot must have; unconstrained slots are absent.
    const std::map<uint32_t, uint32_t>& hashes() const { return mHashes; }
    const std::vector<Constraint>& constraints() const { return mConstraints; }

private:
    std::vector<Constraint> mConstraints;
    std::map<uint32_t, uint32_t> mHashes;
};

// `base` followed by the shortest suffix of [0-9A-Za-z_] that gives the hash.
std::string nameWithHash(const std::string& base, uint32_t hash);

// Every constraint holds for the names and no two names share a hash; else
// false with the values named (lower slot first).
bool verifyNames(const std::map<uint32_t, std::string>& names, const std::vector<Constraint>& constraints,
                 std::string& error);

}  // namespace nShaderPackage
