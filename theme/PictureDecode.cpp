#include "PictureDecode.h"

#include "EifConverter.h"
#include "EifHeader.h"
#include "PictureArchive.h"
#include "PictureMemberReader.h"

namespace Theme {

namespace {

// Runs `step`, turning its runtime errors into the PictureError of picture `index`.
template <typename Step>
auto asPictureError(ByteView archive, int index, Step &&step)
{
    try {
        return step();
    } catch (const PictureError &) {
        throw;
    } catch (const std::runtime_error &e) {
        throw PictureError(index, archiveMemberName(archive), e.what());
    }
}

}  // namespace

// The member's header is checked before the rest is inflated: a picture above the picture limit, a broken header or a
// member longer than its header announces is refused having inflated 16 bytes. A member too short for a header is
// read whole (it is tiny); the later steps give its precise error.
PictureDecoder::PictureDecoder(ByteView archive, int index) : m_archive(archive), m_index(index)
{
    asPictureError(archive, index, [&] {
        m_member = std::make_unique<PictureMemberReader>(archive);
        m_start = m_member->readStart(EIF::EifHeader::kSize);
        if (m_start.size() == EIF::EifHeader::kSize) {
            const EIF::EifHeader header = EIF::EifHeader::parse(m_start);  // also the picture limit
            if (m_member->size() > header.streamSize())
                header.checkStreamSize(m_member->size());
            const uint64_t pixels = uint64_t{header.width} * header.height;
            const uint64_t kept =
                header.type == EIF::EIF_TYPE_MULTICOLOR ? EIF::EifHeader::bytesPerPixelOf(header.type) : 0;
            m_cost = header.streamSize() + pixels * (4 + kept);
        }
        return 0;
    });
}

PictureDecoder::~PictureDecoder() = default;

DecodedPicture PictureDecoder::decode()
{
    return asPictureError(m_archive, m_index, [&] {
        DecodedPicture decoded;
        PictureRecord &record = decoded.record;
        record.name = m_member->name();
        std::vector<uint8_t> eif = std::move(m_start);
        m_member->readRest(eif);
        m_member.reset();
        const uint16_t paletteCrc = paletteCrcOf(eif);  // also rejects streams too short for type byte or palette
        decoded.picture = EIF::EifConverter::makeEif(eif[EIF::EifHeader::kTypeOffset]);
        decoded.picture->loadEif(eif);
        const int type = decoded.picture->getType();
        record.index = m_index;
        record.paletteCrc = type == EIF::EIF_TYPE_MULTICOLOR ? paletteCrc : 0;
        record.type = static_cast<uint8_t>(type);
        record.width = static_cast<uint16_t>(decoded.picture->getWidth());
        record.height = static_cast<uint16_t>(decoded.picture->getHeight());
        record.archive = m_archive;
        return decoded;
    });
}

DecodedPicture decodePicture(ByteView archive, int index) { return PictureDecoder(archive, index).decode(); }

}  // namespace Theme
