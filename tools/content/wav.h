// Writing 16-bit mono PCM WAV files byte by byte (little-endian, whatever the machine).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace wav {

// The whole file: a RIFF header, a "fmt " chunk for 16-bit mono PCM and the "data" chunk.
inline std::vector<uint8_t> encode(const std::vector<int16_t> &samples, uint32_t rate) {
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; i++)
      out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char *t) {
    for (int i = 0; i < 4; i++)
      out.push_back(static_cast<uint8_t>(t[i]));
  };
  uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  out.reserve(44 + data_bytes);
  tag("RIFF");
  u32(36 + data_bytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);       // chunk size
  u16(1);        // PCM
  u16(1);        // mono
  u32(rate);     // samples per second
  u32(rate * 2); // bytes per second
  u16(2);        // bytes per sample frame
  u16(16);       // bits per sample
  tag("data");
  u32(data_bytes);
  for (int16_t s : samples)
    u16(static_cast<uint16_t>(s));
  return out;
}

// Result 0, or 1 when the file cannot be written.
inline int write(const std::string &path, const std::vector<int16_t> &samples, uint32_t rate) {
  std::vector<uint8_t> bytes = encode(samples, rate);
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return f ? 0 : 1;
}

} // namespace wav
