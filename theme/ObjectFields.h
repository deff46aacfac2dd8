#pragma once
// The fields of an object record under the names of the CSV columns, plus "Reserved" for the record's last byte,
// which no column shows but the cluster receives: what comparisons report and mods change.

#include "ImageSection.h"

#include <cstdint>
#include <string>

namespace Theme {

// Fields are numbered in the record's order: 0 "Width" to 10 "Palette" (the CSV columns), 11 "Reserved".
constexpr int kObjectFieldCount = 12;

// The name of field `field` (0 to kObjectFieldCount - 1).
const char *objectFieldName(int field);

// The number of the field called `name` (exact spelling), or -1.
int objectFieldNumber(const std::string &name);

// The largest value field `field` holds: 4294967295 for Width, Height, X and Y, 255 for the byte fields.
uint32_t objectFieldMaximum(int field);

// The value of field `field` of `record`.
uint32_t objectFieldValue(const ImageSection::HeaderRecord &record, int field);

// Stores `value`, at most objectFieldMaximum(field), into field `field` of `record`.
void setObjectField(ImageSection::HeaderRecord &record, int field, uint32_t value);

}  // namespace Theme
