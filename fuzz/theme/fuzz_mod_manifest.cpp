// parseManifest on arbitrary bytes: it throws std::runtime_error or returns a manifest that the writer writes and the
// reader reads back unchanged (whatever it accepted, it can also write).
#include "ModManifest.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Theme::ModManifest manifest;
    try {
        manifest = Theme::parseManifest(std::string(reinterpret_cast<const char *>(data), size));
    } catch (const std::runtime_error &) {
        return 0;
    }
    const std::string json = Theme::manifestJson(manifest);
    if (Theme::manifestJson(Theme::parseManifest(json)) != json) {
        std::abort();
    }
    return 0;
}
