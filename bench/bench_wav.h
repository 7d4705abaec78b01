/*
 * Builds a 16-bit PCM WAV in memory and writes it in one go: each sample is clamped, scaled and
 * stored little-endian, then a RIFF header with "fmt " and "data" chunks is put in front of the
 * data.
 */
#pragma once

// A WAV file for the measurements that play sound to the recorder: 16-bit
// PCM, interleaved samples in -1..1 (clipped).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bench {

inline bool WriteWav(const QString& path, const std::vector<double>& samples, int channels, int rate) {
  QByteArray data;
  for (const double v : samples) {
    // Scaling by 32767: 0.5 becomes 16384 after rounding, and -1 becomes -32767.
    const auto s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    data.append(static_cast<char>(s & 0xFF));
    data.append(static_cast<char>((s >> 8) & 0xFF));
  }
  QByteArray file("RIFF");
  const auto put = [&file](uint32_t x, int bytes) {
    for (int i = 0; i < bytes; ++i) file.append(static_cast<char>((x >> (8 * i)) & 0xFF));
  };
  const auto frameBytes = static_cast<uint32_t>(2 * channels);
  // 36 counts the header bytes after this field up to the data: "WAVE", the 24-byte fmt chunk and
  // the 8-byte data header.
  put(static_cast<uint32_t>(36 + data.size()), 4);
  file.append("WAVEfmt ");
  put(16, 4), put(1, 2), put(static_cast<uint32_t>(channels), 2), put(static_cast<uint32_t>(rate), 4);
  // Byte rate: 48000 Hz stereo gives 48000 × 4 = 192000.
  put(static_cast<uint32_t>(rate) * frameBytes, 4), put(frameBytes, 2), put(16, 2);
  file.append("data");
  put(static_cast<uint32_t>(data.size()), 4);
  file.append(data);
  QFile out(path);
  return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

}  // namespace bench
