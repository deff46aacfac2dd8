#pragma once
// CRC-16/CCITT-FALSE (also known as CRC-16/IBM-3740): width 16, polynomial 0x1021, initial value 0xFFFF,
// not reflected, no final XOR. Check value over "123456789" is 0x29B1.

#include <cstddef>
#include <cstdint>
#include <vector>

// Returns the CRC-16 of `size` bytes at `data`, continuing from `crc` (0xFFFF starts a new computation, and
// the result of one call may be passed to the next to checksum a buffer piecewise). Zero bytes return `crc`
// unchanged. `data` may be null when `size` is 0. Never fails.
uint16_t crc16Ccitt(const uint8_t *data, size_t size, uint16_t crc = 0xFFFF);

// Same over the whole buffer.
uint16_t crc16Ccitt(const std::vector<uint8_t> &data, uint16_t crc = 0xFFFF);
