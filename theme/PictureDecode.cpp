#include "PictureDecode.h"

#include "EifConverter.h"
#include "EifHeader.h"
#include "PictureArchive.h"
#include "PictureMemberReader.h"

namespace Theme {

namespace {

// The member's EIF stream, its header checked before the rest is inflated: a picture above the picture limit, a
// broken header or a member longer than its header announces is refused having inflated 16 bytes. A member too
// short for a header is read whole (it is tiny); the later steps give its precise error.
std::vector<uint8_t> readCheckedStream(PictureMemberReader &member)
{
    std::vector<uint8_t> eif = member.readStart(EIF::EifHeader::kSize);
    if (eif.size() == EIF::EifHeader::kSize) {
        const EIF::EifHeader header = EIF::EifHeader::parse(eif);  // also the picture limit
        if (member.size() > header.streamSize()) {
            header.checkStreamSize(member.size());
        }
    }
    member.readRest(eif);
    return eif;
}

DecodedPicture decodeArchive(ByteView archive, int index)
{
    DecodedPicture decoded;
    PictureRecord &record = decoded.record;
    PictureMemberReader member(archive);
    record.name = member.name();
    const std::vector<uint8_t> eif = readCheckedStream(member);
    const uint16_t paletteCrc = paletteCrcOf(eif);  // also rejects streams too short for type byte or palette
    decoded.picture = EIF::EifConverter::makeEif(eif[EIF::EifHeader::kTypeOffset]);
    decoded.picture->loadEif(eif);
    const int type = decoded.picture->getType();
    record.index = index;
    record.paletteCrc = type == EIF::EIF_TYPE_MULTICOLOR ? paletteCrc : 0;
    record.type = static_cast<uint8_t>(type);
    record.width = static_cast<uint16_t>(decoded.picture->getWidth());
    record.height = static_cast<uint16_t>(decoded.picture->getHeight());
    record.archive = archive;
    return decoded;
}

}  // namespace

DecodedPicture decodePicture(ByteView archive, int index)
{
    try {
        return decodeArchive(archive, index);
    } catch (const std::runtime_error &e) {
        throw PictureError(index, archiveMemberName(archive), e.what());
    }
}

}  // namespace Theme
