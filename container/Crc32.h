#pragma once
// CRC-32/ISO-HDLC (zlib's crc32) over buffers of any size.

#include <cstddef>
#include <cstdint>

// Continues the CRC-32 `crc` (0 starts a new computation) over `size` bytes at `data` and returns it.
// `data` may be null when `size` is 0. Never fails.
uint32_t crc32Update(uint32_t crc, const uint8_t *data, size_t size);
