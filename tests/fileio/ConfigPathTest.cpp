// The rule for file names in folder configurations, on a folder with subfolders and links in and out.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "ConfigPath.h"
#include "TempDir.h"
#include "TestFiles.h"

namespace fs = std::filesystem;
using testsupport::errorOf;
using testsupport::TempDir;

namespace {

// dir/cfg holds a.bin, sub/b.bin and links to a.bin, to a file beside the folder and to the folder above it;
// dir/linked-cfg is a link to dir/cfg.
struct ConfigFolder {
    TempDir dir;
    fs::path folder = fs::canonical(dir.path()) / "cfg";

    ConfigFolder()
    {
        fs::create_directories(folder / "sub");
        testsupport::writeText(folder / "a.bin", "a");
        testsupport::writeText(folder / "sub" / "b.bin", "b");
        testsupport::writeText(dir / "outside.bin", "o");
        fs::create_symlink("a.bin", folder / "inside-link");
        fs::create_symlink("../outside.bin", folder / "outside-link");
        fs::create_symlink("..", folder / "up");
        fs::create_symlink("cfg", dir / "linked-cfg");
    }
};

std::string refusal(const std::string &shownName)
{
    return "file name '" + shownName + "' must be relative and stay inside the configuration's folder";
}

}  // namespace

TEST(ConfigPath, NamesResolveInsideTheFolderOrAreRefused)
{
    const ConfigFolder config;
    struct Case {
        const char *fault;
        std::string name;
        std::optional<fs::path> resolved;  // relative to the folder; nothing when refused
    };
    const Case cases[] = {
        {"plain name", "a.bin", fs::path("a.bin")},
        {"subfolder", "sub/b.bin", fs::path("sub/b.bin")},
        {"\"..\" that stays inside", "sub/../a.bin", fs::path("a.bin")},
        {"\"..\" out and back in", "../cfg/sub/b.bin", fs::path("sub/b.bin")},
        {"\".\"", "./a.bin", fs::path("a.bin")},
        {"file not there yet", "sub/new.bin", fs::path("sub/new.bin")},
        {"link to a file inside", "inside-link", fs::path("a.bin")},
        {"link out and back in", "up/cfg/a.bin", fs::path("a.bin")},
        {"\"..\" out of the folder", "../outside.bin", std::nullopt},
        {"\"..\" out from a subfolder", "sub/../../outside.bin", std::nullopt},
        {"just \"..\"", "..", std::nullopt},
        {"link to a file outside", "outside-link", std::nullopt},
        {"link to the folder above", "up/outside.bin", std::nullopt},
        {"absolute name elsewhere", "/etc/passwd", std::nullopt},
        {"absolute name inside", (config.folder / "a.bin").string(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        if (c.resolved) {
            EXPECT_EQ(resolveConfigPath(config.folder, c.name), config.folder / *c.resolved);
        } else {
            EXPECT_EQ(errorOf([&] { resolveConfigPath(config.folder, c.name); }), refusal(c.name));
        }
    }
    // A NUL cannot be part of a file name; the message shows it escaped, so that it does not end the text.
    EXPECT_EQ(errorOf([&] { resolveConfigPath(config.folder, std::string("a.bin\0x", 7)); }), refusal("a.bin\\0x"));
    EXPECT_THROW(resolveConfigPath(config.folder, "../outside.bin"), std::invalid_argument);
}

// A folder reached through a link, or given relative to the working directory, is the folder it resolves to.
TEST(ConfigPath, FolderIsTakenAsTheSystemResolvesIt)
{
    const ConfigFolder config;
    EXPECT_EQ(resolveConfigPath(config.dir / "linked-cfg", "a.bin"), config.folder / "a.bin");
    EXPECT_THROW(resolveConfigPath(config.dir / "linked-cfg", "../outside.bin"), std::invalid_argument);
    EXPECT_EQ(resolveConfigPath(config.folder / "sub" / "..", "a.bin"), config.folder / "a.bin");

    const fs::path here = fs::canonical(fs::current_path());
    EXPECT_EQ(resolveConfigPath("", "x.json"), here / "x.json");
    EXPECT_THROW(resolveConfigPath("", "../x.json"), std::invalid_argument);
}
