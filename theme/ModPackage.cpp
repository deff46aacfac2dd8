#include "ModPackage.h"

#include "AtomicFileWriter.h"
#include "ImportFile.h"
#include "PngCodec.h"
#include "ZipReading.h"
#include "ZipWriter.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

namespace Theme {

namespace {

[[noreturn]] void refuse(const std::string &what) { throw std::runtime_error(what); }

uint64_t littleEndian(ByteView bytes, size_t at, int size)
{
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | bytes.data()[at + size_t(i)];
    }
    return value;
}

// The most members that an end record of the archive declares (a zip64 end record's count where the end record defers
// to one), read before libzip sees the archive: libzip builds its directory for the count it finds, whatever the
// content may hold, so that an archive of millions of tiny members would cost gigabytes and minutes before the
// directory could be weighed. Every end record in the last 64 KiB is looked at, as libzip may choose any of them.
uint64_t declaredMemberCount(ByteView bytes)
{
    constexpr size_t kEndSize = 22;
    constexpr size_t kLocatorSize = 20;
    constexpr size_t kEnd64Size = 56;
    constexpr size_t kMaxComment = 65535;
    if (bytes.size() < kEndSize) {
        return 0;
    }
    const size_t lowest = bytes.size() > kEndSize + kMaxComment ? bytes.size() - kEndSize - kMaxComment : 0;
    uint64_t most = 0;
    for (size_t at = bytes.size() - kEndSize + 1; at-- > lowest;) {
        if (littleEndian(bytes, at, 4) != 0x06054b50) {
            continue;
        }
        uint64_t count = littleEndian(bytes, at + 10, 2);
        if (at >= kLocatorSize && littleEndian(bytes, at - kLocatorSize, 4) == 0x07064b50) {
            const uint64_t end64 = littleEndian(bytes, at - kLocatorSize + 8, 8);
            if (bytes.size() >= kEnd64Size && end64 <= bytes.size() - kEnd64Size &&
                littleEndian(bytes, size_t(end64), 4) == 0x06064b50) {
                count = std::max(count, littleEndian(bytes, size_t(end64) + 32, 8));
            }
        }
        most = std::max(most, count);
    }
    return most;
}

std::string tooManyMembers(uint64_t count)
{
    return "the package has " + std::to_string(count) + " members; at most " + std::to_string(kMaxModMembers) +
           " are read";
}

// One member as the archive's directory states it.
struct MemberEntry {
    zip_uint64_t index = 0;
    uint64_t size = 0;
};

// The members of the archive by name, weighed before anything is inflated.
class PackageDirectory {
public:
    explicit PackageDirectory(zip_t *archive) : m_archive(archive)
    {
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        if (count < 0 || static_cast<uint64_t>(count) > kMaxModMembers) {
            refuse(tooManyMembers(static_cast<uint64_t>(count)));
        }
        uint64_t total = 0;
        for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
            const auto [name, size] = stat(index);
            // Folder entries, which archivers add, hold nothing; their names are checked like the others'.
            const bool folder = !name.empty() && name.back() == '/';
            if (!isPlainMemberName(folder ? name.substr(0, name.size() - 1) : name)) {
                refuse("member " + name + ": not a plain name inside the package");
            }
            if (folder) {
                continue;
            }
            if (!m_members.emplace(name, MemberEntry{index, size}).second) {
                refuse("member " + name + " is in the package twice");
            }
            // Both terms are at most the limit here, so the sum cannot wrap.
            if (size > kMaxModContentSize || total + size > kMaxModContentSize) {
                refuse("member " + name + " declares " + std::to_string(size) + " bytes; the members of a package " +
                       "may declare at most " + std::to_string(kMaxModContentSize) + " in all");
            }
            total += size;
        }
    }

    const std::map<std::string, MemberEntry> &members() const { return m_members; }

    // The bytes of member `name`, which the directory holds, inflated up to its declared size and no further.
    std::vector<uint8_t> read(const std::string &name) const
    {
        const MemberEntry &entry = m_members.at(name);
        ZipMemberReader reader(m_archive, entry.index, entry.size,
                               "member " + name + " can't be read (damaged, or not the size it declares)");
        std::vector<uint8_t> data;
        reader.readRest(data);
        return data;
    }

private:
    std::pair<std::string, uint64_t> stat(zip_uint64_t index) const
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_archive, index, ZIP_FL_ENC_RAW, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
            !(stat.valid & ZIP_STAT_SIZE)) {
            refuse("member " + std::to_string(index) + " of the package can't be read");
        }
        // libzip cuts a name at its first NUL byte; such a name is no plain name either.
        return {stat.name, stat.size};
    }

    zip_t *m_archive;
    std::map<std::string, MemberEntry> m_members;
};

ModManifest readManifest(const PackageDirectory &directory)
{
    const auto found = directory.members().find(kModManifestName);
    if (found == directory.members().end()) {
        refuse("the package has no " + std::string(kModManifestName));
    }
    if (found->second.size > kMaxModManifestSize) {
        refuse("member " + std::string(kModManifestName) + " declares " + std::to_string(found->second.size) +
               " bytes; at most " + std::to_string(kMaxModManifestSize) + " are read");
    }
    const std::vector<uint8_t> json = directory.read(kModManifestName);
    return parseManifest(std::string(json.begin(), json.end()));
}

// Every member is the manifest or a file it names, and every file it names is a member.
void matchMembers(const ModManifest &manifest, const PackageDirectory &directory)
{
    std::set<std::string> named{kModManifestName};
    for (const ModPicture &picture : manifest.pictures) {
        named.insert(picture.file);
    }
    for (const ModFont &font : manifest.fonts) {
        named.insert(font.file);
    }
    for (const auto &member : directory.members()) {
        if (named.count(member.first) == 0) {
            refuse("member " + member.first + " is not listed in " + kModManifestName);
        }
    }
    for (const std::string &file : named) {
        if (directory.members().count(file) == 0) {
            refuse(std::string(kModManifestName) + " names " + file + ", which the package does not hold");
        }
    }
}

// The PNG file of `picture` has the size the manifest gives; only its header is read.
void checkPictureFile(const ModPicture &picture, const std::vector<uint8_t> &png)
{
    uint32_t width = 0, height = 0;
    try {
        EIF::PngCodec::measure(png, picture.file, width, height);
    } catch (const std::runtime_error &e) {
        refuse("member " + picture.file + ": " + e.what());
    }
    if (width != picture.width || height != picture.height) {
        refuse("member " + picture.file + " is " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels; " + kModManifestName + " says " + std::to_string(picture.width) + " x " +
               std::to_string(picture.height));
    }
}

}  // namespace

std::vector<uint8_t> zipModPackage(const ModPackage &package, std::optional<std::time_t> mtime)
{
    const auto fileOf = [&package](const std::string &name) -> const std::vector<uint8_t> & {
        if (!isPlainMemberName(name) || name == kModManifestName) {
            throw std::runtime_error("Can't write the mod package: " + name + " is not a plain member name");
        }
        const auto found = package.files.find(name);
        if (found == package.files.end()) {
            throw std::runtime_error(name + " is missing from the package");
        }
        return found->second;
    };
    const std::string json = manifestJson(package.manifest);
    try {
        ZipWriter writer;
        writer.add(kModManifestName, ByteView(reinterpret_cast<const uint8_t *>(json.data()), json.size()), mtime);
        for (const ModPicture &picture : package.manifest.pictures) {
            writer.add(picture.file, fileOf(picture.file), mtime, false);  // PNG is compressed already
        }
        for (const ModFont &font : package.manifest.fonts) {
            writer.add(font.file, fileOf(font.file), mtime);
        }
        return writer.finish();
    } catch (const ZipWriter::Failure &failure) {
        throw std::runtime_error(std::string("Can't write the mod package: ") + failure.what());
    }
}

ModPackage readModPackage(ByteView bytes)
{
    if (const uint64_t declared = declaredMemberCount(bytes); declared > kMaxModMembers) {
        refuse(tooManyMembers(declared));
    }
    const ArchivePtr archive = openZipBuffer(bytes);
    if (!archive) {
        refuse("not a zip archive");
    }
    const PackageDirectory directory(archive.get());
    ModPackage package;
    package.manifest = readManifest(directory);
    matchMembers(package.manifest, directory);
    for (const ModPicture &picture : package.manifest.pictures) {
        std::vector<uint8_t> png = directory.read(picture.file);
        checkPictureFile(picture, png);
        package.files.emplace(picture.file, std::move(png));
    }
    for (const ModFont &font : package.manifest.fonts) {
        package.files.emplace(font.file, directory.read(font.file));
    }
    return package;
}

ModPackage loadModPackage(const std::filesystem::path &path)
{
    const std::string prefix = path.string() + ": ";
    std::vector<uint8_t> bytes;
    int openError = 0;
    switch (readImportFile(path, kMaxModPackageSize, bytes, &openError)) {
    case ImportFileStatus::Read: break;
    case ImportFileStatus::CannotOpen:
        throw std::runtime_error(prefix + "can't open the file: " + std::strerror(openError));
    case ImportFileStatus::NotRegular: throw std::runtime_error(prefix + "not a regular file");
    case ImportFileStatus::TooLarge:
        throw std::runtime_error(prefix + "larger than " + std::to_string(kMaxModPackageSize) +
                                 " bytes, more than a mod package holds");
    case ImportFileStatus::CannotRead: throw std::runtime_error(prefix + "can't read the file");
    }
    try {
        return readModPackage(bytes);
    } catch (const std::runtime_error &e) {
        throw std::runtime_error(prefix + e.what());
    }
}

void saveModPackage(const ModPackage &package, const std::filesystem::path &path, std::optional<std::time_t> mtime)
{
    const std::vector<uint8_t> bytes = zipModPackage(package, mtime);
    std::string reason;
    if (writeFileAtomically(path, bytes.data(), bytes.size(), &reason) != AtomicWriteResult::Written) {
        throw std::runtime_error("Can't write mod package " + path.string() + ": " + reason);
    }
}

}  // namespace Theme
