/*
 * Keeps records and decoded pictures in step: whatever removes or moves the records also empties
 * or hands over the cache, so no picture decoded for old records lingers beside new ones.
 */
#include "PictureMap.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace Theme {

PictureMap::PictureMap() : m_cache(std::make_shared<PictureCache>()) {}

// A moved-from map is empty with a cache of its own, never without one.
PictureMap::PictureMap(PictureMap &&other)
    : m_records(std::move(other.m_records)), m_cache(other.m_cache), m_sectionBytes(std::move(other.m_sectionBytes))
{
    // The standard leaves a moved-from std::map valid but not necessarily empty.
    other.m_records.clear();
    other.m_cache = std::make_shared<PictureCache>(m_cache->capacity());
}

PictureMap &PictureMap::operator=(PictureMap &&other)
{
    if (this != &other) {
        m_records = std::move(other.m_records);
        other.m_records.clear();
        m_sectionBytes = std::move(other.m_sectionBytes);
        other.m_sectionBytes.reset();
        // The decoded pictures come along with their records; `other` gets this map's old cache,
        // which is emptied because its records are gone.
        std::swap(m_cache, other.m_cache);
        other.m_cache->clear();
    }
    return *this;
}

PictureMap::~PictureMap() = default;

std::shared_ptr<const EIF::EifImageBase> PictureMap::picture(int index) const
{
    const PictureRecord &record = m_records.at(index);
    if (record.replacement) {
        return record.replacement;
    }
    if (record.archive.empty()) {
        throw std::runtime_error("Picture " + std::to_string(index) + " is not decoded");
    }
    return m_cache->picture(index, record.archive);
}

void PictureMap::clear()
{
    m_records.clear();
    m_cache->clear();
    m_sectionBytes.reset();
}

}  // namespace Theme
