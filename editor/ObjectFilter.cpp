/*
 * Tests records against an optional type and a Z-index range; when minZ exceeds maxZ, no record is
 * admitted.
 */
#include "ObjectFilter.h"

namespace clusteredit {

bool ObjectFilter::admits(const ImageSection::HeaderRecord &record) const
{
    return (!type || record.type == *type) && record.zIndex >= minZ && record.zIndex <= maxZ;
}

bool ObjectFilter::operator==(const ObjectFilter &other) const
{
    return type == other.type && minZ == other.minZ && maxZ == other.maxZ;
}

}  // namespace clusteredit
