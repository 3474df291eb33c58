#pragma once
#include <string_view>
#include <vector>

namespace fuzz {

// One reader of outside data, fed the way the game feeds it. A reader may
// refuse its input (a clear error, logged or thrown and caught here) but must
// not crash, hang, leak or grow without bound. The fuzz targets and the
// regression test share these.
struct Reader {
    const char* name;
    void (*read)(std::string_view data);
};

const std::vector<Reader>& Readers();
const Reader* FindReader(std::string_view name);

} // namespace fuzz
