/*
 * Makes theme files for tests, spoils them in chosen ways and reads them back through the theme
 * libraries. Each change goes through rewriteVbf, which opens the file, edits it in memory and
 * saves it to the same path; picture changes add a layer that unzips a picture's EIF stream,
 * alters it and packs it again. load then takes a snapshot of a file to compare with, and the
 * remaining helpers make or compare raw RGBA pixels. The code takes section 1 to be the image
 * section, so a theme needs at least two sections for load and the picture changes.
 */
#include "ThemeFixture.h"

#include "VbfImageSection.h"

#include <QProcess>

#include <cstring>
#include <functional>

#include "Crc16.h"
#include "EifConverter.h"
#include "PictureArchive.h"
#include "SampleTheme.h"
#include "ThemeUnpack.h"
#include "VbfFile.h"

namespace fixture {

std::filesystem::path toPath(const QString &path) { return std::filesystem::path(path.toStdU16String()); }

int runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Also false when the program could not be started, so -1 covers both that and the timeout.
    if (!process.waitForFinished(120000))
        return -1;
    return process.exitCode();
}

Theme::ThemeDiff compareFiles(const QString &a, const QString &b)
{
    VbfFile first, second;
    const auto quiet = [](const std::string &) {};
    first.OpenFile(toPath(a), quiet);
    second.OpenFile(toPath(b), quiet);
    return Theme::compareThemes(first, second);
}

QString writeSample(const QString &path, int pictures, uint32_t seed)
{
    Theme::SampleOptions options;
    options.pictures = pictures;
    options.fonts = 2;
    options.seed = seed;
    Theme::writeSampleTheme(toPath(path), options);
    return path;
}

ThemeContent load(const QString &path)
{
    ThemeContent content;
    VbfFile vbf;
    vbf.OpenFile(toPath(path));
    for (const auto &section : vbf.sections) {
        // sections and crc16Valid grow together, so the same index means the same section in both.
        content.sections.push_back(section->data);
        content.crc16Valid.push_back(crc16Ccitt(section->data) == section->crc16);
    }
    // The records refer to the content's own copy of the image section, which lives as long as they do.
    Theme::unpackImageSection(
        content.sections.at(1), content.pictures,
        [&](const std::vector<ImageSection::HeaderRecord> &records) { content.header = records; });
    // The unpacking above gives the pictures; this second parse fetches the archives as they are
    // stored, so a test can tell whether a picture's packed bytes changed.
    ImageSection section;
    section.Parse(content.sections.at(1));
    for (int i = 0; i < section.GetItemsCount(ImageSection::ZIP); ++i) {
        std::vector<uint8_t> archive;
        section.GetItemData(ImageSection::ZIP, uint32_t(i), archive);
        content.archives.push_back(std::move(archive));
    }
    return content;
}

namespace {

// If `edit` throws, the save is not reached and the file keeps its old content. The reader's
// warnings are dropped, so a theme that was already spoiled can be changed again quietly.
void rewriteVbf(const QString &path, const std::function<void(VbfFile &)> &edit)
{
    VbfFile vbf;
    vbf.OpenFile(toPath(path), [](const std::string &) {});
    edit(vbf);
    vbf.SaveToFile(toPath(path));
}

// Rewrites the theme at `path` with each picture of `members` stored anew: its EIF stream passed through `change`,
// under the given member name.
void rewriteMembers(const QString &path, const std::map<int, std::string> &members,
                    const std::function<void(std::vector<uint8_t> &)> &change)
{
    rewriteVbf(path, [&](VbfFile &vbf) {
        std::vector<uint8_t> blob;
        vbf.GetSectionRaw(1, blob);
        ImageSection section;
        section.Parse(blob);
        for (const auto &entry : members) {
            std::vector<uint8_t> archive;
            section.GetItemData(ImageSection::ZIP, uint32_t(entry.first), archive);
            std::vector<uint8_t> eif = Theme::unzipEIF(archive);
            change(eif);
            Theme::CompressAndReplaceEIF(section, entry.first, eif, entry.second);
        }
        // Written back once, after the last picture, so that one save of the theme carries all the
        // replacements.
        section.SaveToVector(blob);
        vbf.ReplaceSectionRaw(1, blob);
    });
}

}  // namespace

void renameMembers(const QString &path, const std::map<int, std::string> &names)
{
    // The change does nothing: the EIF bytes pass through as they are and only the member name
    // differs.
    rewriteMembers(path, names, [](std::vector<uint8_t> &) {});
}

void breakPicture(const QString &path, int index, const std::string &name)
{
    // The cut is made on the unzipped stream, which is then packed anew; cutting the stored
    // archive would break the archive itself.
    rewriteMembers(path, {{index, name}}, [](std::vector<uint8_t> &eif) { eif.resize(20); });
}

void keepOnlyFirstSection(const QString &path)
{
    rewriteVbf(path, [](VbfFile &vbf) { vbf.sections.resize(1); });
}

void spoilSectionChecksum(const QString &path, size_t index)
{
    // XOR with a value other than zero changes whatever was stored: 0x0000 becomes 0x1234. A
    // second call for the same section puts the old value back.
    rewriteVbf(path, [index](VbfFile &vbf) { vbf.sections.at(index)->crc16 ^= 0x1234; });
}

void spoilDescriptorWidth(const QString &path, int picture, uint32_t width)
{
    // Only the descriptor changes; the EIF in the archive keeps its own width, so the two
    // disagree.
    rewriteVbf(path, [picture, width](VbfFile &vbf) {
        ImageSection section = Theme::readImageSection(vbf);
        section.imageSections.at(size_t(picture)).width = width;
        Theme::replaceImageSection(vbf, section);
    });
}

std::vector<uint8_t> shuffledPixels(const Theme::PictureMap &pictures, int key)
{
    const Theme::PictureRecord &record = pictures.at(key);
    const std::shared_ptr<const EIF::EifImageBase> picture = pictures.picture(key);
    const std::vector<uint8_t> &source = picture->getRgbaData();
    const size_t width = record.width;
    const size_t height = record.height;
    std::vector<uint8_t> moved(source.size());
    // With 3x4 pixels, target (0, 0) takes row (0 + 2) % 4 = 2 and column 3 - 1 - 0 = 2. Each
    // source pixel is used once, also for odd heights, and moves with its alpha.
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
            std::memcpy(&moved[(y * width + x) * 4],
                        &source[(((y + height / 2) % height) * width + (width - 1 - x)) * 4], 4);
    return moved;
}

void writeBmp(const QString &path, uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba)
{
    // Type 14 exports 32-bit files with alpha, where type 4 would write 24 bits.
    auto picture = EIF::EifConverter::makeEif(14);
    picture->setRgbaData(width, height, rgba);
    picture->saveBmp(toPath(path));
}

std::vector<uint8_t> fewColourPixels(uint32_t width, uint32_t height, uint8_t shade)
{
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t *pixel = &rgba[(size_t(y) * width + x) * 4];
            // Blocks of 3 columns by 2 rows alternate. Two block kinds times four greens give at
            // most 8 colours: pixel (3, 0) has 1 + 0 = 1, so it is no stripe and gets 255 - shade,
            // 180, 200.
            const bool stripe = ((x / 3) + (y / 2)) % 2 == 0;
            pixel[0] = stripe ? shade : uint8_t(255 - shade);
            pixel[1] = uint8_t(x % 4 * 60);
            pixel[2] = stripe ? 20 : 200;
            pixel[3] = 255;
        }
    }
    return rgba;
}

int firstOfType(const ThemeContent &content, uint8_t type)
{
    for (const auto &entry : content.pictures)
        if (entry.second.type == type)
            return entry.first;
    return -1;
}

bool showsPixels(const QImage &shown, const std::vector<uint8_t> &rgba, int width, int height)
{
    // Must come first: the QImage below wraps the vector without copying it and would read past
    // the end of a shorter one.
    if (shown.size() != QSize(width, height) || rgba.size() != size_t(width) * size_t(height) * 4)
        return false;
    const QImage expected(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888);
    return shown.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
           expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool sameRecords(const std::vector<ImageSection::HeaderRecord> &a, const std::vector<ImageSection::HeaderRecord> &b)
{
    // Empty vectors skip memcmp, as their data() may be null.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(ImageSection::HeaderRecord)) == 0);
}

}  // namespace fixture
