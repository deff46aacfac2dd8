/*
 * Serves decoded pictures from a list in order of use, with a map from index to list node for
 * lookup. A miss decodes with the mutex released, then locks again to insert. The list, the map
 * and the byte total change together under that mutex, which insert, shrinkTo and erase expect
 * their caller to hold.
 */
#include "PictureCache.h"

#include "EifImage16bit.h"
#include "PictureDecode.h"

namespace Theme {

PictureCache::PictureCache(size_t capacity) : m_capacity(capacity) {}

std::shared_ptr<const EIF::EifImageBase> PictureCache::picture(int index, ByteView archive)
{
    uint64_t generation = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_entries.find(index);
        if (found != m_entries.end()) {
            // Splicing relinks the node without copying it, so the iterator stored in the map
            // stays valid.
            m_order.splice(m_order.begin(), m_order, found->second);
            return found->second->picture;
        }
        generation = m_generation;
    }
    std::shared_ptr<const EIF::EifImageBase> decoded;
    {
        PictureDecoder decoder(archive, index);
        const DecodeBudget::Share share = m_budget.take(decoder.cost());
        decoded = decoder.decode().picture;
    }
    const size_t bytes = bytesOf(*decoded);
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Any forget or clear during the decode, even of another index, changes the generation; the
    // caller still gets its picture.
    if (generation == m_generation && bytes <= m_capacity) {
        insert(index, decoded, bytes);
    }
    return decoded;
}

void PictureCache::insert(int index, std::shared_ptr<const EIF::EifImageBase> picture, size_t bytes)
{
    const auto found = m_entries.find(index);
    if (found != m_entries.end()) {
        erase(found->second);  // another thread decoded it meanwhile; the newer one stays
    }
    // Needs bytes <= m_capacity, or the unsigned subtraction wraps. With capacity 100 and a
    // picture of 30, the others shrink to at most 70.
    shrinkTo(m_capacity - bytes);
    m_order.push_front({index, std::move(picture), bytes});
    m_entries[index] = m_order.begin();
    m_size += bytes;
}

void PictureCache::shrinkTo(size_t bytes)
{
    while (m_size > bytes && !m_order.empty()) {
        erase(std::prev(m_order.end()));
    }
}

void PictureCache::erase(Order::iterator entry)
{
    // The list node goes last, because the two lines before still read from it.
    m_size -= entry->bytes;
    m_entries.erase(entry->index);
    m_order.erase(entry);
}

void PictureCache::forget(int index)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_generation;
    const auto found = m_entries.find(index);
    if (found != m_entries.end()) {
        erase(found->second);
    }
}

void PictureCache::clear()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_generation;
    // Empties the list, since bytesOf counts the object itself and so no entry has zero bytes.
    shrinkTo(0);
}

void PictureCache::setCapacity(size_t bytes)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_capacity = bytes;
    shrinkTo(bytes);
}

size_t PictureCache::capacity() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_capacity;
}

size_t PictureCache::size() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_size;
}

size_t PictureCache::count() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_order.size();
}

size_t PictureCache::bytesOf(const EIF::EifImageBase &picture)
{
    size_t bytes = sizeof picture + picture.getRgbaData().size();
    if (const auto *indexed = dynamic_cast<const EIF::EifImage16bit *>(&picture)) {
        // Swaps the base size already counted for the full derived size.
        bytes += sizeof(EIF::EifImage16bit) - sizeof picture + indexed->indexedPixels().size();
    }
    return bytes;
}

}  // namespace Theme
