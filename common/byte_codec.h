// Little-endian field access for the binary records of the data files.
#ifndef MORV_COMMON_BYTE_CODEC_H_
#define MORV_COMMON_BYTE_CODEC_H_

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace morv {

inline int32_t GetInt32(std::span<const uint8_t> bytes, size_t offset) {
  uint32_t v = static_cast<uint32_t>(bytes[offset]) |
               static_cast<uint32_t>(bytes[offset + 1]) << 8 |
               static_cast<uint32_t>(bytes[offset + 2]) << 16 |
               static_cast<uint32_t>(bytes[offset + 3]) << 24;
  return static_cast<int32_t>(v);
}

inline void PutInt32(std::span<uint8_t> bytes, size_t offset, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline int16_t GetInt16(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<int16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

inline void PutInt16(std::span<uint8_t> bytes, size_t offset, int16_t value) {
  uint16_t v = static_cast<uint16_t>(value);
  bytes[offset] = static_cast<uint8_t>(v);
  bytes[offset + 1] = static_cast<uint8_t>(v >> 8);
}

// A fixed-width text field: the bytes as they stand, blanks included.
inline std::string GetText(std::span<const uint8_t> bytes, size_t offset,
                           size_t width) {
  return std::string(reinterpret_cast<const char*>(bytes.data()) + offset,
                     width);
}

// The same into `out`, in the storage it already has when that is large
// enough: a record read again over itself allocates nothing.
inline void AssignText(std::string& out, std::span<const uint8_t> bytes,
                       size_t offset, size_t width) {
  out.assign(reinterpret_cast<const char*>(bytes.data()) + offset, width);
}

// Writes `text` cut to `width` and blank-padded.
inline void PutText(std::span<uint8_t> bytes, size_t offset, size_t width,
                    std::string_view text) {
  for (size_t i = 0; i < width; ++i)
    bytes[offset + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}

}  // namespace morv

#endif  // MORV_COMMON_BYTE_CODEC_H_
