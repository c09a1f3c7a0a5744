#include "shader_package/ProgramBuilder.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "TextFields.h"
#include "core/math/KxCrc32.h"
#include "platform/gpu/ShaderWriter.h"
#include "render/shader/KxShaderProgram.h"
#include "render/shader/sShader2.h"
#include "shader_package/Manifest.h"

namespace nShaderPackage {

namespace {

const char* const kStageNames[6] = {"vertex", "pixel", "geometry", "hull", "domain", "compute"};

// The semantic the engine's input layouts give the element at a location.
nGpu::ShaderBlobParameter inputAt(uint32_t location, uint32_t mask) {
    static const char* const kNames[4] = {"POSITION", "NORMAL", "TANGENT", "BINORMAL"};
    nGpu::ShaderBlobParameter input;
    input.mName = location < 4 ? kNames[location] : "TEXCOORD";
    input.mIndex = static_cast<uint8_t>(location < 4 ? 0 : location - 4);
    input.mMask = static_cast<uint8_t>(mask);
    input.mLocation = static_cast<uint8_t>(location);
    return input;
}

bool resourceType(const std::string& text, uint8_t& type) {
    if (text == "cbuffer") type = nGpu::kInputConstantBuffer;
    else if (text == "texture") type = nGpu::kInputTexture;
    else if (text == "sampler") type = nGpu::kInputSampler;
    else if (text == "buffer") type = nGpu::kInputUavRwTyped;
    else return false;
    return true;
}

// One "//! ..." line into the blob's description; an "if" line applies its
// directive only while its names are (or, with "!", are not) defined.
bool applyDirective(std::vector<std::string> w, const std::vector<std::string>& defines, nGpu::ShaderBlobSpec& spec) {
    if (w[0] == "if") {
        if (w.size() < 3) return false;
        for (const std::string& condition : split(w[1], ',')) {
            const bool negated = !condition.empty() && condition[0] == '!';
            const std::string name = negated ? condition.substr(1) : condition;
            const bool defined = std::find(defines.begin(), defines.end(), name) != defines.end();
            if (name.empty()) return false;
            if (defined == negated) return true;
        }
        w.erase(w.begin(), w.begin() + 2);
    }
    uint32_t a = 0, b = 0, c = 0;
    if (w[0] == "resource" && w.size() == 4 && number(w[3], a) && a < 64) {
        nGpu::ShaderBlobResource resource;
        resource.mName = w[1];
        resource.mBindPoint = static_cast<uint8_t>(a);
        if (!resourceType(w[2], resource.mType)) return false;
        spec.mResources.push_back(resource);
        return true;
    }
    if (w[0] == "pair" && w.size() == 4 && number(w[1], a) && number(w[2], b) && number(w[3], c)) {
        spec.mPairs.push_back({static_cast<u8>(a), static_cast<u8>(b), static_cast<u8>(c), 0});
        return true;
    }
    if (w[0] == "input" && (w.size() == 3 || w.size() == 4) && number(w[1], a) && number(w[2], b) && a < 16 && b < 16) {
        nGpu::ShaderBlobParameter input = inputAt(a, b);
        // The component type of an integer input (float by default).
        if (w.size() == 4) {
            if (w[3] == "uint") input.mType = 1;
            else if (w[3] == "sint") input.mType = 2;
            else return false;
        }
        spec.mInputs.push_back(input);
        return true;
    }
    if (w[0] == "output" && w.size() >= 2) {
        nGpu::ShaderBlobParameter output;
        output.mName = w[1];
        if (w[1] == "SV_Target" && w.size() == 3 && number(w[2], a) && a < 8) {
            output.mIndex = static_cast<uint8_t>(a);
            output.mLocation = static_cast<uint8_t>(a);
        } else if (w[1] == nGpu::kClipDistanceSemantic && w.size() == 3 && number(w[2], a) && a >= 1 &&
                   a <= nGpu::kClipDistanceMax) {
            // The clip distances a stage before the rasteriser writes, four
            // to an output as the other API packs them.
            for (uint32_t first = 0; first < a; first += 4) {
                output.mIndex = static_cast<uint8_t>(first / 4);
                output.mMask = static_cast<uint8_t>((1u << std::min(a - first, 4u)) - 1);
                spec.mOutputs.push_back(output);
            }
            return true;
        } else if (w[1] != "SV_Depth" || w.size() != 2) {
            return false;
        } else {
            output.mMask = 0x1;
        }
        spec.mOutputs.push_back(output);
        return true;
    }
    return false;
}

bool pairList(const std::string& text, std::vector<std::pair<uint32_t, uint32_t>>& out) {
    for (const std::string& part : split(text, ',')) {
        const std::vector<std::string> f = split(part, ':');
        uint32_t a = 0, b = 0;
        if (f.size() != 2 || !number(f[0], a) || !number(f[1], b)) return false;
        out.emplace_back(a, b);
    }
    return true;
}

// One choice of an "either" field: bindings and the pixel source's names.
struct Alternative {
    std::vector<std::pair<uint32_t, uint32_t>> binds;
    std::vector<std::string> defines;
};

// The parts between separators; false when one is empty.
bool nonEmptyParts(const std::string& text, char separator, std::vector<std::string>& parts) {
    parts = split(text, separator);
    if (parts.size() != size_t(std::count(text.begin(), text.end(), separator)) + 1) return false;
    return std::none_of(parts.begin(), parts.end(), [](const std::string& part) { return part.empty(); });
}

// "-" or "SLOT:FUNCTION,...[/NAME+NAME...]" (or "/NAME..."), "|" between choices.
bool alternativeList(const std::string& text, std::vector<Alternative>& out) {
    std::vector<std::string> parts;
    if (!nonEmptyParts(text, '|', parts)) return false;
    for (const std::string& part : parts) {
        Alternative alternative;
        if (part != "-") {
            const size_t slash = part.find('/');
            const std::string binds = part.substr(0, slash);
            if (!binds.empty() && !pairList(binds, alternative.binds)) return false;
            if (slash != std::string::npos && !nonEmptyParts(part.substr(slash + 1), '+', alternative.defines)) {
                return false;
            }
            if (alternative.binds.empty() && alternative.defines.empty()) return false;
        }
        out.push_back(alternative);
    }
    return !out.empty();
}

// What one "program" line gives beyond its request.
struct LineChoices {
    std::vector<uint32_t> passes;
    std::vector<uint32_t> encodings{0};
    std::vector<std::vector<Alternative>> eithers;
};

bool applyField(ProgramRequestLine& request, LineChoices& choices, const std::string& key, const std::string& value) {
    if (key == "layouts") {
        const std::vector<std::string> parts = split(value, ',');
        if (parts.empty() || parts.size() > 4) return false;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (!number(parts[i], request.layouts[i])) return false;
        }
        return true;
    }
    if (key == "encoding") {
        choices.encodings.clear();
        for (const std::string& part : split(value, ',')) {
            uint32_t encoding = 0;
            if (!number(part, encoding)) return false;
            choices.encodings.push_back(encoding);
        }
        return !choices.encodings.empty();
    }
    if (key == "bind") return pairList(value, request.binds);
    if (key == "set") return pairList(value, request.sets);
    if (key == "either") {
        choices.eithers.emplace_back();
        return alternativeList(value, choices.eithers.back());
    }
    for (size_t stage = 0; stage < 6; ++stage) {
        if (key == kStageNames[stage]) {
            request.sources[stage] = value;
            return !value.empty();
        }
    }
    return false;
}

// Every pass, encoding and combination of alternatives of a line.
void expandLine(const ProgramRequestLine& base, const LineChoices& choices, std::vector<ProgramRequestLine>& requests) {
    size_t combinations = 1;
    for (const auto& either : choices.eithers) combinations *= either.size();
    for (size_t combination = 0; combination < combinations; ++combination) {
        ProgramRequestLine request = base;
        size_t rest = combination;
        for (const auto& either : choices.eithers) {
            const Alternative& chosen = either[rest % either.size()];
            rest /= either.size();
            request.binds.insert(request.binds.end(), chosen.binds.begin(), chosen.binds.end());
            for (const std::string& name : chosen.defines) request.sources[1] += "+" + name;
        }
        for (uint32_t encoding : choices.encodings) {
            for (uint32_t pass : choices.passes) {
                request.encoding = encoding;
                request.pass = pass;
                requests.push_back(request);
            }
        }
    }
}

bool definesWithoutPixelSource(const ProgramRequestLine& request, const LineChoices& choices) {
    if (!request.sources[1].empty()) return false;
    for (const auto& either : choices.eithers) {
        for (const Alternative& alternative : either) {
            if (!alternative.defines.empty()) return true;
        }
    }
    return false;
}

std::string lineError(int line, const std::string& what) { return "programs line " + std::to_string(line) + ": " + what; }

}  // namespace

bool parseProgramList(const std::string& text, std::vector<ProgramRequestLine>& requests, std::string& error) {
    int line = 0;
    for (std::string row : split(text, '\n')) {
        ++line;
        if (const size_t hash = row.find('#'); hash != std::string::npos) row.resize(hash);
        const std::vector<std::string> w = tokens(row);
        if (w.empty()) continue;
        ProgramRequestLine request;
        request.line = line;
        LineChoices choices;
        if (w[0] != "program" || w.size() < 3 || !number(w[1], request.technique)) {
            error = lineError(line, "expected \"program TECHNIQUE PASSES ...\"");
            return false;
        }
        for (const std::string& part : split(w[2], ',')) {
            uint32_t pass = 0;
            if (!number(part, pass) || pass > 0xFFFF) {
                error = lineError(line, "bad pass \"" + part + "\"");
                return false;
            }
            choices.passes.push_back(pass);
        }
        for (size_t i = 3; i < w.size(); ++i) {
            const size_t equals = w[i].find('=');
            if (equals == std::string::npos ||
                !applyField(request, choices, w[i].substr(0, equals), w[i].substr(equals + 1))) {
                error = lineError(line, "bad field \"" + w[i] + "\"");
                return false;
            }
        }
        if (definesWithoutPixelSource(request, choices)) {
            error = lineError(line, "\"either\" names defines but the line has no pixel source");
            return false;
        }
        expandLine(request, choices, requests);
    }
    return true;
}

std::string sourceFile(const std::string& source) { return source.substr(0, source.find('+')); }

std::vector<std::string> sourceDefines(const std::string& source) {
    std::vector<std::string> names = split(source, '+');
    names.erase(names.begin());
    return names;
}

std::string defineSource(const std::string& text, const std::vector<std::string>& defines) {
    if (defines.empty()) return text;
    std::string lines;
    for (const std::string& name : defines) lines += "#define " + name + " 1\n";
    // The defines follow the "#version" line, which must come first.
    const size_t version = text.find("#version");
    const size_t end = version == std::string::npos ? std::string::npos : text.find('\n', version);
    if (end == std::string::npos) return lines + text;
    return text.substr(0, end + 1) + lines + text.substr(end + 1);
}

namespace {

constexpr int kSourceIncludeDepthMax = 4;

bool expandSourceIncludes(const std::string& folder, const std::string& file, int depth, std::string& text,
                          std::string& error) {
    std::string raw;
    if (!readFile(folder + "/" + file, raw)) {
        error = "cannot read " + folder + "/" + file;
        return false;
    }
    text.clear();
    size_t at = 0;
    while (at < raw.size()) {
        size_t end = raw.find('\n', at);
        end = end == std::string::npos ? raw.size() : end + 1;
        const std::string row = raw.substr(at, end - at);
        at = end;
        if (row.rfind("#include", 0) != 0) {
            text += row;
            continue;
        }
        const size_t open = row.find('"');
        const size_t close = open == std::string::npos ? open : row.find('"', open + 1);
        const std::string name = close == std::string::npos ? std::string() : row.substr(open + 1, close - open - 1);
        // Only a plain file of the same folder.
        if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
            depth >= kSourceIncludeDepthMax) {
            error = file + ": bad include " + row;
            return false;
        }
        std::string included;
        if (!expandSourceIncludes(folder, name, depth + 1, included, error)) return false;
        text += included;
        if (!included.empty() && included.back() != '\n') text += '\n';
    }
    return true;
}

}  // namespace

bool readSource(const std::string& folder, const std::string& source, std::string& text, std::string& error) {
    std::string expanded;
    if (!expandSourceIncludes(folder, sourceFile(source), 0, expanded, error)) return false;
    text = defineSource(expanded, sourceDefines(source));
    return true;
}

bool makeCodeBlob(const std::string& name, const std::string& text, uint32_t stage, std::vector<uint8_t>& blob,
                  std::string& error) {
    nGpu::ShaderBlobSpec spec;
    spec.mStage = static_cast<nGpu::Stage>(stage);
    spec.mSource = text;
    const std::vector<std::string> defines = sourceDefines(name);
    int line = 0;
    for (const std::string& row : split(text, '\n')) {
        ++line;
        if (row.rfind("//!", 0) != 0) continue;
        const std::vector<std::string> w = tokens(row.substr(3));
        if (w.empty() || !applyDirective(w, defines, spec)) {
            error = name + " line " + std::to_string(line) + ": bad directive";
            return false;
        }
    }
    if (stage == 0) spec.mOutputs.push_back({"SV_Position", 0, 3, 0xF, 0});
    blob = nGpu::writeShaderBlob(spec);
    return true;
}

bool requestSlots(const sShader2& shader, const ProgramRequestLine& request, std::vector<sShader2::Slot>& slots,
                  u32 (&layouts)[4], std::string& error) {
    const sShader2::Slot* defaults = shader.getDefaultSlots();
    slots.assign(defaults, defaults + sShader2::SLOT_NUM);
    for (auto [slot, function] : request.binds) {
        const nShader::Object* a = shader.getObject(slot);
        const nShader::Object* b = shader.getObject(function);
        // A function slot takes the default of any object, as a draw
        // context binds it (the lent fog's colour slot takes a blend's).
        if (a == nullptr || b == nullptr || a->getKind() != nShader::KIND_FUNCTION) {
            error = lineError(request.line, "bind needs a function slot");
            return false;
        }
        slots[slot] = sShader2::Slot{defaults[function].mpValue,
                                     shader.getIdentity(function) ^ (shader.getIdentity(slot) & ~0xFFFu), 0};
    }
    for (auto [slot, value] : request.sets) {
        const nShader::Object* object = shader.getObject(slot);
        if (object == nullptr || object->getKind() != nShader::KIND_PARAMETER) {
            error = lineError(request.line, "set needs a parameter slot");
            return false;
        }
        slots[slot].mWord = value;
    }
    for (size_t i = 0; i < 4; ++i) {
        const uint32_t value = request.layouts[i];
        layouts[i] = value == 0 ? 0 : value < sShader2::SLOT_NUM ? shader.getIdentity(value) : shader.findObjectById(value);
        const nShader::Object* object = shader.getObject(layouts[i] & 0xFFF);
        if (value != 0 && (layouts[i] == 0 || object == nullptr || object->getKind() != nShader::KIND_INPUT_LAYOUT)) {
            error = lineError(request.line, "layout " + std::to_string(value) + " is not an input layout");
            return false;
        }
    }
    return true;
}

namespace {

struct Builder {
    sShader2& shader;
    const std::string& folder;
    BuiltPrograms& built;
    std::string& error;
    std::map<std::string, std::vector<uint8_t>> blobs;     // "stage:source"
    std::map<std::string, uint64_t> codeIndex;             // "stage:source" -> record (not vertex)
    std::map<std::string, uint64_t> layoutIndex;           // "source:layouts" -> vertex record and layout entry
    std::map<uint64_t, std::array<std::string, 6>> sourcesByKey;

    const std::vector<uint8_t>* blob(uint32_t stage, const std::string& source) {
        const std::string key = std::to_string(stage) + ":" + source;
        if (auto found = blobs.find(key); found != blobs.end()) return &found->second;
        std::string text;
        std::vector<uint8_t> made;
        if (!readSource(folder, source, text, error)) return nullptr;
        if (!makeCodeBlob(source, text, stage, made, error)) return nullptr;
        // A name no object carries would bind slot 0.
        nGpu::ShaderReflection reflection;
        if (nGpu::reflectShader(made.data(), made.size(), &reflection) < 0) {
            error = source + ": the blob does not read back";
            return nullptr;
        }
        for (const nGpu::ShaderInputBindDesc& resource : reflection.mResources) {
            if (shader.findObjectByName(resource.mName.c_str()) == 0) {
                error = source + ": no shader object is named " + resource.mName;
                return nullptr;
            }
        }
        return &(blobs[key] = std::move(made));
    }
    static uint32_t crcOf(const void* bytes, size_t size, uint32_t crc) {
        for (size_t i = 0; i < size; ++i) crc = kxCrc32Table[(crc ^ static_cast<const uint8_t*>(bytes)[i]) & 0xFF] ^ (crc >> 8);
        return crc;
    }
    // Ids of the device-object cache: the stage and the code.
    static uint32_t codeId(uint32_t stage, const std::vector<uint8_t>& code) {
        return crcOf(code.data(), code.size(), crcOf(&stage, sizeof(stage), 0xFFFFFFFFu));
    }

    uint64_t recordIndex(uint32_t stage, const std::string& source, const std::vector<uint8_t>& code,
                         const u32 (&layouts)[4]) {
        CompiledPackage& package = built.package;
        if (stage == 0) {
            std::string key = source;
            for (u32 layout : layouts) {
                key += ':';
                key += std::to_string(layout);
            }
            if (auto found = layoutIndex.find(key); found != layoutIndex.end()) return found->second;
            package.code[0].push_back(CodeRecord{codeId(0, code), code});
            package.layouts.push_back({layouts[0], layouts[1], layouts[2], layouts[3]});
            return layoutIndex[key] = package.code[0].size() - 1;
        }
        const std::string key = std::to_string(stage) + ":" + source;
        if (auto found = codeIndex.find(key); found != codeIndex.end()) return found->second;
        package.code[stage].push_back(CodeRecord{codeId(stage, code), code});
        return codeIndex[key] = package.code[stage].size() - 1;
    }

    bool add(const ProgramRequestLine& request) {
        const u32 technique = shader.getIdentity(request.technique);
        const nShader::Pass* pass = shader.findPass(technique, request.pass);
        if (pass == nullptr) {
            error = lineError(request.line, "no pass " + std::to_string(request.pass) + " in slot " + std::to_string(request.technique));
            return false;
        }
        std::vector<sShader2::Slot> slots;
        u32 layouts[4] = {};
        if (!requestSlots(shader, request, slots, layouts, error)) return false;
        const sShader2::ProgramKey key = shader.computeProgramKey(*pass, slots.data(), layouts, request.encoding, true);
        if (!key.mValid) {
            error = lineError(request.line, "the request's key words overflow");
            return false;
        }
        // Passes with the same stage functions and bindings share one program.
        if (auto found = sourcesByKey.find(key.whole()); found != sourcesByKey.end()) {
            if (found->second == request.sources) return true;
            error = lineError(request.line, "the key of an earlier line with other sources");
            return false;
        }
        sourcesByKey[key.whole()] = request.sources;
        CompiledProgram program;
        program.key = key.whole();
        CacheFile cache;
        cache.data = key.whole();
        cache.layouts = {layouts[0], layouts[1], layouts[2], layouts[3]};
        // Seeds the input-layout key: the same vertex code over other layouts gets another layout.
        cache.layoutHash = crcOf(layouts, sizeof(layouts), 0xFFFFFFFFu);
        nShader::CodeRecord records[6] = {};
        for (uint32_t stage = 0; stage < 6; ++stage) {
            if (request.sources[stage].empty()) continue;
            const std::vector<uint8_t>* code = blob(stage, request.sources[stage]);
            if (code == nullptr) return false;
            records[stage] = nShader::CodeRecord{static_cast<u32>(code->size()) << 10, codeId(stage, *code), code->data()};
            program.stages[stage] = recordIndex(stage, request.sources[stage], *code, layouts);
            cache.code[stage] = CodeRecord{records[stage].mCodeId, *code};
        }
        if (program.stages[0] != NO_INDEX) program.layout = program.stages[0];
        auto reflected = std::make_unique<sShader2::ProgramBuild>();
        *reflected = {};
        for (uint32_t stage = 0; stage < 6; ++stage) {
            shader.reflectBindings(*reflected, records[stage].mpCode != nullptr ? &records[stage] : nullptr,
                                   program.summaries[stage], stage);
        }
        if (reflected->mOverflow) {
            error = lineError(request.line, "the program's bindings overflow");
            return false;
        }
        program.flags = reflected->mFlags;
        program.bindings.assign(reflected->mBindings, reflected->mBindings + reflected->mBindingNum);
        program.objects.assign(reflected->mObjects, reflected->mObjects + reflected->mObjectNum);
        nShader::ProgramRequest* asked =
            shader.buildRequest(key.whole(), technique, request.pass, slots.data(), layouts, request.encoding);
        if (asked == nullptr) {
            error = lineError(request.line, "no request");
            return false;
        }
        cache.request.key = asked->mKey;
        cache.request.technique = asked->mTechnique;
        cache.request.pass = asked->mPass;
        cache.request.layouts = cache.layouts;
        cache.request.encoding = asked->mEncoding;
        for (u32 i = 0; i < asked->mEntryNum; ++i) {
            cache.request.entries.push_back({asked->getEntries()[i].mIdentity, asked->getEntries()[i].mValue});
        }
        sShader2::freeRequest(asked);
        const std::vector<uint8_t> image = writeCacheFile(cache);
        u8 digest[sShader2::DIGEST_SIZE];
        if (!shader.digestRequest(*reinterpret_cast<const nShader::ProgramRequest*>(image.data() + CACHE_REQUEST), digest,
                                  shader.getPlatformId())) {
            error = lineError(request.line, "the request's stamps nest too deep");
            return false;
        }
        std::memcpy(cache.digest.data(), digest, sizeof(digest));
        built.package.programs.push_back(std::move(program));
        built.caches.push_back(std::move(cache));
        return true;
    }
};

}  // namespace

bool buildPrograms(sShader2& shader, const std::vector<ProgramRequestLine>& requests, const std::string& sourceFolder,
                   BuiltPrograms& built, std::string& error) {
    built = BuiltPrograms{};
    built.package.packageId = shader.getPackageId();
    Builder builder{shader, sourceFolder, built, error, {}, {}, {}, {}};
    for (const ProgramRequestLine& request : requests) {
        if (!builder.add(request)) return false;
    }
    // An FNV part two programs share is answered by whole keys only.
    std::vector<CompiledProgram>& programs = built.package.programs;
    for (size_t i = 0; i < programs.size(); ++i) {
        for (size_t j = i + 1; j < programs.size(); ++j) {
            if (static_cast<uint32_t>(programs[i].key) == static_cast<uint32_t>(programs[j].key)) {
                programs[i].hiddenFromKey32 = programs[j].hiddenFromKey32 = true;
            }
        }
    }
    return true;
}

}  // namespace nShaderPackage
