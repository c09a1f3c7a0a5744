#include "IdentitySolver.h"

#include <cstdio>

#include "PackageWriter.h"
#include "core/math/KxCrc32.h"

namespace nShaderPackage {

namespace {

std::string hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%0*X", digits, value);
    return text;
}

// Union-find whose links carry hash(node) XOR hash(parent).
struct XorForest {
    std::map<uint32_t, uint32_t> parent;
    std::map<uint32_t, uint32_t> toParent;

    uint32_t root(uint32_t node, uint32_t& toRoot) {
        toRoot = 0;
        if (!parent.count(node)) {
            parent[node] = node;
            toParent[node] = 0;
        }
        while (parent[node] != node) {
            toRoot ^= toParent[node];
            node = parent[node];
        }
        return node;
    }
};

}  // namespace

bool IdentitySolver::solve(std::string& error) {
    mHashes.clear();
    XorForest forest;
    for (const Constraint& c : mConstraints) {
        uint32_t a = 0;
        const uint32_t ra = forest.root(c.slot, a);
        if (c.type != Constraint::BIND) continue;
        uint32_t b = 0;
        const uint32_t rb = forest.root(c.other, b);
        if (ra == rb) {
            if ((a ^ b) != c.value) {
                error = "binding " + c.source + " says hash(" + std::to_string(c.slot) + ") ^ hash(" +
                        std::to_string(c.other) + ") = " + hex(c.value, 5) + " but the other constraints give " +
                        hex(a ^ b, 5);
                return false;
            }
            continue;
        }
        forest.parent[ra] = rb;
        forest.toParent[ra] = a ^ b ^ c.value;
    }
    // Every fixed hash gives its component's root value; all must agree.
    std::map<uint32_t, std::pair<uint32_t, const Constraint*>> rootValue;
    for (const Constraint& c : mConstraints) {
        if (c.type != Constraint::HASH) continue;
        uint32_t x = 0;
        const uint32_t r = forest.root(c.slot, x);
        const uint32_t value = (c.value ^ x) & 0xFFFFF;
        auto found = rootValue.find(r);
        if (found == rootValue.end()) {
            rootValue[r] = {value, &c};
        } else if (found->second.first != value) {
            uint32_t y = 0;
            forest.root(found->second.second->slot, y);
            error = c.source + " gives slot " + std::to_string(c.slot) + " hash " + hex(c.value, 5) + " but " +
                    found->second.second->source + " gives it " + hex((found->second.first ^ x) & 0xFFFFF, 5);
            return false;
        }
    }
    for (auto& [node, unused] : forest.parent) {
        (void)unused;
        uint32_t x = 0;
        const uint32_t r = forest.root(node, x);
        auto found = rootValue.find(r);
        // A component without a fixed node: its root keeps a hash of its own.
        const uint32_t base = found != rootValue.end() ? found->second.first : (kxCrc32("free", r) & 0xFFFFF);
        mHashes[node] = (base ^ x) & 0xFFFFF;
    }
    return true;
}

std::string nameWithHash(const std::string& base, uint32_t hash) {
    static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
    constexpr uint32_t kLetters = sizeof(kAlphabet) - 1;
    hash &= 0xFFFFF;
    const uint32_t start = kxCrc32(base.c_str(), 0xFFFFFFFFu);
    auto step = [](uint32_t crc, char c) { return kxCrc32Table[(crc ^ static_cast<uint8_t>(c)) & 0xFF] ^ (crc >> 8); };
    if ((start & 0xFFFFF) == hash) return base;
    // Depth-first over suffixes of growing length; four letters give 2^23.8
    // candidates, so a fifth is almost never needed.
    for (uint32_t length = 1; length <= 6; ++length) {
        std::string suffix(length, kAlphabet[0]);
        std::vector<uint32_t> crcs(length + 1, start);
        std::vector<uint32_t> index(length, 0);
        uint32_t depth = 0;
        while (true) {
            if (index[depth] == kLetters) {
                if (depth == 0) break;
                index[depth] = 0;
                --depth;
                ++index[depth];
                continue;
            }
            suffix[depth] = kAlphabet[index[depth]];
            crcs[depth + 1] = step(crcs[depth], suffix[depth]);
            if (depth + 1 == length) {
                if ((crcs[length] & 0xFFFFF) == hash) return base + suffix;
                ++index[depth];
            } else {
                ++depth;
            }
        }
    }
    return std::string();
}

bool verifyNames(const std::map<uint32_t, std::string>& names, const std::vector<Constraint>& constraints,
                 std::string& error) {
    auto hashOf = [&](uint32_t slot, uint32_t& out) {
        auto found = names.find(slot);
        if (found == names.end()) return false;
        out = nameHash(found->second);
        return true;
    };
    for (const Constraint& c : constraints) {
        uint32_t h = 0;
        if (!hashOf(c.slot, h)) {
            error = "slot " + std::to_string(c.slot) + " of " + c.source + " has no name";
            return false;
        }
        uint32_t want = c.value;
        uint32_t got = h;
        if (c.type == Constraint::BIND) {
            uint32_t v = 0;
            if (!hashOf(c.other, v)) {
                error = "slot " + std::to_string(c.other) + " of " + c.source + " has no name";
                return false;
            }
            got = h ^ v;
        }
        if (got != want) {
            error = c.source + ": \"" + names.at(c.slot) + "\" (slot " + std::to_string(c.slot) + ") gives " +
                    hex(got, 5) + ", the constraint asks " + hex(want, 5);
            return false;
        }
    }
    std::map<uint32_t, uint32_t> slotOfHash;
    for (const auto& [slot, name] : names) {
        const uint32_t h = nameHash(name);
        auto found = slotOfHash.find(h);
        if (found != slotOfHash.end()) {
            error = "duplicate hash " + hex(h, 5) + ": \"" + names.at(found->second) + "\" (slot " +
                    std::to_string(found->second) + ") and \"" + name + "\" (slot " + std::to_string(slot) + ")";
            return false;
        }
        slotOfHash[h] = slot;
    }
    return true;
}

}  // namespace nShaderPackage
