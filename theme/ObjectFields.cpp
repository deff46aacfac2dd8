/*
 * Gives access to a record's fields by number through one table of member pointers, so that names,
 * limits, reads and writes all follow the same order.
 */
#include "ObjectFields.h"

#include <limits>

namespace Theme {

namespace {

using Record = ImageSection::HeaderRecord;

// In each row of the table one pointer is set and the other is null; the functions below test
// `wide` to tell which of the two applies.
struct Field {
    const char *name;
    uint32_t Record::*wide;  // the 32-bit fields
    uint8_t Record::*byte;   // the 8-bit fields
};

// The record's fields in their order.
const Field kFields[kObjectFieldCount] = {
    {"Width", &Record::width, nullptr},
    {"Height", &Record::height, nullptr},
    {"X", &Record::x, nullptr},
    {"Y", &Record::y, nullptr},
    {"Type", nullptr, &Record::type},
    {"Z-index", nullptr, &Record::zIndex},
    {"Intensity", nullptr, &Record::intensity},
    {"R", nullptr, &Record::r},
    {"G", nullptr, &Record::g},
    {"B", nullptr, &Record::b},
    {"Palette", nullptr, &Record::palette},
    {"Reserved", nullptr, &Record::reserved},
};

}  // namespace

// The number is used as an index without a check, here and in the functions below, so the -1 that
// objectFieldNumber gives for an unknown name must be caught before it is passed on.
const char *objectFieldName(int field) { return kFields[field].name; }

int objectFieldNumber(const std::string &name)
{
    for (int field = 0; field < kObjectFieldCount; ++field) {
        if (name == kFields[field].name) {
            return field;
        }
    }
    return -1;
}

uint32_t objectFieldMaximum(int field)
{
    return kFields[field].wide ? std::numeric_limits<uint32_t>::max() : std::numeric_limits<uint8_t>::max();
}

uint32_t objectFieldValue(const Record &record, int field)
{
    const Field &f = kFields[field];
    return f.wide ? record.*f.wide : record.*f.byte;
}

void setObjectField(Record &record, int field, uint32_t value)
{
    const Field &f = kFields[field];
    if (f.wide) {
        record.*f.wide = value;
    } else {
        // The cast keeps the low 8 bits: 256 would be stored as 0, so a caller has to compare with
        // objectFieldMaximum first.
        record.*f.byte = static_cast<uint8_t>(value);
    }
}

}  // namespace Theme
