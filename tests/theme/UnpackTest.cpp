/*
 * Builds small VBF files and image sections in memory, unpacks them and checks what reaches the
 * picture map and the callbacks. Pictures start as EIF streams, are zipped into archives, become
 * image items and end in one section blob, which goes either into section 1 of a VbfFile for
 * unpackVBF or straight to unpackImageSection. The tests cover the order of the header and
 * progress calls, the records, the choice of error when decoding fails, and an unpack stopped by
 * its caller. Since decoding runs in parallel, they check only what holds whatever the thread
 * timing.
 */
#include "Crc16.h"
#include "EifConverter.h"
#include "PictureArchive.h"
#include "ThemeTestSupport.h"
#include "ThemeUnpack.h"

#include <gtest/gtest.h>

#include <set>

using namespace ThemeTest;

namespace {

struct Picture {
    std::string name;
    std::vector<uint8_t> eif;
};

// The order of `pictures` becomes the order of the items, and so the index under which the map
// holds each one. The stream is passed twice: zipped under the picture's name, and raw beside it.
std::vector<uint8_t> blobOf(const std::vector<Picture> &pictures)
{
    std::vector<ImageSection::Item> items;
    for (const Picture &p : pictures) {
        items.push_back(imageItem(zipOf(p.eif, p.name), p.eif));
    }
    return sectionBlob(items);
}

std::vector<uint8_t> palette(uint8_t seed)
{
    std::vector<uint8_t> block(768);
    for (size_t i = 0; i < block.size(); ++i) {
        // The cast wraps modulo 256: with seed 3, byte 85 is 255 and byte 86 (258) becomes 2. The
        // same seed gives the same block, which lets two pictures share a palette.
        block[i] = uint8_t(i * seed);
    }
    return block;
}

}  // namespace

TEST(Unpack, FillsOneRecordPerPictureAndHandsOutTheHeaderFirst)
{
    const std::vector<uint8_t> rgba = rgbaPattern(4, 3, 5);
    // Both needles use palette(3) and must end with the same palette CRC, while zero.eif has a
    // palette of zeros. Types 4, 7 and 14 all occur.
    const std::vector<Picture> pictures = {
        {"mono.eif", eifOf(4, 4, 3, rgba)},
        {"needles/needle_03.eif", eif16WithPalette(2, 2, palette(3))},
        {"colour.eif", eifOf(14, 4, 3, rgba)},
        {"zero.eif", eif16WithPalette(1, 1, std::vector<uint8_t>(768, 0))},
        {"needles/needle_04.eif", eif16WithPalette(2, 2, palette(3))},
    };
    VbfFile vbf;
    // Sections 0 and 2 are filler: the images have to be found by their position, section 1.
    fillVbf(vbf, {{1, 2, 3}, blobOf(pictures), {4}});

    // Header and progress calls go into one list, so that their order relative to each other is
    // checked too.
    std::vector<std::string> events;
    std::multiset<std::string> reportedNames;
    std::vector<ImageSection::HeaderRecord> header;
    Theme::PictureMap map;
    // Index 99 lies beyond the five pictures, so it would survive if unpacking merely overwrote
    // entries; the size check below would then see 6.
    map[99].name = "left over from an earlier file";
    Theme::unpackVBF(
        vbf, map,
        [&](const std::vector<ImageSection::HeaderRecord> &records) {
            header = records;
            events.push_back("header");
        },
        [&](const Theme::ProgressReport &report) {
            events.push_back(std::to_string(report.current) + "/" + std::to_string(report.total));
            reportedNames.emplace(report.name);
        });

    // `current` counts from 0, so the last of five reports is "4/5" and no "5/5" follows.
    EXPECT_EQ(events, (std::vector<std::string>{"header", "0/5", "1/5", "2/5", "3/5", "4/5"}));
    // Each report names the picture just decoded; the decode runs in parallel, so only the set is fixed.
    EXPECT_EQ(reportedNames, (std::multiset<std::string>{"mono.eif", "needles/needle_03.eif", "colour.eif", "zero.eif",
                                                         "needles/needle_04.eif"}));
    ASSERT_EQ(header.size(), 2u);
    EXPECT_EQ(header[1].width, 30u);
    ASSERT_EQ(map.size(), pictures.size());
    EXPECT_EQ(map.cache().count(), 0u);  // every picture was decoded to check it, and dropped
    // The palette CRC is expected over the bare palette block. Pictures of types 4 and 14 have no
    // palette and must report 0.
    const uint16_t group = crc16Ccitt(palette(3));
    const struct {
        uint8_t type;
        uint16_t width, height, paletteCrc;
    } expected[] = {{4, 4, 3, 0}, {7, 2, 2, group}, {14, 4, 3, 0}, {7, 1, 1, 0x5479}, {7, 2, 2, group}};
    for (int i = 0; i < 5; ++i) {
        const Theme::PictureRecord &record = map.at(i);
        SCOPED_TRACE(record.name);
        EXPECT_EQ(record.index, i);
        EXPECT_EQ(record.name, pictures[size_t(i)].name);
        EXPECT_EQ(record.type, expected[i].type);
        EXPECT_EQ(record.width, expected[i].width);
        EXPECT_EQ(record.height, expected[i].height);
        EXPECT_FALSE(record.replaced);
        EXPECT_FALSE(record.replacement);
        // The archive stays where the section holds it.
        const std::vector<uint8_t> &section = vbf.sections[1]->data;
        // A record's archive is a view into the section's bytes and not a copy, so the VbfFile has
        // to outlive the use of the map's archives.
        EXPECT_TRUE(record.archive.data() >= section.data() &&
                    record.archive.data() + record.archive.size() <= section.data() + section.size());
        // The cache was empty after the unpack, so this call has to decode the picture from its
        // archive.
        const auto picture = map.picture(i);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->getEifData(), pictures[size_t(i)].eif);
        // Four bytes per pixel: the 4 x 3 pictures give 48 bytes, the 1 x 1 picture 4.
        EXPECT_EQ(picture->getRgbaData().size(), size_t(record.width) * record.height * 4);
        EXPECT_EQ(record.paletteCrc, expected[i].paletteCrc);
    }
    // Type 14 gives back the pixels it was made from. The type 4 picture is left out here because
    // it keeps gray only.
    EXPECT_EQ(map.picture(2)->getRgbaData(), rgba);
}

TEST(Unpack, EmptyImageListGivesNoProgress)
{
    VbfFile vbf;
    // A section without images is still valid: its header must be handed out although no progress
    // report follows.
    fillVbf(vbf, {{}, sectionBlob({})});
    Theme::PictureMap map;
    int calls = 0;
    bool headerSeen = false;
    Theme::unpackVBF(
        vbf, map, [&](const auto &) { headerSeen = true; }, [&](const Theme::ProgressReport &) { ++calls; });
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(headerSeen);
    EXPECT_EQ(calls, 0);
}

TEST(Unpack, SectionErrors)
{
    VbfFile single;
    // The only section is a valid image section but sits at index 0, so it must not be taken for
    // the missing section 1.
    fillVbf(single, {blobOf({})});
    Theme::PictureMap map;
    // Checks that the map is emptied even when the unpack fails before it reaches a picture.
    map[0].name = "stale";
    bool headerSeen = false;
    const auto onHeader = [&](const auto &) { headerSeen = true; };
    try {
        Theme::unpackVBF(single, map, onHeader);
        ADD_FAILURE();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Can't get image section");
    }
    EXPECT_TRUE(map.empty());

    VbfFile garbage;
    // Section 1 exists this time, but its three bytes do not parse. `headerSeen` is shared with
    // the case above, so the last check covers both failures.
    fillVbf(garbage, {{}, {1, 2, 3}});
    EXPECT_ANY_THROW(Theme::unpackVBF(garbage, map, onHeader));
    EXPECT_FALSE(headerSeen);
}

// Decoding runs in parallel, yet the error is that of the first failing picture and every picture before it
// stays decoded.
TEST(Unpack, FirstFailingPictureDecidesTheError)
{
    const std::vector<uint8_t> good = eifOf(14, 3, 3, rgbaPattern(3, 3, 1));
    // Five bytes end before offset 7, where the type byte stands.
    const std::vector<uint8_t> shortStream = {'E', 'I', 'F', 0, 1};
    std::vector<uint8_t> shortPalette = eif16WithPalette(1, 1, palette(1));
    // The header still announces a palette picture, but the stream now breaks off inside the
    // palette block.
    shortPalette.resize(100);
    std::vector<uint8_t> unknownType = good;
    // Overwrites the type byte with 9, a type the codec does not know; the rest of the stream
    // stays intact.
    unknownType[7] = 9;

    const struct {
        const char *what;
        std::vector<uint8_t> archive;
        std::string message;
        std::string name;  // the member's, when the archive could be read that far
    } cases[] = {
        {"no archive", {'n', 'o', 'p', 'e'}, "Can't get image name form archive", ""},
        {"no type byte", zipOf(shortStream, "s.eif"), "EIF stream too short for its type byte (5 bytes)", "s.eif"},
        {"no palette block", zipOf(shortPalette, "dir/p.eif"), "EIF stream too short for its palette block (100 bytes)",
         "dir/p.eif"},
        {"codec rejects", zipOf(unknownType, "u.eif"), "Unsupported EIF type 9", "u.eif"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ImageSection::Item> items;
        for (int i = 0; i < 40; ++i) {
            items.push_back(imageItem(zipOf(good, "g" + std::to_string(i)), good));
        }
        // Two items are broken. Item 31 may fail first on another thread, yet the error must be
        // that of item 23. In the "no archive" case both would give the same message, so there the
        // index tells them apart.
        items[23].data = c.archive;
        items[31].data = {'l', 'a', 't', 'e', 'r'};
        Theme::PictureMap map;
        const std::vector<uint8_t> blob = sectionBlob(items);
        try {
            Theme::unpackImageSection(blob, map, {});
            ADD_FAILURE() << "no error";
        } catch (const Theme::PictureError &e) {
            EXPECT_EQ(e.what(), c.message);
            EXPECT_EQ(e.index, 23);
            EXPECT_EQ(e.name, c.name);
        }
        // Pictures 0 to 22 make 23 entries. Later good ones, such as 24, may already have been
        // decoded but must not show up in the map.
        ASSERT_EQ(map.size(), 23u);
        EXPECT_EQ(map.rbegin()->first, 22);
        EXPECT_EQ(map.at(22).name, "g22");
    }
}

TEST(Unpack, DecodedCallbackSeesEveryPicture)
{
    const std::vector<uint8_t> good = eifOf(4, 2, 2, rgbaPattern(2, 2, 1));
    // All 30 archives are identical, member name included, so only the record's index tells the
    // pictures apart.
    std::vector<ImageSection::Item> items(30, imageItem(zipOf(good, "g.eif"), good));
    std::vector<int> seen(30, 0);
    Theme::PictureMap map;
    const std::vector<uint8_t> blob = sectionBlob(items);
    // A 2 x 2 picture has 16 RGBA bytes and adds 1 to its slot. A missed picture leaves 0, a
    // repeated one gives 2 and a wrong size adds 100, so comparing with 1 catches all three.
    Theme::unpackImageSection(blob, map, {}, {},
                              [&](const Theme::PictureRecord &record, const EIF::EifImageBase &picture) {
                                  // distinct slots: no lock needed
                                  seen[size_t(record.index)] += picture.getRgbaData().size() == 16 ? 1 : 100;
                              });
    EXPECT_EQ(seen, std::vector<int>(30, 1));
}

// A caller may stop an unpack from its progress callback (e.g. a cancelled command); that must neither hang the
// parallel decode nor leave later pictures in the map.
TEST(Unpack, ProgressCallbackCanStopTheUnpack)
{
    const std::vector<uint8_t> good = eifOf(4, 2, 2, rgbaPattern(2, 2, 1));
    std::vector<ImageSection::Item> items(50, imageItem(zipOf(good, "g.eif"), good));
    Theme::PictureMap map;
    const std::vector<uint8_t> blob = sectionBlob(items);
    EXPECT_THROW(Theme::unpackImageSection(blob, map, {},
                                           [](const Theme::ProgressReport &report) {
                                               if (report.current == 10) {
                                                   throw std::runtime_error("cancelled");
                                               }
                                           }),
                 std::runtime_error);
    // The report with `current` 10 is the eleventh, so at most pictures 0 to 10 may be in the map.
    // The bound is an upper one: fewer entries are fine.
    EXPECT_LE(map.size(), 11u);
}
