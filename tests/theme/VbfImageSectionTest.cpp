/*
 * Checks how the image section is read from section 1 of a VBF file and written back, both plain
 * and LZSS-compressed. The tests follow one path: read the section, drop a header record, replace
 * the section, then read it again. They also check what must stay untouched: the other sections,
 * the file after a failed replace, and the stored bytes when nothing changed.
 */
#include "VbfImageSection.h"
#include "Crc16.h"
#include "Lzss.h"
#include "TestFiles.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

using namespace ThemeTest;
using testsupport::errorOf;

TEST(VbfImageSection, ReadsAndReplacesSectionOne)
{
    const std::vector<uint8_t> other = {1, 2, 3};
    const std::vector<uint8_t> blob = sectionBlob({});
    VbfFile vbf;
    fillVbf(vbf, {other, blob});

    const Theme::ImageSectionBytes bytes(vbf);
    // Compares addresses, not contents: a copy with equal bytes would fail.
    EXPECT_EQ(&bytes.data(), &vbf.sections[1]->data) << "a plain section is read in place";
    EXPECT_EQ(bytes.shared(), nullptr);
    ImageSection section = Theme::readImageSection(vbf);
    ASSERT_EQ(section.header.size(), 2u);
    EXPECT_EQ(section.unknownInt, 7u);

    section.header.pop_back();
    Theme::replaceImageSection(vbf, section);
    EXPECT_EQ(Theme::readImageSection(vbf).header.size(), 1u);
    std::vector<uint8_t> first;
    vbf.GetSectionRaw(0, first);
    EXPECT_EQ(first, other);
}

TEST(VbfImageSection, EveryStepRefusesAFileWithoutSectionOne)
{
    VbfFile vbf;
    // The image section is valid but stands at index 0, so each step has to go by position.
    fillVbf(vbf, {sectionBlob({})});
    ImageSection section;
    section.Parse(sectionBlob({}));
    for (const auto &step : std::vector<std::function<void()>>{
             [&] { Theme::ImageSectionBytes{vbf}; },
             [&] { Theme::readImageSection(vbf); },
             [&] { Theme::replaceImageSection(vbf, section); },
         }) {
        EXPECT_EQ(errorOf(step), "Can't get image section");
    }
    EXPECT_EQ(vbf.sections.at(0)->data, sectionBlob({})) << "a failed replace changes nothing";

    fillVbf(vbf, {{}, {1, 2, 3}});
    // rfind with position 0 tests for a prefix, which leaves the details after it free.
    EXPECT_EQ(errorOf([&] { Theme::readImageSection(vbf); }).rfind("Parse image section error.", 0), 0u);
}

TEST(VbfImageSection, CompressedSectionIsReadDecompressedAndWrittenCompressed)
{
    const std::vector<uint8_t> blob = sectionBlob({});
    const std::vector<uint8_t> stored = Theme::lzssCompress(blob);
    VbfFile vbf;
    fillVbf(vbf, {{1, 2, 3}, stored});
    // This entry alone marks the sections as LZSS; a header without it means plain data, and the
    // stored bytes would then be parsed as they are.
    vbf.asciiHeader.insert(vbf.asciiHeader.find("file_checksum"), "data_format_identifier = 0x10;\n    ");
    vbf.sections[1]->crc16 = crc16Ccitt(stored);  // the convention of some writers: over the stored bytes

    const Theme::ImageSectionBytes bytes(vbf);
    EXPECT_EQ(bytes.data(), blob);
    ASSERT_NE(bytes.shared(), nullptr);

    // Unchanged: the stored bytes stay as they are.
    Theme::replaceImageSection(vbf, Theme::readImageSection(vbf));
    EXPECT_EQ(vbf.sections[1]->data, stored);
    EXPECT_EQ(vbf.sections[1]->crc16, crc16Ccitt(stored));

    // Changed: compressed again, the CRC-16 over the stored bytes as before.
    ImageSection section = Theme::readImageSection(vbf);
    section.header.pop_back();
    Theme::replaceImageSection(vbf, section);
    const std::vector<uint8_t> &restored = vbf.sections[1]->data;
    EXPECT_EQ(vbf.sections[1]->crc16, crc16Ccitt(restored));
    ImageSection written;
    // Decompresses the stored bytes directly instead of through readImageSection, which would also
    // accept a section wrongly left plain only if the header said so.
    written.Parse(Theme::lzssDecompress(restored, 1 << 20));
    EXPECT_EQ(written.header.size(), 1u);
}
