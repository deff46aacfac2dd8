// Making and applying mods on themes: what a mod carries and what it leaves behind, what it refuses to carry, and
// what applying it to the stock theme, to the modded theme and to another version of the theme comes to.

#include "EifConverter.h"
#include "ModApply.h"
#include "ModCreate.h"
#include "PngCodec.h"
#include "SampleTheme.h"
#include "Sha256.h"
#include "TestFonts.h"
#include "ThemeDiff.h"
#include "ThemeOpen.h"
#include "ThemePack.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ThemeTest;

namespace {

using Theme::ModOutcome;

constexpr std::time_t kCreated = 1714564800;  // 2024-05-01T12:00:00Z

// The stock theme of these tests: ThemeParts with two more pictures and a part number.
ThemeParts stockParts()
{
    // ThemeParts supplies pictures 0 to 2 (mono.eif, needles/a.eif, colour.eif), two objects and
    // two fonts; the two pictures added here become 3 and 4. The tests refer to all of them by
    // these indexes.
    ThemeParts parts;
    parts.header = "header {\n    sw_part_number = \"PN-1 A\";\n    file_checksum = 0x00000000;\n    // Bytes:    0\n}";
    parts.image.imageSections.push_back(
        pictureItem("extra/one.eif", EIF::EIF_TYPE_SUPERCOLOR, 4, 4, rgbaPattern(4, 4, 21)));
    parts.image.imageSections.push_back(
        pictureItem("extra/two.eif", EIF::EIF_TYPE_SUPERCOLOR, 4, 4, rgbaPattern(4, 4, 22)));
    return parts;
}

// Puts a picture of `rgba` (same name, type and size) into image item `index`.
void repaint(ThemeParts &parts, size_t index, const std::string &name, uint32_t seed)
{
    // `item` refers to the very element that is replaced below. This works because the new item is
    // complete before the assignment overwrites the old one. The name is a parameter of its own,
    // so a caller can also rename a picture with this function.
    const ImageSection::Item &item = parts.image.imageSections.at(index);
    parts.image.imageSections[index] =
        pictureItem(name, item.type, item.width, item.height, rgbaPattern(item.width, item.height, seed));
}

// The modded theme: every picture repainted, two fields of object 2, one of object 1, font 1.
ThemeParts moddedParts()
{
    ThemeParts parts = stockParts();
    // The names must follow the order of the image items, since repaint() stores them by index. A
    // wrong order would rename pictures, which createMod() refuses.
    const char *names[] = {"mono.eif", "needles/a.eif", "colour.eif", "extra/one.eif", "extra/two.eif"};
    for (size_t i = 0; i < 5; ++i) {
        // The seeds 100 to 104 differ from those of the stock pictures, so all five pictures count
        // as changed.
        repaint(parts, i, names[i], 100 + uint32_t(i));
    }
    // In the stock theme these three fields hold 1, 4 and 0. Together with five pictures and one
    // font they make nine changes, the number the tests below count on.
    parts.image.header[0].x = 2;
    parts.image.header[1].r = 9;
    parts.image.header[1].reserved = 3;
    // The replacement has to be a real font, as createMod() refuses to carry one that a target
    // could not use.
    parts.image.ttfSections[1] = ThemeParts::font(testsupport::makeTestFont());
    return parts;
}

Theme::ModDetails details() { return {"Red", "Someone", "All red", kCreated}; }

// Builds both themes in memory and compares them. The stock theme comes first; swapping the
// arguments would make a mod that undoes the changes.
Theme::CreatedMod createFrom(const ThemeParts &stock, const ThemeParts &modded)
{
    VbfFile a, b;
    build(a, stock);
    build(b, modded);
    return Theme::createMod(a, b, details());
}

// The edit is applied on top of the modded theme, so a case that expects a refusal has nine valid
// changes beside the forbidden one. This shows that a mod is refused as a whole and not made from
// the parts that fit.
std::string createError(const std::function<void(ThemeParts &)> &edit)
{
    ThemeParts modded = moddedParts();
    edit(modded);
    return testsupport::errorOf<std::runtime_error>([&] { createFrom(stockParts(), modded); });
}

// Pictures are compared by their decoded pixels, because the same pixels may be encoded in
// different ways, for example with another palette.
std::vector<uint8_t> rgbaOf(const ImageSection::Item &item)
{
    return Theme::decodePicture(item.data, 0).picture->getRgbaData();
}

// A theme file as the tool opens it, and the plan of a mod against it.
struct Target {
    // The plan is kept together with the theme it was made for, since applying and saving need
    // both.
    Theme::OpenedTheme theme;
    Theme::ModPlan plan;
};

Target planAgainst(const Theme::ModPackage &package, const std::filesystem::path &file)
{
    // The theme has to be open before the plan can be made: planMod() compares the mod with the
    // theme's pictures, header and fonts.
    Target target{Theme::openTheme(file), {}};
    target.plan = Theme::planMod(package, target.theme.pictures, target.theme.header, target.theme.fonts);
    return target;
}

// Applies the target's plan the tool's way and saves the theme to `out`.
void applyAndSave(Target &target, const std::filesystem::path &out)
{
    // The plan changes the opened theme in memory, and packVBF() then writes those same pictures,
    // fonts and header. The order matters, as packing first would save the theme without the mod.
    // The fixed time keeps the output the same from run to run.
    Theme::applyModPlan(target.plan, target.theme.pictures, target.theme.header, target.theme.fonts);
    Theme::packVBF(target.theme.vbf, target.theme.pictures, target.theme.fonts, target.theme.header, out, {}, {},
                   kCreated);
}

// Returns the path it was given, so a theme can be saved and planned against in one expression.
std::filesystem::path save(const ThemeParts &parts, const std::filesystem::path &file)
{
    VbfFile vbf;
    build(vbf, parts);
    vbf.SaveToFile(file);
    return file;
}

// Puts the outcome in front of each result's text, so that one comparison covers the order, the
// outcome and the wording. An outcome that is neither Apply nor Note is shown as a conflict.
std::vector<std::string> resultLines(const Theme::ModPlan &plan)
{
    std::vector<std::string> lines;
    for (const auto &result : plan.results) {
        const char *outcome = result.outcome == ModOutcome::Apply  ? "apply"
                              : result.outcome == ModOutcome::Note ? "note"
                                                                   : "conflict";
        lines.push_back(std::string(outcome) + " " + result.text());
    }
    return lines;
}

TEST(ModWorkflow, CreateCarriesEveryChangeOfTheThemeAndNamesWhatStaysBehind)
{
    const ThemeParts stock = stockParts();
    ThemeParts modded = moddedParts();
    // The new part number is as long as the old one and on the same line, so the headers differ in
    // exactly one line, as the first note reports.
    modded.header.replace(modded.header.find("PN-1 A"), 6, "PN-1 B");
    // This section lies outside the image section. Like the header and unknownInt, it must be
    // reported in the notes but leave no trace in the manifest.
    modded.sections[0].second = {9, 9, 9};
    modded.image.unknownInt = 8;
    VbfFile a, b;
    build(a, stock);
    build(b, modded);
    const Theme::CreatedMod created = Theme::createMod(a, b, details());
    const Theme::ModManifest &manifest = created.package.manifest;

    EXPECT_EQ(manifest.name, "Red");
    EXPECT_EQ(manifest.author, "Someone");
    EXPECT_EQ(manifest.description, "All red");
    EXPECT_EQ(manifest.created, "2024-05-01T12:00:00Z");
    EXPECT_EQ(manifest.stockPartNumber, "PN-1 A");
    EXPECT_EQ(manifest.stockCrc32, a.headerCrc32);
    ASSERT_EQ(manifest.pictures.size(), 5u);
    // A picture's file is named after its theme name: "needles/a.eif" goes to
    // "pictures/needles/a.png", with the folder kept and the ending changed.
    const Theme::ModPicture &needle = manifest.pictures[1];
    EXPECT_EQ(needle.name, "needles/a.eif");
    EXPECT_EQ(needle.file, "pictures/needles/a.png");
    EXPECT_EQ(needle.type, 7);
    EXPECT_EQ(needle.width, kPartSide);
    EXPECT_EQ(needle.height, kPartSide - 1);
    // The digest is taken over the decoded RGBA pixels of the stock picture, not over its encoded
    // bytes. For a font, further down, it is taken over the file's bytes as they are.
    EXPECT_EQ(needle.stockSha256, Theme::sha256Hex(rgbaOf(stock.image.imageSections[1])));
    EXPECT_EQ(manifest.pictures[3].file, "pictures/extra/one.png");
    // PNG stores pixels without loss, so decoding each packaged file must give exactly the pixels
    // of the modded theme, including those of pictures that use a palette.
    for (size_t i = 0; i < 5; ++i) {
        const EIF::RgbaPicture png =
            EIF::PngCodec::decode(created.package.files.at(manifest.pictures[i].file), manifest.pictures[i].file);
        EXPECT_EQ(png.rgba, rgbaOf(modded.image.imageSections[i])) << manifest.pictures[i].name;
    }
    ASSERT_EQ(manifest.objects.size(), 3u);
    // Rows count from 0 in the manifest, while messages to the user count objects from 1: row 1
    // here is "object 2" in the result lines. `from` is the stock value and `to` the modded one.
    const std::vector<std::tuple<int, std::string, uint32_t, uint32_t>> objects = {
        {0, "X", 1, 2}, {1, "R", 4, 9}, {1, "Reserved", 0, 3}};
    for (size_t i = 0; i < objects.size(); ++i) {
        const Theme::ModObject &o = manifest.objects[i];
        EXPECT_EQ(std::make_tuple(o.row, o.field, o.from, o.to), objects[i]);
    }
    ASSERT_EQ(manifest.fonts.size(), 1u);
    EXPECT_EQ(manifest.fonts[0].index, 1);
    EXPECT_EQ(manifest.fonts[0].stockSha256, Theme::sha256Hex(stock.image.ttfSections[1].data));
    EXPECT_EQ(created.package.files.at(manifest.fonts[0].file), modded.image.ttfSections[1].data);
    // The notes tell the user what the mod leaves out. Differences of this kind do not stop a mod
    // from being made as long as something else can be carried.
    EXPECT_EQ(created.notes,
              (std::vector<std::string>{
                  "The headers differ in 1 line; the header is firmware, not theme, and no part of a mod",
                  "1 section other than the image section differs; such sections are firmware, not theme, and no "
                  "part of a mod",
                  "The image section's unknownInt differs (7 -> 8); it is no part of a mod"}));
}

TEST(ModWorkflow, CreateRefusesWhatAModCannotCarry)
{
    using Edit = std::function<void(ThemeParts &)>;
    // Appends a copy of the last picture, which raises the count from 5 to 6. The message is about
    // the count, not about the repeated name.
    const auto duplicate = [](ThemeParts &parts) {
        parts.image.imageSections.push_back(parts.image.imageSections.back());
    };
    const struct {
        const char *what;
        Edit edit;
        std::string message;
    } cases[] = {
        {"a picture added", duplicate,
         "The modded theme has 6 pictures, the stock theme 5: a mod cannot add or remove pictures"},
        {"a picture removed", [](ThemeParts &p) { p.image.imageSections.pop_back(); },
         "The modded theme has 4 pictures, the stock theme 5: a mod cannot add or remove pictures"},
        {"an object added", [](ThemeParts &p) { p.image.header.push_back(p.image.header[0]); },
         "The modded theme has 3 objects, the stock theme 2: a mod cannot add or remove objects"},
        {"a font removed", [](ThemeParts &p) { p.image.ttfSections.pop_back(); },
         "The modded theme has 1 font, the stock theme 2: a mod cannot add or remove fonts"},
        {"a font that is no font",
         [](ThemeParts &p) {
             // Four letters of plain text are no font. The check happens when the mod is made, so
             // its maker hears of the problem and not the person applying it.
             p.image.ttfSections[1] = ThemeParts::font({'t', 'e', 'x', 't'});
         },
         "Font 1 of the modded theme is no usable font (not a TrueType or OpenType font): a mod carries only fonts a "
         "target can use"},
        {"a picture renamed", [](ThemeParts &p) { repaint(p, 2, "colour2.eif", 102); },
         "Picture 2 (colour.eif): renamed to colour2.eif in the modded theme: a mod changes only the pixels of a "
         "picture"},
        {"a picture retyped",
         [](ThemeParts &p) {
             // Name and size stay as they were and only the type goes from 14 to 7, so no other
             // rule can explain the refusal.
             p.image.imageSections[2] = pictureItem("colour.eif", EIF::EIF_TYPE_MULTICOLOR, kPartSide, kPartSide - 1,
                                                    rgbaPattern(kPartSide, kPartSide - 1, 3));
         },
         "Picture 2 (colour.eif): type 14 in the stock theme, 7 in the modded theme: a mod changes only the pixels "
         "of a picture"},
        {"a picture resized",
         [](ThemeParts &p) {
             // The width grows from 6 to 7 while name and type stay, which leaves the size as the
             // only difference from the stock picture that a mod can't express.
             p.image.imageSections[0] = pictureItem("mono.eif", EIF::EIF_TYPE_MONOCHROME, 7, 5, rgbaPattern(7, 5, 3));
         },
         "Picture 0 (mono.eif): 6 x 5 in the stock theme, 7 x 5 in the modded theme: a mod changes only the pixels "
         "of a picture"},
        {"nothing a mod carries",
         [](ThemeParts &p) {
             // Replacing the modded parts with the stock ones takes back all nine changes. What is
             // left is a difference in another section, which a mod does not carry, so an empty
             // mod is refused.
             p = stockParts();
             p.sections[1].second = {7};
         },
         "The modded theme changes no picture, object or font of the stock theme: there is nothing to put in a "
         "mod"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(createError(c.edit), c.message);
    }

    // A picture a target could not tell from another of its name.
    ThemeParts twins = stockParts();
    // Picture 4 gets the name of picture 3 in both themes, so the name alone no longer says which
    // picture is meant. Pictures are looked up in a target by name, and only the repainted picture
    // 3 needs to go into the mod.
    twins.image.imageSections[4] = pictureItem("extra/one.eif", EIF::EIF_TYPE_SUPERCOLOR, 4, 4, rgbaPattern(4, 4, 2));
    ThemeParts twinsModded = twins;
    repaint(twinsModded, 3, "extra/one.eif", 5);
    EXPECT_EQ(testsupport::errorOf<std::runtime_error>([&] { createFrom(twins, twinsModded); }),
              "Picture 3 (extra/one.eif): the stock theme has another picture of this name, so a mod could not tell "
              "them apart");
    // The byte 0xFF does not occur in valid UTF-8, and the manifest is JSON, which has to be valid
    // UTF-8. The themes themselves are fine, so the refusal comes from the details alone.
    EXPECT_EQ(testsupport::errorOf<std::runtime_error>([&] {
                  VbfFile a, b;
                  build(a, stockParts());
                  build(b, moddedParts());
                  Theme::createMod(a, b, {"\xFF", "", "", kCreated});
              }),
              "The mod's name, author and description must be valid UTF-8");
}

// Applied to its stock theme, a mod gives the modded theme; applied again, it finds every change there already.
TEST(ModWorkflow, ApplyToTheStockGivesTheModdedTheme)
{
    TempDir dir;
    const auto stock = save(stockParts(), dir / "stock.vbf");
    const auto modded = save(moddedParts(), dir / "modded.vbf");
    const Theme::ModPackage package = createFrom(stockParts(), moddedParts()).package;

    Target target = planAgainst(package, stock);
    // Five pictures, three object fields and one font make nine results, all of which apply
    // because the target is the very theme the mod was made from.
    EXPECT_EQ(target.plan.count(ModOutcome::Apply), 9u);
    // Results follow the manifest: pictures at 0 to 4, objects at 5 to 7, the font at 8. Index 6
    // is therefore the second object change, row 1, shown as object 2.
    EXPECT_EQ(target.plan.results[6].text(), "object 2 R: 4 -> 9");
    applyAndSave(target, dir / "applied.vbf");
    const Theme::OpenedTheme applied = Theme::openTheme(dir / "applied.vbf");
    const Theme::OpenedTheme expected = Theme::openTheme(modded);
    // Both files are opened the same way and then compared as whole themes, so this also covers
    // what saving did to the parts the mod does not touch.
    EXPECT_TRUE(Theme::compareThemes(expected.vbf, applied.vbf).same());

    // The plan is made against the saved file and not against the theme still in memory, so it
    // judges what was really written.
    const Target again = planAgainst(package, dir / "applied.vbf");
    EXPECT_EQ(resultLines(again.plan), (std::vector<std::string>{
                                           "note picture mono.eif: already holds the mod's picture",
                                           "note picture needles/a.eif: already holds the mod's picture",
                                           "note picture colour.eif: already holds the mod's picture",
                                           "note picture extra/one.eif: already holds the mod's picture",
                                           "note picture extra/two.eif: already holds the mod's picture",
                                           "note object 1 X: already 2",
                                           "note object 2 R: already 9",
                                           "note object 2 Reserved: already 3",
                                           "note font 1: already holds the mod's font",
                                       }));
    // A change that is already there gives a note and no entry in the plan's lists, so applying
    // this plan would change nothing.
    EXPECT_TRUE(again.plan.pictures.empty() && again.plan.objects.empty() && again.plan.fonts.empty());
}

// Another software version: other code in its other sections, a picture of another size, one of another type, one
// changed from stock, one missing, one held twice, objects and fonts that moved on. What applies is applied, the rest
// is left exactly as the target holds it.
TEST(ModWorkflow, ApplyToAnotherVersionAppliesWhatFitsAndLeavesTheRest)
{
    TempDir dir;
    ThemeParts other = stockParts();
    // The other part number does not stop the mod. No result mentions it, and each change is
    // judged on its own.
    other.header = "header {\n    sw_part_number = \"PN-2 C\";\n    file_checksum = 0x00000000;\n    // Bytes:    0\n}";
    other.sections[0].second = {0xC0, 0xDE, 0x01, 0x02};
    // The size stays 6 x 5 and the type alone moves from 4 to 14, which is enough to keep the
    // mod's picture out.
    other.image.imageSections[0] =
        pictureItem("mono.eif", EIF::EIF_TYPE_SUPERCOLOR, kPartSide, kPartSide - 1, rgbaPattern(kPartSide, 5, 1));
    // Name, type and size still match and only the pixels differ from stock. This gives a note,
    // and the picture is replaced all the same, as the expected theme below shows.
    repaint(other, 1, "needles/a.eif", 77);
    other.image.imageSections[2] = pictureItem("colour.eif", EIF::EIF_TYPE_SUPERCOLOR, 8, 5, rgbaPattern(8, 5, 3));
    // The pixels are still those of the stock picture, made with seed 21, but the name has
    // changed. Since pictures are found by name and not by index or content, the mod's
    // extra/one.eif is missing from this target.
    repaint(other, 3, "extra/renamed.eif", 21);
    // Two pictures named extra/two.eif leave it open which one the mod means, so neither is
    // touched.
    other.image.imageSections.push_back(other.image.imageSections[4]);
    // X already holds the mod's value 2, which gives a note. R holds 5, neither the stock's 4 nor
    // the mod's 9, which gives a conflict. Reserved is left at the stock's 0 and so is the one
    // object change that applies.
    other.image.header[0].x = 2;
    other.image.header[1].r = 5;
    other.image.ttfSections.pop_back();
    const auto target = save(other, dir / "other.vbf");

    const Theme::ModPackage package = createFrom(stockParts(), moddedParts()).package;
    Target planned = planAgainst(package, target);
    // Pictures and object fields are treated differently when the target has moved on: a picture
    // with other pixels is still replaced and only noted, while a field with another value is left
    // alone as a conflict.
    EXPECT_EQ(resultLines(planned.plan), (std::vector<std::string>{
                                             "conflict picture mono.eif: type 4 in the mod, 14 in the target",
                                             "note picture needles/a.eif: differs from the stock this mod was made on",
                                             "conflict picture colour.eif: 6 x 5 in the mod, 8 x 5 in the target",
                                             "conflict picture extra/one.eif: not in the target",
                                             "conflict picture extra/two.eif: the target has 2 pictures of this name",
                                             "note object 1 X: already 2",
                                             "conflict object 2 R: the target holds 5, the mod was made on 4",
                                             "apply object 2 Reserved: 0 -> 3",
                                             "conflict font 1: not in the target, which has 1 font",
                                         }));

    applyAndSave(planned, dir / "out.vbf");
    // The expected theme is built from the target, not from the modded theme: only the needle
    // picture and one field are changed. Any further difference would mean that a conflict had
    // been written after all.
    ThemeParts expected = other;
    expected.image.imageSections[1] = moddedParts().image.imageSections[1];
    expected.image.header[1].reserved = 3;
    VbfFile expectedVbf;
    build(expectedVbf, expected);
    const Theme::OpenedTheme out = Theme::openTheme(dir / "out.vbf");
    const Theme::ThemeDiff diff = Theme::compareThemes(expectedVbf, out.vbf);
    // The parts are checked one by one, so a difference in the header would not fail here.
    EXPECT_TRUE(diff.pictures.same() && diff.objects.same() && diff.fonts.same() && diff.sections.empty());
    EXPECT_EQ(out.vbf.sections[0]->data, other.sections[0].second) << "the target's own code stays";
}

// On a sample theme with shared palettes: two members of a palette group repainted with more colours than one
// palette holds, so the modded save gave the whole group a new palette, in which the other members keep their
// colours. The mod carries just the two repainted pictures, and applying it to the stock theme gives the modded theme
// again.
TEST(ModWorkflow, PaletteGroupsComeOutAsInTheModdedTheme)
{
    TempDir dir;
    Theme::SampleOptions options;
    options.pictures = 24;
    options.fonts = 2;
    options.seed = 11;
    Theme::writeSampleTheme(dir / "stock.vbf", options);
    Theme::OpenedTheme modded = Theme::openTheme(dir / "stock.vbf");
    // Maps a palette's checksum to the indexes of the pictures that share it. Pictures with
    // checksum 0 are left out, as they belong to no group.
    std::map<uint16_t, std::vector<int>> groups;
    for (const auto &[index, record] : modded.pictures) {
        if (record.paletteCrc != 0) {
            groups[record.paletteCrc].push_back(index);
        }
    }
    // Takes the group with the most members, which has the best chance of the size the test needs.
    const auto group = std::max_element(groups.begin(), groups.end(),
                                        [](const auto &a, const auto &b) { return a.second.size() < b.second.size(); });
    // Two members are repainted, so at least a third is needed to show that an untouched member
    // keeps its colours under the new palette.
    ASSERT_GE(group->second.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        Theme::PictureRecord &record = modded.pictures.at(group->second[i]);
        // The new picture has the type and size of the old one, because createMod() refuses a
        // picture that changes either. The seeds 40 and 41 give the two members different pixels.
        auto picture = EIF::EifConverter::makeEif(record.type);
        picture->setRgbaData(record.width, record.height, rgbaPattern(record.width, record.height, 40 + i, 200));
        // The record takes over ownership of the new picture. The replacement and its flag are set
        // together, before the theme is packed.
        record.replacement = std::move(picture);
        record.replaced = true;
    }
    Theme::packVBF(modded.vbf, modded.pictures, modded.header, dir / "modded.vbf", {}, {}, kCreated);

    // Both themes are read from disk, so the mod is made from what the save really wrote, new
    // palette included, and not from the records edited above.
    VbfFile stockVbf, moddedVbf;
    stockVbf.OpenFile(dir / "stock.vbf");
    moddedVbf.OpenFile(dir / "modded.vbf");
    const Theme::ModPackage package = Theme::createMod(stockVbf, moddedVbf, details()).package;
    // The save moved the whole group to a new palette, but pictures are compared by their pixels.
    // The members that only got another palette therefore do not count as changed.
    EXPECT_EQ(package.manifest.pictures.size(), 2u) << "the group's other members keep their pixels";

    Target target = planAgainst(package, dir / "stock.vbf");
    // All carried pictures apply, with no note or conflict in place of one of them.
    EXPECT_EQ(target.plan.count(ModOutcome::Apply), package.manifest.pictures.size());
    applyAndSave(target, dir / "applied.vbf");
    const Theme::OpenedTheme applied = Theme::openTheme(dir / "applied.vbf");
    // The mod does not mention the palette, so saving the applied theme has to arrive at the same
    // group palette by itself for the two themes to be equal.
    EXPECT_TRUE(Theme::compareThemes(moddedVbf, applied.vbf).same());
}

// A font file that is no font is never written into a target: it conflicts, and the rest of the mod applies.
TEST(ModWorkflow, AFontFileThatIsNoFontConflicts)
{
    TempDir dir;
    // The package is made properly first and its font spoiled afterwards, because createMod()
    // would refuse to carry such a font.
    Theme::ModPackage package = createFrom(stockParts(), moddedParts()).package;
    package.files.at("fonts/1.ttf") = {'t', 'e', 'x', 't'};
    const Target target = planAgainst(package, save(stockParts(), dir / "stock.vbf"));
    // The font is the last entry of the results, so back() is its line.
    EXPECT_EQ(resultLines(target.plan).back(),
              "conflict font 1: the mod's font is unusable: not a TrueType or OpenType font");
    // The unusable font must not be in the plan at all, or applying the plan would write it. The
    // other eight of the nine changes are still there.
    EXPECT_TRUE(target.plan.fonts.empty());
    EXPECT_EQ(target.plan.count(ModOutcome::Apply), 8u);
}

// A broken picture is handled more strictly than a broken font: making the plan throws, so there
// is no plan from which the other changes could be applied.
TEST(ModWorkflow, APictureFileThatDoesNotDecodeFailsThePlan)
{
    TempDir dir;
    Theme::ModPackage package = createFrom(stockParts(), moddedParts()).package;
    std::vector<uint8_t> &png = package.files.at("pictures/colour.png");
    // A PNG ends with a 12-byte IEND chunk, so removing 20 bytes takes that chunk and the last 8
    // bytes of the one before it.
    png.resize(png.size() - 20);  // the header stays, the pixels are cut short
    // Searching with rfind() from position 0 finds the text only at the very start, so this tests
    // how the message begins. The decoder's own reason after it is left open.
    EXPECT_EQ(testsupport::errorOf<std::runtime_error>([&] {
                  planAgainst(package, save(stockParts(), dir / "stock.vbf"));
              }).rfind("member pictures/colour.png: Can't read PNG file pictures/colour.png: ", 0),
              0u);
}

}  // namespace
