// Themes whose sections are stored LZSS-compressed (data format 0x10), with the CRC-16 over the decompressed data or,
// as some writers have it, over the stored bytes; and files in a data format this version cannot read.

#include "Crc16.h"
#include "EifConverter.h"
#include "FirmwareOpen.h"
#include "Lzss.h"
#include "SampleTheme.h"
#include "SectionContent.h"
#include "ThemeOpen.h"
#include "ThemePack.h"
#include "ThemeTestSupport.h"
#include "VbfFormat.h"
#include "VbfImageSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace ThemeTest;
using testsupport::errorOf;
using Theme::Crc16Basis;

namespace {

// Picture count, font count and seed are the same on each call, so a plain and a compressed sample
// differ only in how their sections are stored. That lets a test take the plain file as the
// reference for the compressed one. `basis` is passed on even when `lzss` is false.
Theme::SampleOptions sampleOptions(bool lzss, Crc16Basis basis = Crc16Basis::Decompressed)
{
    Theme::SampleOptions options;
    options.pictures = 24;
    options.fonts = 2;
    options.seed = 5;
    options.lzss = lzss;
    options.lzssCrc = basis;
    return options;
}

std::filesystem::path writeSample(const TempDir &dir, const std::string &name, const Theme::SampleOptions &options)
{
    const std::filesystem::path file = dir / name;
    Theme::writeSampleTheme(file, options);
    return file;
}

// The empty callback swallows the container's messages. It judges each CRC-16 over the stored
// bytes, so a compressed file whose CRCs cover the decompressed data would make it warn although
// nothing is wrong with the file.
VbfFile openQuietly(const std::filesystem::path &file)
{
    VbfFile vbf;
    vbf.OpenFile(file, [](const std::string &) {});
    return vbf;
}

// Gathers the lines in the order they are reported. The tests compare the whole list, so a warning
// too many, one missing or a different order fails them.
std::vector<std::string> firmwareWarnings(const std::filesystem::path &file)
{
    std::vector<std::string> warnings;
    VbfFile vbf;
    Theme::openFirmware(vbf, file, [&](const std::string &line) { warnings.push_back(line); });
    return warnings;
}

// "section at 0x<offset>" of every frame, counted here from the header and the frame lengths.
std::vector<std::string> sectionNames(const VbfFile &vbf)
{
    std::vector<std::string> names;
    // The first frame begins right after the ASCII header; each further one begins its
    // predecessor's data length plus kFrameOverhead later. The names are built here by hand so
    // that the expected texts do not rest on the code that words the warnings.
    size_t offset = vbf.asciiHeader.size();
    for (const auto &section : vbf.sections) {
        // The text needs 30 bytes at most with a 64-bit offset: 13 for "section at 0x", 16 hex
        // digits and the closing NUL.
        char text[40];
        std::snprintf(text, sizeof text, "section at 0x%zx", offset);
        names.push_back(text);
        offset += section->length + VbfFormat::kFrameOverhead;
    }
    return names;
}

std::vector<uint8_t> decompressed(const VbfBinarySection &section)
{
    return Theme::lzssDecompress(section.data, Theme::kMaxSectionContent);
}

// `file` opened, changed by `edit` and saved as `out`.
std::filesystem::path rewritten(const std::filesystem::path &file, const std::filesystem::path &out,
                                const std::function<void(VbfFile &)> &edit)
{
    // The edit works on the bare container, below the theme code, so it can leave a file the theme
    // code would not write. The wrong-CRC test relies on SaveToFile writing the `crc16` that the
    // edit left in the section.
    VbfFile vbf = openQuietly(file);
    edit(vbf);
    vbf.SaveToFile(out);
    return out;
}

void replaceInHeader(VbfFile &vbf, const std::string &from, const std::string &to)
{
    const size_t at = vbf.asciiHeader.find(from);
    // Throwing here keeps a test from going on with an unedited file when the header text is not
    // what it expects. Only the first occurrence of `from` is replaced.
    if (at == std::string::npos)
        throw std::runtime_error("no '" + from + "' in the header");
    vbf.asciiHeader.replace(at, from.size(), to);
}

// Each test gets a folder of its own with both files already written. The members are initialised
// in the order they are declared, so `dir` has to stay above the two paths, whose initialisers
// write into it. GetParam() picks what the CRC-16 of the compressed file covers.
class CompressedTheme : public ::testing::TestWithParam<Crc16Basis> {
protected:
    TempDir dir;
    const std::filesystem::path plain = writeSample(dir, "plain.vbf", sampleOptions(false));
    const std::filesystem::path compressed = writeSample(dir, "lzss.vbf", sampleOptions(true, GetParam()));
};

// Opens the compressed and the plain sample side by side and expects the same names, pixels and
// header entries from both. The section facts are then checked on their own, because equal
// pictures alone would not show which CRC convention was recognised.
TEST_P(CompressedTheme, OpensWithEveryPictureAndNoWarning)
{
    std::vector<std::string> warnings;
    const Theme::OpenedTheme theme =
        Theme::openTheme(compressed, {}, [&](const std::string &line) { warnings.push_back(line); });
    const Theme::OpenedTheme reference = Theme::openTheme(plain);
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_TRUE(theme.warnings.empty());
    // With equal sizes, and at() throwing for an index that is absent, the loop also proves that
    // both maps hold the same indices.
    ASSERT_EQ(theme.pictures.size(), reference.pictures.size());
    for (const auto &[index, record] : reference.pictures) {
        EXPECT_EQ(theme.pictures.at(index).name, record.name);
        EXPECT_EQ(theme.pictures.picture(index)->getRgbaData(), reference.pictures.picture(index)->getRgbaData())
            << index;
    }
    EXPECT_EQ(theme.header.size(), reference.header.size());

    // Each section: compressed, decompressing to the plain file's data, its CRC-16 judged by the convention used.
    const std::vector<Theme::SectionFacts> facts =
        Theme::readSectionFacts(theme.vbf, Theme::DataFormat::ofHeader(theme.vbf.asciiHeader));
    // Stops the test on another count, as the loop below uses the same index for the facts and for
    // the sections of both files.
    ASSERT_EQ(facts.size(), 3u);
    for (size_t i = 0; i < facts.size(); ++i) {
        EXPECT_TRUE(facts[i].compressed);
        EXPECT_EQ(facts[i].storedLength, theme.vbf.sections[i]->length);
        // In the plain file the stored bytes are the content, so its section length is what the
        // compressed section must decompress to.
        EXPECT_EQ(facts[i].contentLength, reference.vbf.sections[i]->length);
        // `crc16Ok` may also be empty, meaning not judged; comparing it with true fails for that
        // as well as for a mismatch.
        EXPECT_EQ(facts[i].crc16Ok, true);
        EXPECT_EQ(facts[i].crc16Basis, GetParam());
        EXPECT_EQ(facts[i].problem, "");
    }
}

// Replaces one picture and changes one header entry, saves, and checks the result three ways:
// through the records still in memory, through the raw sections of the saved file, and by opening
// that file again as a theme.
TEST_P(CompressedTheme, SavesCompressedWithTheConventionItRead)
{
    Theme::OpenedTheme theme = Theme::openTheme(compressed);
    auto found = std::find_if(theme.pictures.begin(), theme.pictures.end(),
                              [](const auto &entry) { return entry.second.type == 14; });
    ASSERT_NE(found, theme.pictures.end());
    Theme::PictureRecord &record = found->second;
    auto replacement = EIF::EifConverter::makeEif(14);
    replacement->setRgbaData(record.width, record.height, rgbaPattern(record.width, record.height, 99));
    // Read back from the picture and not from the pattern, so that the expected pixels are the
    // ones the picture really holds. It has to happen before the move below, which leaves
    // `replacement` null.
    const std::vector<uint8_t> newPixels = replacement->getRgbaData();
    record.replacement = std::move(replacement);
    record.replaced = true;
    theme.header[0].x = 123;

    const std::filesystem::path out = dir / "saved.vbf";
    Theme::packVBF(theme.vbf, theme.pictures, theme.header, out);

    // The records follow the saved file: they refer to the new decompressed blob.
    EXPECT_FALSE(record.replaced);
    EXPECT_EQ(theme.pictures.picture(record.index)->getRgbaData(), newPixels);

    const VbfFile original = openQuietly(compressed);
    const VbfFile saved = openQuietly(out);
    EXPECT_EQ(Theme::DataFormat::ofHeader(saved.asciiHeader).name(), "0x10");
    // The edit touches the image section alone, so the other two must keep their stored bytes and
    // CRC-16 exactly, whatever a fresh compression would give.
    for (size_t i : {size_t{0}, size_t{2}}) {
        EXPECT_EQ(saved.sections[i]->data, original.sections[i]->data) << i;
        EXPECT_EQ(saved.sections[i]->crc16, original.sections[i]->crc16) << i;
    }
    const VbfBinarySection &imageSection = *saved.sections[Theme::kImageSectionIndex];
    const std::vector<uint8_t> blob = decompressed(imageSection);
    // The CRC must cover what it covered in the file that was read: the decompressed blob for one
    // parameter, the stored bytes for the other. A save that settled on one convention would fail
    // in one of the two runs.
    EXPECT_EQ(imageSection.crc16, crc16Ccitt(GetParam() == Crc16Basis::Decompressed ? blob : imageSection.data));
    ImageSection section;
    section.Parse(blob);
    EXPECT_EQ(section.header[0].x, 123u);

    std::vector<std::string> warnings;
    const Theme::OpenedTheme reopened =
        Theme::openTheme(out, {}, [&](const std::string &line) { warnings.push_back(line); });
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(reopened.pictures.picture(record.index)->getRgbaData(), newPixels);
    const Theme::OpenedTheme reference = Theme::openTheme(plain);
    // The remaining pictures are compared with the plain sample, which shows that rebuilding the
    // blob around the new picture left its neighbours intact.
    for (const auto &[index, other] : reference.pictures) {
        if (index != record.index) {
            EXPECT_EQ(reopened.pictures.picture(index)->getRgbaData(), reference.pictures.picture(index)->getRgbaData())
                << index;
        }
    }
}

// With nothing replaced, the saved file must equal the opened one byte for byte. Picture 0 is read
// after the save through the same records, which must still lead to valid data then.
TEST_P(CompressedTheme, UnchangedSaveWritesEveryStoredByte)
{
    Theme::OpenedTheme theme = Theme::openTheme(compressed);
    const std::filesystem::path out = dir / "same.vbf";
    Theme::packVBF(theme.vbf, theme.pictures, theme.header, out);
    EXPECT_EQ(readFile(out), readFile(compressed));
    EXPECT_EQ(theme.pictures.picture(0)->getRgbaData(), Theme::openTheme(plain).pictures.picture(0)->getRgbaData());
}

// Runs each test of the fixture once per convention. The lambda gives the runs readable names in
// place of numbers; GoogleTest requires such names to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(BothConventions, CompressedTheme,
                         ::testing::Values(Crc16Basis::Decompressed, Crc16Basis::Stored), [](const auto &info) {
                             return info.param == Crc16Basis::Decompressed ? "Decompressed" : "Stored";
                         });

// The members build on one another from top to bottom: the folder, the file in it, the opened
// container, and the section names counted from that. Reordering them would read a member before
// it is initialised.
class DataFormatProblems : public ::testing::Test {
protected:
    TempDir dir;
    const std::filesystem::path compressed = writeSample(dir, "lzss.vbf", sampleOptions(true));
    const VbfFile vbf = openQuietly(compressed);
    const std::vector<std::string> names = sectionNames(vbf);
};

TEST_F(DataFormatProblems, CompressedSectionWithAWrongCrcWarnsAlone)
{
    // XOR with a nonzero value changes the CRC whatever it was: 0x1234 would become 0x1335. The
    // stored data stays untouched, so the mismatch is the only thing to report.
    const auto file =
        rewritten(compressed, dir / "crc.vbf", [](VbfFile &edited) { edited.sections[2]->crc16 ^= 0x0101; });
    EXPECT_EQ(firmwareWarnings(file), std::vector<std::string>{"Warn. VBF " + names[2] + " CRC16 mismatch"});

    // The container's own verdicts, over the stored bytes, would have been wrong for every section.
    std::string containerWarnings;
    VbfFile raw;
    raw.OpenFile(file, [&](const std::string &line) { containerWarnings += line + "\n"; });
    EXPECT_EQ(std::count(containerWarnings.begin(), containerWarnings.end(), '\n'), 3) << containerWarnings;
}

TEST_F(DataFormatProblems, UnreadableFormatIsNamedAndNothingIsComputedOverIt)
{
    const auto file = rewritten(compressed, dir / "x21.vbf", [](VbfFile &edited) {
        // Both texts have the same length, so the frames keep their offsets and `names`, counted
        // from the unedited file, still fits the edited one.
        replaceInHeader(edited, "data_format_identifier = 0x10;", "data_format_identifier = 0x21;");
    });
    std::vector<std::string> expected;
    for (const std::string &name : names)
        expected.push_back("Warn. VBF " + name + " uses data format 0x21, which this version cannot read");
    EXPECT_EQ(firmwareWarnings(file), expected);

    // Opening the firmware reports each section and goes on, while opening a theme stops with an
    // error. The error names the second section, not the first.
    EXPECT_EQ(errorOf([&] { Theme::openTheme(file); }),
              names[1] + " uses data format 0x21, which this version cannot read");
    VbfFile opened = openQuietly(file);
    const Theme::DataFormat format = Theme::DataFormat::ofHeader(opened.asciiHeader);
    for (const Theme::SectionFacts &facts : Theme::readSectionFacts(opened, format)) {
        // An empty result says that the CRC was not judged, which differs from false, a CRC found
        // wrong.
        EXPECT_EQ(facts.crc16Ok, std::nullopt);
        EXPECT_EQ(facts.contentCrc16, std::nullopt);
        EXPECT_NE(facts.problem, "");
    }
    // The call must fail before it writes: a CRC computed over data it cannot decompress would
    // replace the good one.
    const uint16_t before = opened.sections[0]->crc16;
    EXPECT_EQ(errorOf([&] { Theme::applyContentCrcs(opened, format); }),
              names[0] + " uses data format 0x21, which this version cannot read");
    EXPECT_EQ(opened.sections[0]->crc16, before);
}

TEST_F(DataFormatProblems, BrokenStreamNamesItsSection)
{
    const auto file = rewritten(compressed, dir / "cut.vbf", [](VbfFile &edited) {
        // The first 100 bytes of a valid stream, so that decompression starts normally and then
        // runs out of input.
        std::vector<uint8_t> cut(edited.sections[1]->data.begin(), edited.sections[1]->data.begin() + 100);
        edited.ReplaceSectionRaw(1, cut);
    });
    // The offset is counted from the cut file itself, so the expected text follows whatever header
    // and lengths were saved.
    const std::string error = sectionNames(openQuietly(file))[1] + ": the LZSS stream runs past the end of its block";
    EXPECT_EQ(firmwareWarnings(file), std::vector<std::string>{"Warn. VBF " + error});
    EXPECT_EQ(errorOf([&] { Theme::openTheme(file); }), error);
}

}  // namespace
