// The libFuzzer entry of one reader, chosen at build time (FUZZ_READER).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/Readers.h"

// Hands each fuzzer input to the reader named by FUZZ_READER, looked up once on the first call. An
// unknown name aborts at once, so a misnamed build cannot seem to run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Reader* reader = [] {
        const fuzz::Reader* found = fuzz::FindReader(FUZZ_READER);
        if (!found) {
            std::fprintf(stderr, "no reader named %s\n", FUZZ_READER);
            std::abort();
        }
        return found;
    }();
    reader->read(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
