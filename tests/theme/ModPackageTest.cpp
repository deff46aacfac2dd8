// Mod packages as zip archives: what the writer writes reads back, and a package from outside is weighed before it
// is inflated, refused with the member named when it disagrees with its manifest, and never costs more memory than
// the content it may declare.

#include "ModPackage.h"
#include "HugePictures.h"
#include "LimitedChild.h"
#include "PngCodec.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace ThemeTest;

namespace {

using testsupport::ZeroMember;
using Theme::ModPackage;

// The manifest and the file map of smallPackage() both use these two names. They must agree, since
// a listed file that is not held and a held file that is not listed are both errors.
const std::string kPng = "pictures/colour.png";
const std::string kFont = "fonts/1.ttf";

// A package of one 6 x 5 picture, one object field and one font.
ModPackage smallPackage()
{
    ModPackage package;
    Theme::ModManifest &manifest = package.manifest;
    manifest.name = "small";
    manifest.created = "2024-05-01T12:00:00Z";
    // The 6 x 5 given here must match the PNG encoded below, because the reader compares the
    // declared size with the picture's own. The digests are arbitrary: they describe a stock
    // theme, which reading a package does not involve.
    manifest.pictures = {{"colour.eif", kPng, 14, 6, 5, std::string(64, 'a')}};
    manifest.objects = {{0, "X", 1, 2}};
    manifest.fonts = {{1, kFont, std::string(64, 'b')}};
    package.files[kPng] = EIF::PngCodec::encode(6, 5, rgbaPattern(6, 5, 9), "test");
    package.files[kFont] = {0, 1, 0, 0, 7};
    return package;
}

std::vector<uint8_t> jsonBytes(const Theme::ModManifest &manifest)
{
    return bytesFromText(Theme::manifestJson(manifest));
}

// The members of smallPackage(), for archives built by hand.
std::vector<ZeroMember> smallMembers()
{
    // The order is relied on by the tests, which edit members by index: 0 is the manifest, 1 the
    // picture, 2 the font. After its name, each member has its leading bytes, a number of zero
    // bytes that follow them, and a declared size, where std::nullopt leaves the true size
    // declared.
    const ModPackage package = smallPackage();
    return {{"mod.json", jsonBytes(package.manifest), 0, std::nullopt},
            {kPng, package.files.at(kPng), 0, std::nullopt},
            {kFont, package.files.at(kFont), 0, std::nullopt}};
}

// `zip` (without a comment) with its end record deferring to a zip64 end record that declares `members` members.
std::vector<uint8_t> withZip64Count(std::vector<uint8_t> zip, uint64_t members)
{
    // Appends the lowest `bytes` bytes of the value, least significant first, as zip stores
    // numbers: 0x06064b50 in 4 bytes becomes 50 4B 06 06.
    const auto put = [](std::vector<uint8_t> &out, uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    // The reverse of `put`: it starts at the highest byte and shifts down to the lowest, so the
    // bytes 34 12 read as 0x1234. It looks into `zip` itself and can reach the old end record only
    // until that is cut off.
    const auto at = [&zip](size_t offset, int bytes) {
        uint64_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | zip[offset + size_t(i)];
        return value;
    };
    // An end record without a comment is exactly 22 bytes long and closes the file. With a comment
    // this offset would point into the wrong place.
    const size_t end = zip.size() - 22;
    // Both values must be read before the resize below removes the record that holds them. They
    // stay valid afterwards, because the directory itself does not move.
    const uint64_t directorySize = at(end + 12, 4), directoryOffset = at(end + 16, 4);
    zip.resize(end);
    const uint64_t end64 = zip.size();
    // The zip64 end record starts here, directly behind the central directory.
    put(zip, 0x06064b50, 4);
    // The record's size field does not count the signature or itself: of 56 bytes in all, 56 - 4 -
    // 8 leaves 44.
    put(zip, 44, 8);
    // Format version 4.5, the one that brought zip64, is written twice: as the version that made
    // the archive and as the version needed to read it.
    put(zip, 45, 2);
    put(zip, 45, 2);
    // Eight zero bytes fill two 4-byte disk numbers at once.
    put(zip, 0, 8);
    // The member count is stored once for this disk and once for the whole archive. Both get the
    // same claim, whatever the directory really holds.
    put(zip, members, 8);
    put(zip, members, 8);
    put(zip, directorySize, 8);
    put(zip, directoryOffset, 8);
    // The locator follows. It gives the offset of the zip64 end record, which a reader coming from
    // the end of the file could not find otherwise, and a total of one disk.
    put(zip, 0x07064b50, 4);
    put(zip, 0, 4);
    put(zip, end64, 8);
    put(zip, 1, 4);
    put(zip, 0x06054b50, 4);
    put(zip, 0, 4);
    // In the classic end record, fields with all bits set mean that the real value is in the zip64
    // record. This applies to both counts, the directory's size and its offset; the final zero is
    // the comment's length.
    put(zip, 0xFFFF, 2);
    put(zip, 0xFFFF, 2);
    put(zip, 0xFFFFFFFF, 4);
    put(zip, 0xFFFFFFFF, 4);
    put(zip, 0, 2);
    return zip;
}

// Returns the message of a refused package. The cases below that expect an empty string are
// packages that must read without an error.
std::string readError(const std::vector<uint8_t> &bytes)
{
    return testsupport::errorOf<std::runtime_error>([&] { Theme::readModPackage(bytes); });
}

// A local zip header has 30 fixed bytes followed by the member's name, so bytes 30 to 37 of the
// archive hold the first member's name. That is how the test sees the manifest come first without
// unpacking anything.
TEST(ModPackage, WhatIsWrittenReadsBack)
{
    const ModPackage package = smallPackage();
    const std::vector<uint8_t> bytes = Theme::zipModPackage(package, std::time_t(1714564800));
    const ModPackage read = Theme::readModPackage(bytes);
    EXPECT_EQ(Theme::manifestJson(read.manifest), Theme::manifestJson(package.manifest));
    EXPECT_EQ(read.files, package.files);
    // The manifest comes first, so that a reader of the archive's start sees what the package is.
    EXPECT_EQ(std::string(bytes.begin() + 30, bytes.begin() + 38), "mod.json");
    EXPECT_EQ(Theme::zipModPackage(package, std::time_t(1714564800)), bytes) << "a fixed time gives the same bytes";
    // The manifest still lists the font after its bytes are gone. The writer has to notice this
    // itself and must not leave it to whoever reads the archive.
    EXPECT_EQ(testsupport::errorOf<std::runtime_error>([&] {
                  ModPackage incomplete = package;
                  incomplete.files.erase(kFont);
                  Theme::zipModPackage(incomplete, std::nullopt);
              }),
              "fonts/1.ttf is missing from the package");
    // The writer applies the same kind of name rule as the reader. The name "mod.json" is refused
    // as well, because a picture stored there would collide with the manifest.
    for (const std::string name : {"../escape.png", "mod.json", "pictures/../../x.png"}) {
        ModPackage unsafe = package;
        unsafe.manifest.pictures[0].file = name;
        // The bytes are stored under the bad name too; otherwise the package would also lack a
        // listed file, and the error could be about that.
        unsafe.files[name] = package.files.at(kPng);
        EXPECT_EQ(testsupport::errorOf<std::runtime_error>([&] { Theme::zipModPackage(unsafe, std::nullopt); }),
                  "Can't write the mod package: " + name + " is not a plain member name");
    }
}

TEST(ModPackage, RefusesAPackageThatDisagreesWithItsManifest)
{
    // Edits a fresh member list and zips it directly, not through zipModPackage(), which refuses
    // to write several of these packages. The edit runs at once, while the table of cases is being
    // built.
    const auto with = [](std::function<void(std::vector<ZeroMember> &)> edit) {
        std::vector<ZeroMember> members = smallMembers();
        edit(members);
        return testsupport::zipOfZeroMembers(members);
    };
    // This is a valid PNG, so the case fails on its width of 7 against the manifest's 6 and not on
    // decoding.
    const std::vector<uint8_t> widerPng = EIF::PngCodec::encode(7, 5, rgbaPattern(7, 5, 9), "test");
    Theme::ModManifest noName = smallPackage().manifest;
    // The manifest case below appends kMaxModManifestSize zero bytes to the JSON, so the size it
    // declares is the limit plus this length, and the message has to show that sum.
    const uint64_t jsonSize = jsonBytes(noName).size();
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
        std::string message;  // empty: the package reads
    } cases[] = {
        {"no zip archive", bytesFromText("PK but no archive"), "not a zip archive"},
        {"nothing", {}, "not a zip archive"},
        {"folder entries", with([](auto &m) {
             // Archivers often store folders as empty members with a trailing slash. They are
             // accepted though the manifest does not list them and isPlainMemberName() refuses
             // such a name; "../" further down shows that a folder's path is still checked.
             m.push_back({"pictures/", {}, 0, std::nullopt});
         }),
         ""},
        {"no manifest", with([](auto &m) { m.erase(m.begin()); }), "the package has no mod.json"},
        {"more members than a package holds, by its zip64 end record",
         withZip64Count(Theme::zipModPackage(smallPackage(), std::nullopt), 100000),
         "the package has 100000 members; at most 65536 are read"},
        {"a zip64 end record that agrees", withZip64Count(Theme::zipModPackage(smallPackage(), std::nullopt), 3), ""},
        {"a member outside the folder", with([](auto &m) {
             // The bad member is placed before the manifest, so the name has to be checked without
             // the manifest having been met first.
             m.insert(m.begin(), {"../escape.png", {1}, 0, std::nullopt});
         }),
         "member ../escape.png: not a plain name inside the package"},
        {"an absolute member", with([](auto &m) {
             m.push_back({"/tmp/x", {1}, 0, std::nullopt});
         }),
         "member /tmp/x: not a plain name inside the package"},
        {"a folder entry outside", with([](auto &m) {
             m.push_back({"../", {}, 0, std::nullopt});
         }),
         "member ../: not a plain name inside the package"},
        {"a member the manifest does not list", with([](auto &m) {
             m.push_back({"readme.txt", bytesFromText("hi"), 0, std::nullopt});
         }),
         "member readme.txt is not listed in mod.json"},
        {"a listed file missing", with([](auto &m) { m.pop_back(); }),
         "mod.json names fonts/1.ttf, which the package does not hold"},
        {"a member twice", with([](auto &m) { m.push_back(m[2]); }), "member fonts/1.ttf is in the package twice"},
        {"a picture of another size", with([&](auto &m) { m[1].prefix = widerPng; }),
         "member pictures/colour.png is 7 x 5 pixels; mod.json says 6 x 5"},
        {"a picture that is no PNG", with([](auto &m) { m[1].prefix = bytesFromText("GIF89a"); }),
         "member pictures/colour.png: File pictures/colour.png is not a PNG file"},
        {"a member longer than it declares", with([](auto &m) {
             // The member declares the PNG's length alone but goes on with 1000 zero bytes. Its
             // declared size looks right, and the mismatch shows only when it is inflated.
             m[1].declaredSize = m[1].prefix.size();
             m[1].zeros = 1000;
         }),
         "member pictures/colour.png can't be read (damaged, or not the size it declares)"},
        {"a member shorter than it declares", with([](auto &m) { m[2].declaredSize = m[2].prefix.size() + 10; }),
         "member fonts/1.ttf can't be read (damaged, or not the size it declares)"},
        {"a manifest above its limit", with([](auto &m) { m[0].zeros = Theme::kMaxModManifestSize; }),
         "member mod.json declares " + std::to_string(Theme::kMaxModManifestSize + jsonSize) +
             " bytes; at most 16777216 are read"},
        {"a broken manifest", with([&](auto &m) {
             // Renaming a key keeps the JSON valid, so the failure is a missing name and not a
             // syntax error. Only the first occurrence is replaced, which leaves the names of the
             // pictures alone.
             noName.name = "x";
             std::string json = Theme::manifestJson(noName);
             json.replace(json.find("\"name\""), 6, "\"nom\"");
             m[0].prefix = bytesFromText(json);
         }),
         "mod.json: name is missing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readError(c.bytes), c.message);
    }
}

// Resource test: three packages of a gigabyte each, a deflated megabyte in the file, are refused within a few
// megabytes: a member named out of the folder (refused by its name, whatever it holds), a listed picture that says
// what it holds (refused by the total a package may declare) and one that holds more than it says (read no further
// than it says).
TEST(ModPackage, GigabyteMembersAreRefusedWithinASmallAddressSpace)
{
    constexpr uint64_t kGigabyte = uint64_t{1} << 30;
    std::vector<ZeroMember> escaping = smallMembers();
    // Its total is over the limit as well, but the expected message is about the name, so names
    // have to be checked before sizes.
    escaping.insert(escaping.begin(), {"../escape.png", {}, kGigabyte, std::nullopt});
    std::vector<ZeroMember> honest = smallMembers();
    // With no declared size set, the member states its true one: a gigabyte plus the PNG, well
    // above the 536870912 bytes allowed in all.
    honest[1].zeros = kGigabyte;
    std::vector<ZeroMember> lying = smallMembers();
    // The declared sizes add up to very little here, so the check on the total passes. Only a
    // reader that stops inflating at the declared size stays within the memory limit.
    lying[1].declaredSize = lying[1].prefix.size();
    lying[1].zeros = kGigabyte;
    const std::vector<std::vector<uint8_t>> packages = {testsupport::zipOfZeroMembers(escaping),
                                                        testsupport::zipOfZeroMembers(honest),
                                                        testsupport::zipOfZeroMembers(lying)};
    // Long runs of zeros deflate to about a thousandth of their size. This check makes sure that
    // the archives are small themselves, so the refusals can't be owed to the size of the file.
    for (const auto &package : packages) {
        EXPECT_LT(package.size(), 8u << 20);
    }
    // The archives are built before the child starts, so its 64 MiB of growth have to cover
    // reading alone. Inflating a whole gigabyte could not fit. The errors come back as one string
    // with a line for each package, in the order of the list.
    const std::string outcome =
        testsupport::runInLimitedChild(testsupport::ChildLimits::addressSpaceGrowthOf(64u << 20), [&] {
            std::string errors;
            for (const auto &package : packages) {
                errors += readError(package) + "\n";
            }
            return errors;
        });
    EXPECT_EQ(outcome, "member ../escape.png: not a plain name inside the package\n"
                       "member pictures/colour.png declares " +
                           std::to_string(kGigabyte + honest[1].prefix.size()) +
                           " bytes; the members of a package may declare at most 536870912 in all\n"
                           "member pictures/colour.png can't be read (damaged, or not the size it declares)\n");
}

TEST(ModPackage, FilesAreSavedWholeAndReadOnlyWhenTheyMayBePackages)
{
    TempDir dir;
    const ModPackage package = smallPackage();
    Theme::saveModPackage(package, dir / "mod.zip", std::time_t(1714564800));
    // The bytes can be compared because both calls get the same time, which makes the archive
    // reproducible.
    EXPECT_EQ(readFile(dir / "mod.zip"), Theme::zipModPackage(package, std::time_t(1714564800)));
    EXPECT_EQ(Theme::loadModPackage(dir / "mod.zip").files, package.files);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"mod.zip"}) << "no temporary file stays behind";

    // A file larger than any package is refused by its size, before a byte of it is read.
    const auto large = dir / "large.zip";
    writeFile(large, {});
    // Extending an empty file with truncate() gives it one byte more than the limit without
    // writing any content.
    ASSERT_EQ(truncate(large.c_str(), static_cast<off_t>(Theme::kMaxModPackageSize + 1)), 0);
    // Building the table also creates text.zip, since writeFile() returns the path it wrote. The
    // messages begin with the path, and system errors keep the system's wording.
    const struct {
        std::filesystem::path file;
        std::string message;
    } cases[] = {
        {dir / "missing.zip", (dir / "missing.zip").string() + ": can't open the file: No such file or directory"},
        {dir.path(), dir.path().string() + ": can't open the file: Is a directory"},
        {large, large.string() + ": larger than 603979776 bytes, more than a mod package holds"},
        {writeFile(dir / "text.zip", bytesFromText("text")), (dir / "text.zip").string() + ": not a zip archive"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(testsupport::errorOf<std::runtime_error>([&] { Theme::loadModPackage(c.file); }), c.message);
    }
    // The folder "no" does not exist. Saving does not create it but fails, naming the target file
    // the caller asked for.
    EXPECT_EQ(testsupport::errorOf<std::runtime_error>(
                  [&] { Theme::saveModPackage(package, dir / "no" / "mod.zip", std::nullopt); }),
              "Can't write mod package " + (dir / "no" / "mod.zip").string() + ": No such file or directory");
}

}  // namespace
