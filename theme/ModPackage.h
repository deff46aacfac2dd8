#pragma once
// Mod packages: a zip archive holding mod.json (ModManifest.h) and the files it names, the new pictures as PNG files
// and the new fonts. A package comes from outside: it is read in memory, never unpacked to disk, every member's size
// is weighed from the archive's directory before it is inflated, and no member name is ever used as a path.

#include "ByteView.h"
#include "ModManifest.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Theme {

// Largest mod.json read (inflated).
constexpr uint64_t kMaxModManifestSize = 16ull * 1024 * 1024;
// Largest total of the inflated members a package may declare, mod.json included.
constexpr uint64_t kMaxModContentSize = 512ull * 1024 * 1024;
// Largest package file read; stored members and the archive's own records come on top of the content.
constexpr uint64_t kMaxModPackageSize = kMaxModContentSize + 64ull * 1024 * 1024;
// Most members a package may hold.
constexpr uint64_t kMaxModMembers = 65536;

struct ModPackage {
    ModManifest manifest;
    // Every file the manifest names (pictures and fonts), by its member name.
    std::map<std::string, std::vector<uint8_t>> files;
};

// The package as a zip archive: mod.json first (deflated), then the files in the order the manifest lists them
// (PNG files stored, fonts deflated), every member stamped with `mtime` (the current time when not given), so that a
// fixed time gives the same bytes. Throws std::runtime_error "<file> is missing from the package" for a file the
// manifest names that `package.files` does not hold, "Can't write the mod package: <file> is not a plain member name"
// for a file name that isPlainMemberName refuses (or "mod.json"), so that no package of ours can write outside the
// folder of someone who unpacks it, and "Can't write the mod package: <step>" when libzip fails.
std::vector<uint8_t> zipModPackage(const ModPackage &package, std::optional<std::time_t> mtime);

// Reads the package `bytes` in memory. Before anything is inflated it checks the archive's directory: at most
// kMaxModMembers members (as the archive's end records declare them, read before libzip builds its directory), each
// name a plain member name (isPlainMemberName: a member called "../x.png" is refused, whatever it holds) and held once,
// mod.json present and at most kMaxModManifestSize bytes, all members together at most kMaxModContentSize bytes as
// declared. Then it inflates mod.json (parseManifest), checks that every other member is a file the manifest names
// (folder entries aside) and that every file named is there, and inflates those, no member beyond its declared size; a
// picture's PNG header must give the manifest's width and height. Throws std::runtime_error naming the member: "not a
// zip archive", "member <name>: not a plain name inside the package", "member <name> is in the package twice", "the
// package has <n> members; at most <m> are read", "member <name> declares <n> bytes; the members of a package may
// declare at most <m> in all", "the package has no mod.json", "member mod.json declares <n> bytes; at most <m> are
// read", "member <name> is not listed in mod.json", "mod.json names <file>, which the package does not hold", "member
// <name> can't be read (damaged, or not the size it declares)", "member <name> is <w> x <h> pixels; mod.json says <w> x
// <h>", "member <name>: <the PNG reader's message>", and parseManifest's errors.
ModPackage readModPackage(ByteView bytes);

// Reads the package file `path` (a regular file of at most kMaxModPackageSize bytes) with readModPackage. Throws
// std::runtime_error "<path>: <what>" for a file that cannot be read or is too large, and for every error of
// readModPackage.
ModPackage loadModPackage(const std::filesystem::path &path);

// Writes zipModPackage(package, mtime) to `path` atomically (a temporary file renamed over it). Throws zipModPackage's
// errors and std::runtime_error "Can't write mod package <path>: <the system's reason>" (`path` is then as it was).
void saveModPackage(const ModPackage &package, const std::filesystem::path &path, std::optional<std::time_t> mtime);

}  // namespace Theme
