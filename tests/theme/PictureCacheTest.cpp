// The decoded pictures of a theme's records: the cache keeps the latest ones up to its capacity in bytes, never
// holds a replaced picture (its record owns it), and serves many threads at once.

#include "PictureCache.h"
#include "PictureMap.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace ThemeTest;

namespace {

constexpr uint32_t kSide = 16;

// Archives of type-14 pictures of kSide x kSide, picture i made from seed i.
struct Archives {
    explicit Archives(int count)
    {
        for (int i = 0; i < count; ++i) {
            bytes.push_back(zipOf(eifOf(14, kSide, kSide, rgbaPattern(kSide, kSide, uint32_t(i))), "p.eif"));
        }
    }
    std::vector<std::vector<uint8_t>> bytes;
};

// Records over `archives` (they refer to its bytes).
Theme::PictureMap recordsOf(const Archives &archives)
{
    Theme::PictureMap pictures;
    for (size_t i = 0; i < archives.bytes.size(); ++i) {
        Theme::PictureRecord record;
        record.index = int(i);
        record.type = 14;
        record.width = kSide;
        record.height = kSide;
        record.archive = ByteView(archives.bytes[i]);
        pictures.emplace(int(i), std::move(record));
    }
    return pictures;
}

size_t pictureBytes(const Archives &archives)
{
    Theme::PictureCache probe;
    return Theme::PictureCache::bytesOf(*probe.picture(0, ByteView(archives.bytes[0])));
}

}  // namespace

TEST(PictureCache, KeepsTheLatestPicturesWithinItsCapacity)
{
    const Archives archives(4);
    const size_t one = pictureBytes(archives);
    Theme::PictureCache cache(2 * one);
    const auto first = cache.picture(0, ByteView(archives.bytes[0]));
    cache.picture(1, ByteView(archives.bytes[1]));
    EXPECT_EQ(cache.picture(0, ByteView(archives.bytes[0])), first);  // kept, and now the latest
    cache.picture(2, ByteView(archives.bytes[2]));                    // drops 1, the least recently used
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.size(), 2 * one);
    EXPECT_EQ(cache.picture(0, ByteView(archives.bytes[0])), first);
    EXPECT_EQ(first->getRgbaData(), rgbaPattern(kSide, kSide, 0));

    cache.setCapacity(one);  // lowering it drops at once
    EXPECT_EQ(cache.count(), 1u);
    cache.setCapacity(one - 1);  // a picture above the capacity is returned, not kept
    EXPECT_EQ(cache.picture(3, ByteView(archives.bytes[3]))->getRgbaData(), rgbaPattern(kSide, kSide, 3));
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.size(), 0u);
}

TEST(PictureCache, ReplacedPicturesAreTheRecordsOwnAndNeverDropped)
{
    const Archives archives(6);
    Theme::PictureMap pictures = recordsOf(archives);
    pictures.cache().setCapacity(pictureBytes(archives));  // room for one decoded picture
    const auto replacement = decodedRecord(2, "n", kSide, kSide, 99).replacement;
    pictures.at(2).replacement = replacement;
    pictures.at(2).replaced = true;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 6; ++i) {
            const auto picture = pictures.picture(i);
            if (i == 2) {
                EXPECT_EQ(picture, replacement);
            } else {
                EXPECT_EQ(picture->getRgbaData(), rgbaPattern(kSide, kSide, uint32_t(i))) << i;
            }
        }
    }
    EXPECT_EQ(pictures.cache().count(), 1u);
    pictures.cache().clear();
    EXPECT_EQ(pictures.picture(2), replacement);
}

TEST(PictureCache, ManyThreadsGetTheirPictures)
{
    const Archives archives(24);
    const Theme::PictureMap pictures = recordsOf(archives);
    pictures.cache().setCapacity(5 * pictureBytes(archives));  // far below the theme: constant eviction
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int n = 0; n < 200; ++n) {
                const int index = (n * 7 + t * 5) % 24;
                if (pictures.picture(index)->getRgbaData() != rgbaPattern(kSide, kSide, uint32_t(index))) {
                    ++wrong;
                }
                if (n % 50 == 0) {
                    pictures.cache().forget(index);
                }
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_LE(pictures.cache().size(), pictures.cache().capacity());
}
