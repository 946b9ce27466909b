// PNG: signature, IHDR, one IDAT holding a zlib stream of stored blocks,
// IEND; each chunk closed by its CRC-32, the stream by its Adler-32.
#include "tests/windows/png_file.h"

namespace png_file {
namespace {

uint32_t Crc32(const std::string& bytes, size_t from) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) {
    crc ^= static_cast<uint8_t>(bytes[i]);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBig32(std::string* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>((value >> shift) & 0xFF));
}

void AddChunk(std::string* png, const char* type, const std::string& data) {
  PutBig32(png, static_cast<uint32_t>(data.size()));
  const size_t start = png->size();
  png->append(type, 4);
  png->append(data);
  PutBig32(png, Crc32(*png, start));
}

}  // namespace

std::string Encode(int width, int height, const std::vector<uint8_t>& rgb) {
  // Each row: filter type 0, then the pixels.
  std::string raw;
  const size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    raw.push_back('\0');
    raw.append(reinterpret_cast<const char*>(rgb.data()) + static_cast<size_t>(y) * row, row);
  }
  std::string zlib = "\x78\x01";  // deflate, 32 KiB window, no preset dictionary
  size_t at = 0;
  do {
    const size_t size = raw.size() - at < 65535 ? raw.size() - at : 65535;
    zlib.push_back(at + size == raw.size() ? '\x01' : '\x00');  // the last block says so
    zlib.push_back(static_cast<char>(size & 0xFF));
    zlib.push_back(static_cast<char>(size >> 8));
    zlib.push_back(static_cast<char>(~size & 0xFF));
    zlib.push_back(static_cast<char>((~size >> 8) & 0xFF));
    zlib.append(raw, at, size);
    at += size;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (char c : raw) {
    a = (a + static_cast<uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  PutBig32(&zlib, (b << 16) | a);

  std::string header;
  PutBig32(&header, static_cast<uint32_t>(width));
  PutBig32(&header, static_cast<uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter choice, no interlace
  std::string png("\x89PNG\r\n\x1A\n", 8);
  AddChunk(&png, "IHDR", header);
  AddChunk(&png, "IDAT", zlib);
  AddChunk(&png, "IEND", "");
  return png;
}

}  // namespace png_file
