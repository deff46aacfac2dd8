// unzipEIF and decodePicture on arbitrary bytes. unzipEIF throws std::runtime_error or returns a member within the
// size cap; a member it returns survives our own writer and reader unchanged, name included. decodePicture (which
// checks the EIF header before it inflates the rest) throws PictureError or gives a picture within the picture
// limit whose record matches its pixels.
#include "PictureArchive.h"
#include "PictureDecode.h"
#include "PictureLimit.h"
#include "ThemeUnpack.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

void decode(const std::vector<uint8_t> &archive)
{
    Theme::DecodedPicture decoded;
    try {
        decoded = Theme::decodePicture(archive, 0);
    } catch (const Theme::PictureError &) {
        return;
    }
    const Theme::PictureRecord &record = decoded.record;
    if (!decoded.picture || !EIF::fitsPictureLimit(record.width, record.height) ||
        decoded.picture->getRgbaData().size() != size_t{record.width} * record.height * 4) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<uint8_t> archive(data, data + size);
    decode(archive);
    std::string name;
    std::vector<uint8_t> member;
    try {
        member = Theme::unzipEIF(archive, &name);
    } catch (const std::runtime_error &) {
        return 0;
    }
    if (member.size() > Theme::kMaxPictureMemberSize) {
        std::abort();
    }
    if (name.empty() || name.find('\0') != std::string::npos) {
        return 0;  // not a name our writer takes
    }
    std::vector<uint8_t> again;
    Theme::LogSink quiet;
    quiet.warning = [](const std::string &) {};
    if (Theme::compressVector(member, name.c_str(), again, quiet) != 0) {
        return 0;  // libzip refuses some names (e.g. invalid in its guessed encoding); that is reported, not a fault
    }
    std::string nameAgain;
    if (Theme::unzipEIF(again, &nameAgain) != member || nameAgain != name) {
        std::abort();
    }
    return 0;
}
