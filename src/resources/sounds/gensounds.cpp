// Writes the seven alert sounds (16-bit mono PCM wave files) into the folder given on the command
// line. Each is a short tone pattern of its own, so the player can tell the alerts apart by ear:
//   alert1 all cargo bays used   three rising beeps
//   alert2 cargo full            two low falling tones
//   alert3 cash goal reached     a rising major arpeggio
//   alert4 backup created        one soft chime
//   alert5 waypoint approach     two quick high pings
//   alert6 daily backup          a falling two-note chime
//   alert7 quest backup          a bell with an overtone

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

struct Note {
  double start, length, frequency, overtone;  // seconds, seconds, Hz, level of the octave above
};

std::vector<float> render(const std::vector<Note>& notes, double total) {
  std::vector<float> samples(static_cast<size_t>(total * kRate), 0.0f);
  for (const Note& n : notes) {
    const size_t first = static_cast<size_t>(n.start * kRate);
    const size_t count = static_cast<size_t>(n.length * kRate);
    for (size_t i = 0; i < count && first + i < samples.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      // 5 ms attack, exponential decay, 10 ms release: no clicks at either end.
      const double attack = std::min(1.0, t / 0.005);
      const double release = std::min(1.0, (n.length - t) / 0.010);
      const double envelope = attack * release * std::exp(-3.0 * t / n.length);
      const double wave = std::sin(2 * kPi * n.frequency * t) + n.overtone * std::sin(4 * kPi * n.frequency * t);
      samples[first + i] += static_cast<float>(0.45 * envelope * wave / (1.0 + n.overtone));
    }
  }
  return samples;
}

void put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void put32(std::string& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v & 0xFFFF));
  put16(out, static_cast<uint16_t>(v >> 16));
}

bool writeWave(const std::string& path, const std::vector<float>& samples) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kRate);
  put32(out, kRate * 2);
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, dataBytes);
  for (float s : samples) {
    const double clamped = std::max(-1.0, std::min(1.0, static_cast<double>(s)));
    put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767))));
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gensounds FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::vector<std::pair<std::vector<Note>, double>> sounds = {
      {{{0.00, 0.12, 660, 0.2}, {0.15, 0.12, 880, 0.2}, {0.30, 0.15, 1100, 0.2}}, 0.45},
      {{{0.00, 0.28, 440, 0.4}, {0.30, 0.32, 330, 0.4}}, 0.62},
      {{{0.00, 0.14, 523.25, 0.3}, {0.14, 0.14, 659.25, 0.3}, {0.28, 0.14, 783.99, 0.3}, {0.42, 0.30, 1046.5, 0.3}},
       0.72},
      {{{0.00, 0.50, 880, 0.15}}, 0.50},
      {{{0.00, 0.10, 1318.5, 0.1}, {0.16, 0.10, 1318.5, 0.1}}, 0.28},
      {{{0.00, 0.25, 783.99, 0.25}, {0.25, 0.35, 523.25, 0.25}}, 0.60},
      {{{0.00, 0.60, 1046.5, 0.6}, {0.00, 0.60, 1568.0, 0.0}}, 0.60},
  };
  for (size_t i = 0; i < sounds.size(); ++i) {
    const std::string path = folder + "/alert" + std::to_string(i + 1) + ".wav";
    if (!writeWave(path, render(sounds[i].first, sounds[i].second))) {
      std::fprintf(stderr, "gensounds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
