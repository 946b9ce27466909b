// SealOggPages: Ogg's page checksum (CRC-32, polynomial 0x04C11DB7, no
// reflection, zero start) written into each whole page.
#include "tests/fuzz/ogg_pages.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kHeaderSize = 27;
constexpr size_t kChecksumAt = 22;
constexpr size_t kSegmentCountAt = 26;

// Each entry is its byte shifted into the top 8 bits and divided MSB-first through 8 steps, with
// no reflection.
std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    uint32_t crc = byte << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    table[byte] = crc;
  }
  return table;
}

uint32_t Checksum(const unsigned char* page, size_t size) {
  static const std::array<uint32_t, 256> table = MakeTable();
  uint32_t crc = 0;
  // Processes the page most significant bit first, from zero and with no final inversion.
  for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ page[i]) & 0xFFu];
  return crc;
}

}  // namespace

void SealOggPages(std::string& bytes) {
  auto* data = reinterpret_cast<unsigned char*>(&bytes[0]);
  const size_t size = bytes.size();
  size_t at = 0;
  // Scans byte by byte for "OggS" while a whole 27-byte header still fits.
  while (at + kHeaderSize <= size) {
    if (std::memcmp(data + at, "OggS", 4) != 0) {
      ++at;
      continue;
    }
    const size_t segments = data[at + kSegmentCountAt];
    size_t pageSize = kHeaderSize + segments;
    if (at + pageSize > size) break;
    // Page size is header plus segment table plus the sum of its lacing values, e.g. 27 + 2 + (255
    // + 10) = 294.
    for (size_t i = 0; i < segments; ++i) pageSize += data[at + kHeaderSize + i];
    // A page running past the end is left unsealed and ends the scan.
    if (at + pageSize > size) break;
    // The checksum is taken over the page with its own field zeroed.
    std::memset(data + at + kChecksumAt, 0, 4);
    const uint32_t crc = Checksum(data + at, pageSize);
    // Stored least significant byte first.
    for (int i = 0; i < 4; ++i) data[at + kChecksumAt + i] = static_cast<unsigned char>(crc >> (8 * i));
    at += pageSize;
  }
}
