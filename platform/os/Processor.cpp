#include "platform/os/Processor.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/os/Thread.h"

namespace nOs {

namespace {

void copyCut(const char* begin, size_t length, char* out, u32 capacity) {
    if (capacity == 0) return;
    if (length > capacity - 1) length = capacity - 1;
    std::memcpy(out, begin, length);
    out[length] = '\0';
}

class SystemProcessorSource final : public ProcessorSource {
public:
    u32 logicalProcessorCount() override { return processorCount(); }

    CpuidRegisters cpuid(u32 leaf, u32 subLeaf) override {
        CpuidRegisters registers;
#if defined(__x86_64__) || defined(__i386__)
        __cpuid_count(leaf, subLeaf, registers.eax, registers.ebx, registers.ecx, registers.edx);
#else
        (void)subLeaf;
        if (leaf == 0) registers.eax = 1;
        if (leaf == 1) registers.edx = (1u << 23) | (1u << 25) | (1u << 26);
#endif
        return registers;
    }

    bool modelName(char* out, u32 capacity) override {
        if (capacity != 0) out[0] = '\0';
        std::FILE* file = std::fopen("/proc/cpuinfo", "r");
        if (file == nullptr) return false;
        std::string text;
        char buffer[4096];
        size_t got = 0;
        // The first processor's block holds the line; 64 KiB is far past it.
        while (text.size() < 65536 && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
        std::fclose(file);
        return modelNameFromCpuinfo(text.c_str(), out, capacity);
    }
};

std::atomic<ProcessorSource*> gInstalledSource{nullptr};

}  // namespace

bool modelNameFromCpuinfo(const char* text, char* out, u32 capacity) {
    if (capacity != 0) out[0] = '\0';
    static constexpr char kKey[] = "model name";
    for (const char* line = text; *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        if (end == nullptr) end = line + std::strlen(line);
        if (std::strncmp(line, kKey, sizeof kKey - 1) == 0) {
            const char* colon = static_cast<const char*>(std::memchr(line, ':', static_cast<size_t>(end - line)));
            if (colon != nullptr) {
                copyCut(colon + 1, static_cast<size_t>(end - colon - 1), out, capacity);
                return true;
            }
        }
        line = *end == '\n' ? end + 1 : end;
    }
    return false;
}

ProcessorSource& systemProcessorSource() {
    static SystemProcessorSource source;
    return source;
}

ProcessorSource& currentProcessorSource() {
    ProcessorSource* installed = gInstalledSource.load();
    return installed != nullptr ? *installed : systemProcessorSource();
}

void setCurrentProcessorSource(ProcessorSource* source) { gInstalledSource.store(source); }

}  // namespace nOs
