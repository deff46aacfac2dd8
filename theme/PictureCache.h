#pragma once
// The decoded pictures of one theme that were needed lately, kept up to a number of bytes: a picture shown, exported
// or compared again is not decoded again, and memory stays bounded however large the theme is. The cache belongs to
// the records it serves (PictureMap); nothing is shared between themes.

#include "ByteView.h"
#include "DecodeBudget.h"
#include "EifImageBase.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace Theme {

class PictureCache {
public:
    static constexpr size_t kDefaultCapacity = size_t{128} << 20;

    explicit PictureCache(size_t capacity = kDefaultCapacity);
    PictureCache(const PictureCache &) = delete;
    PictureCache &operator=(const PictureCache &) = delete;

    // The decoded picture of picture `index`, whose archive is `archive`: the cached one, or decodePicture's, which
    // is then kept while the least recently used pictures are dropped until the kept ones fit the capacity. A
    // picture larger than the capacity is returned without being kept. A caller may keep the returned picture as
    // long as it likes; dropping it from the cache only drops the cache's share.
    // Safe to call from several threads at once: the decode runs outside the lock, so threads decode in parallel
    // (two threads asking for the same picture at once may both decode it), within the cache's DecodeBudget of the
    // default size: a decode waits while others hold too much of it. Throws decodePicture's PictureError.
    std::shared_ptr<const EIF::EifImageBase> picture(int index, ByteView archive);

    // Drops the picture of `index` (its archive changed), or every picture. A decode that was running meanwhile
    // keeps its result out of the cache.
    void forget(int index);
    void clear();

    // The most bytes the kept pictures may take; lowering it drops pictures at once.
    void setCapacity(size_t bytes);
    size_t capacity() const;
    // Bytes and number of the pictures kept now.
    size_t size() const;
    size_t count() const;

    // What a decoded picture takes: its RGBA pixels and what its type keeps beside them.
    static size_t bytesOf(const EIF::EifImageBase &picture);

private:
    struct Entry {
        int index;
        std::shared_ptr<const EIF::EifImageBase> picture;
        size_t bytes;
    };
    using Order = std::list<Entry>;  // most recently used first

    void insert(int index, std::shared_ptr<const EIF::EifImageBase> picture, size_t bytes);
    void shrinkTo(size_t bytes);
    void erase(Order::iterator entry);

    DecodeBudget m_budget;
    mutable std::mutex m_mutex;
    Order m_order;
    std::unordered_map<int, Order::iterator> m_entries;
    size_t m_capacity;
    size_t m_size = 0;
    uint64_t m_generation = 0;  // counts forget() and clear(), so a decode begun before either is not kept
};

}  // namespace Theme
