#pragma once
// The item name of an image-section descriptor, "~mem/0x<address>-<size>.<ext>": it is the only
// thing that locates an item's bytes in the blob.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ItemName {

struct Location {
    uint32_t address;
    uint32_t size;
};

// Reads the size (the first run of digits followed by ".") and the address (the hexadecimal number
// from the sixth character on) out of `name`.
// Throws std::runtime_error "header name not contain actual size!" when there is no size, and
// std::invalid_argument / std::out_of_range ("stoul") when a number is missing or exceeds 32 bits.
Location parse(const std::string &name);

// Length of a formatted name without its NUL; every name the writer produces has it.
constexpr size_t kFormattedLength = 30;

// Formats "~mem/0x%08X-%10d.<extension>" into `out`, which must hold kFormattedLength + 1 bytes.
// `size` must not exceed INT32_MAX and `extension` must be three characters.
void format(uint32_t address, uint32_t size, const char *extension, char *out);

}  // namespace ItemName
