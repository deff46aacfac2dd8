/*
 * Builds the inputs of the theme tests in memory, from pixels up to a whole VBF object. Pixels
 * become an EIF stream, the stream is packed into an archive, the archive becomes an image item,
 * and the serialised items become section 1 of the VBF. Contents come from fixed seeds and
 * constants, so a test gets the same input on each run. Helpers that compress or run a script
 * report a failure to the running test and still return a value, so a caller may go on with
 * incomplete data.
 */
#include "ThemeTestSupport.h"

#include "Crc16.h"
#include "EifConverter.h"
#include "PictureArchive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <sys/wait.h>

namespace ThemeTest {

// The standard fixes the output of mt19937, so a seed gives the same pixels on every platform.
// colours must be at least 1, as it is used as a divisor.
std::vector<uint8_t> rgbaPattern(uint32_t width, uint32_t height, uint32_t seed, uint32_t colours)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> table(colours * 3);
    for (uint8_t &b : table) {
        b = static_cast<uint8_t>(random());
    }
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        // Colours advance every three pixels with a random step of 0 or 1: pixel 7 gets colour 2
        // or 3. With 16 colours, pixel 47 gets 15 or wraps to 0.
        const size_t c = (i / 3 + random() % 2) % colours;
        rgba[i * 4] = table[c * 3];
        rgba[i * 4 + 1] = table[c * 3 + 1];
        rgba[i * 4 + 2] = table[c * 3 + 2];
        rgba[i * 4 + 3] = 255;
    }
    return rgba;
}

std::vector<uint8_t> eifOf(int type, uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba)
{
    auto picture = EIF::EifConverter::makeEif(type);
    picture->setRgbaData(width, height, rgba);
    return picture->getEifData();
}

std::vector<uint8_t> eif16WithPalette(uint32_t width, uint32_t height, const std::vector<uint8_t> &palette)
{
    // A pixel takes two bytes, so 6 x 5 pixels give 60. The palette is not counted in this length.
    const uint32_t length = width * height * 2;
    std::vector<uint8_t> eif(16 + palette.size() + length, 255);  // every pixel: index 255, alpha 255 ...
    // Length, width and height are stored low byte first: a width of 300 becomes 44, 1. Width and
    // height have two bytes each, so values above 65535 would lose their upper bits.
    const uint8_t header[16] = {'E',
                                'I',
                                'F',
                                0,
                                1,
                                0,
                                0,
                                7,
                                uint8_t(length),
                                uint8_t(length >> 8),
                                uint8_t(length >> 16),
                                uint8_t(length >> 24),
                                uint8_t(width),
                                uint8_t(width >> 8),
                                uint8_t(height),
                                uint8_t(height >> 8)};
    std::copy(std::begin(header), std::end(header), eif.begin());
    std::copy(palette.begin(), palette.end(), eif.begin() + 16);
    // The index is the first byte of each pair; stepping by two leaves the alpha byte after it at
    // 255.
    for (size_t i = 16 + palette.size(); i < eif.size(); i += 2) {
        eif[i] = 0;  // ... then index 0
    }
    return eif;
}

Theme::PictureRecord decodedRecord(int index, const std::string &name, uint16_t width, uint16_t height, uint32_t seed)
{
    Theme::PictureRecord record;
    record.index = index;
    record.name = name;
    record.type = EIF::EIF_TYPE_SUPERCOLOR;
    record.width = width;
    record.height = height;
    std::unique_ptr<EIF::EifImageBase> picture = EIF::EifConverter::makeEif(record.type);
    picture->setRgbaData(width, height, rgbaPattern(width, height, seed));
    record.replacement = std::move(picture);
    return record;
}

std::vector<uint8_t> zipOf(const std::vector<uint8_t> &data, const std::string &name)
{
    std::vector<uint8_t> archive;
    // A fatal assertion cannot be used in a function that returns a value, so a failure is
    // recorded and the archive is returned as it stands.
    EXPECT_EQ(Theme::compressVector(data, name.c_str(), archive), 0);
    return archive;
}

ImageSection::Item imageItem(const std::vector<uint8_t> &archive, const std::vector<uint8_t> &eif)
{
    // Bytes 12 and 13 hold the width, low byte first, so 44, 1 reads as 300. Streams shorter than
    // 16 bytes give 0, while the type needs only 8 bytes, which lets tests pass truncated streams.
    const uint32_t width = eif.size() >= 16 ? uint32_t(eif[12] | eif[13] << 8) : 0;
    const uint32_t height = eif.size() >= 16 ? uint32_t(eif[14] | eif[15] << 8) : 0;
    return {ImageSection::ZIP, width, height, eif.size() > 7 ? eif[7] : uint8_t(0), archive};
}

std::vector<uint8_t> sectionBlob(const std::vector<ImageSection::Item> &items)
{
    ImageSection section;
    section.unknownInt = 7;
    section.header = {{10, 20, 1, 2, 4, 0, 255, 1, 2, 3, 0, 0}, {30, 40, 5, 6, 7, 1, 128, 4, 5, 6, 1, 0}};
    section.imageSections = items;
    section.ttfSections = {{ImageSection::TTF, 0, 0, 0, {0, 1, 0, 0, 9, 9}}};
    std::vector<uint8_t> blob;
    section.SaveToVector(blob);
    return blob;
}

void fillVbf(VbfFile &vbf, const std::vector<std::vector<uint8_t>> &sections)
{
    vbf.fileName = "test.vbf";
    vbf.asciiHeader = "header {\n    file_checksum = 0x00000000;\n    // Bytes:    0\n}";
    vbf.sections.clear();
    vbf.contentLength = 0;
    // Sections start 0x100000 apart (0x1000, 0x101000, 0x201000), so they do not overlap while
    // each is at most that long.
    uint32_t address = 0x1000;
    for (const std::vector<uint8_t> &data : sections) {
        auto section = std::make_unique<VbfBinarySection>();
        section->address = address;
        section->length = uint32_t(data.size());
        section->data = data;
        section->crc16 = crc16Ccitt(data);
        // Each section counts ten bytes beyond its data, so 3 bytes add 13. This must come before
        // the move, which leaves the local pointer null.
        vbf.contentLength += section->length + 10;
        vbf.sections.push_back(std::move(section));
        address += 0x100000;
    }
    vbf.loaded = true;
}

ImageSection::Item pictureItem(const std::string &name, int type, uint32_t width, uint32_t height,
                               const std::vector<uint8_t> &rgba, std::time_t mtime)
{
    const std::vector<uint8_t> eif = eifOf(type, width, height, rgba);
    std::vector<uint8_t> archive;
    // The time is passed in so that the archive does not depend on when the test runs.
    EXPECT_EQ(Theme::compressVector(eif, name.c_str(), archive, {}, mtime), 0);
    return imageItem(archive, eif);
}

ThemeParts::ThemeParts()
{
    image.unknownInt = 7;
    image.header = {{10, 20, 1, 2, 4, 0, 255, 1, 2, 3, 0, 0}, {30, 40, 5, 6, 7, 1, 128, 4, 5, 6, 1, 0}};
    // Each picture has its own seed, so swapped pictures show up as different pixels.
    image.imageSections = {
        pictureItem("mono.eif", EIF::EIF_TYPE_MONOCHROME, kPartSide, kPartSide - 1,
                    rgbaPattern(kPartSide, kPartSide - 1, 1)),
        pictureItem("needles/a.eif", EIF::EIF_TYPE_MULTICOLOR, kPartSide, kPartSide - 1,
                    rgbaPattern(kPartSide, kPartSide - 1, 2)),
        pictureItem("colour.eif", EIF::EIF_TYPE_SUPERCOLOR, kPartSide, kPartSide - 1,
                    rgbaPattern(kPartSide, kPartSide - 1, 3)),
    };
    image.ttfSections = {font({0, 1, 0, 0, 9}), font({0, 1, 0, 0, 8, 8})};
}

void build(VbfFile &vbf, const ThemeParts &parts)
{
    std::vector<std::vector<uint8_t>> data;
    std::vector<uint32_t> addresses;
    for (const auto &[address, bytes] : parts.sections) {
        addresses.push_back(address);
        data.push_back(bytes);
    }
    std::vector<uint8_t> blob;
    parts.image.SaveToVector(blob);
    // The insertion at position 1 needs at least one entry in parts.sections. The default parts
    // end up at 0x1000, 0x2000 and 0x3000.
    data.insert(data.begin() + 1, blob);
    addresses.insert(addresses.begin() + 1, 0x2000);
    fillVbf(vbf, data);
    // fillVbf assigns addresses and a header of its own, so both are overwritten after it has run.
    for (size_t i = 0; i < addresses.size(); ++i) {
        vbf.sections[i]->address = addresses[i];
    }
    vbf.asciiHeader = parts.header;
}

std::string runPython(const std::string &script, const std::vector<std::string> &arguments)
{
    TempDir dir;
    const std::filesystem::path file = testsupport::writeText(dir / "script.py", script);
    // Single quotes keep spaces and shell characters in an argument literal; the argument itself
    // must not contain a single quote.
    std::string command = "python3 '" + file.string() + "'";
    for (const std::string &argument : arguments) {
        command += " '" + argument + "'";
    }
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char buffer[4096];
    size_t n;
    // Output is read to its end before closing, so the script is not cut off while it still
    // writes.
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) {
        output.append(buffer, n);
    }
    // Releasing the pointer keeps its deleter from closing the pipe a second time, and the direct
    // call yields the exit status.
    const int status = pclose(pipe.release());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "python failed: " << output;
    return output;
}

}  // namespace ThemeTest
