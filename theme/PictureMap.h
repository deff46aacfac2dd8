#pragma once
// The pictures of an open theme: one record per picture, keyed by picture index, and the cache of the decoded
// pictures that were needed lately. The records keep the pictures compressed (their archives in the theme's section
// 1, or in its decompressed blob, which the map then holds); picture() decodes one on demand, so memory grows with what
// is shown, exported or compared, not with the theme.

#include "EifImageBase.h"
#include "PictureCache.h"
#include "PictureRecord.h"

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace Theme {

class PictureMap {
public:
    using Records = std::map<int, PictureRecord>;
    using iterator = Records::iterator;
    using const_iterator = Records::const_iterator;
    using value_type = Records::value_type;

    // No records, and a cache of PictureCache::kDefaultCapacity bytes.
    PictureMap();
    PictureMap(PictureMap &&other);
    PictureMap &operator=(PictureMap &&other);
    PictureMap(const PictureMap &) = delete;
    PictureMap &operator=(const PictureMap &) = delete;
    ~PictureMap();

    // The decoded picture of picture `index`: its replacement when it has one, else its archive decoded through the
    // cache. Safe to call from several threads at once while nobody changes the records. The picture stays valid
    // as long as the caller keeps it, whatever the cache drops meanwhile.
    // Throws std::out_of_range when there is no such picture, std::runtime_error "Picture <index> is not decoded"
    // for a record with neither replacement nor archive, and decodePicture's PictureError.
    std::shared_ptr<const EIF::EifImageBase> picture(int index) const;

    // The cache of decoded pictures (its capacity can be set). Shared, so that a task decoding on the records'
    // behalf may keep it while the records go.
    PictureCache &cache() const { return *m_cache; }
    std::shared_ptr<PictureCache> sharedCache() const { return m_cache; }

    // The records, as a std::map of them.
    iterator begin() { return m_records.begin(); }
    iterator end() { return m_records.end(); }
    const_iterator begin() const { return m_records.begin(); }
    const_iterator end() const { return m_records.end(); }
    Records::const_reverse_iterator rbegin() const { return m_records.rbegin(); }
    Records::const_reverse_iterator rend() const { return m_records.rend(); }
    bool empty() const { return m_records.empty(); }
    size_t size() const { return m_records.size(); }
    size_t count(int index) const { return m_records.count(index); }
    iterator find(int index) { return m_records.find(index); }
    const_iterator find(int index) const { return m_records.find(index); }
    PictureRecord &at(int index) { return m_records.at(index); }
    const PictureRecord &at(int index) const { return m_records.at(index); }
    PictureRecord &operator[](int index) { return m_records[index]; }
    std::pair<iterator, bool> emplace(int index, PictureRecord &&record)
    {
        return m_records.emplace(index, std::move(record));
    }
    iterator emplace_hint(const_iterator hint, int index, PictureRecord &&record)
    {
        return m_records.emplace_hint(hint, index, std::move(record));
    }
    // Drops every record, every cached picture and the held section bytes; the capacity stays.
    void clear();

    // Keeps `bytes`, the image-section blob the records' archives lie in, for as long as the map holds them: a
    // blob decompressed from the file, which no VBF file holds. Null (the default) when the blob lies in place in
    // the file's section 1.
    void holdSectionBytes(std::shared_ptr<const std::vector<uint8_t>> bytes) { m_sectionBytes = std::move(bytes); }

private:
    Records m_records;
    std::shared_ptr<PictureCache> m_cache;
    std::shared_ptr<const std::vector<uint8_t>> m_sectionBytes;
};

}  // namespace Theme
