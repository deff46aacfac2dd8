// Parses arbitrary blobs; whatever parses must survive a save and parse back to the same content.
#include "ImageSection.h"

#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

// Order counts: items are compared position by position, and the size check first keeps b[i] in
// range.
bool sameItems(const std::vector<ImageSection::Item> &a, const std::vector<ImageSection::Item> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].width != b[i].width || a[i].height != b[i].height ||
            a[i].type != b[i].type || a[i].data != b[i].data)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<uint8_t> blob(data, data + size);
    ImageSection section;
    try {
        section.Parse(blob);
    } catch (const std::exception &) {
        // A blob that Parse rejects with an exception is a normal outcome and ends the run
        // quietly.
        return 0;
    }

    // From here on nothing is caught: an exception while saving or reparsing content that was
    // already accepted escapes and ends the process as a finding.
    std::vector<uint8_t> saved;
    section.SaveToVector(saved);
    ImageSection again;
    again.Parse(saved);
    // The header counts are compared before memcmp, so it cannot read past the shorter one, and an
    // empty header skips memcmp altogether.
    const bool same = again.unknownInt == section.unknownInt && again.header.size() == section.header.size() &&
                      (section.header.empty() || std::memcmp(again.header.data(), section.header.data(),
                                                             section.header.size() * sizeof(section.header[0])) == 0) &&
                      sameItems(again.imageSections, section.imageSections) &&
                      sameItems(again.ttfSections, section.ttfSections);
    if (!same)
        std::abort();
    return 0;
}
