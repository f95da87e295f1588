// XM encoding: header, packed patterns, then each instrument with its one sample, 16-bit deltas.
#include "tools/artwork/xm_module.h"

#include <algorithm>

namespace {

// Serialises a module into little-endian XM bytes in memory. Encode checks the limits, then
// appends header, patterns and instruments in file order through Bytes, going back with Patch16
// for each pattern's packed size. An empty result means the module was refused. Seconds is
// independent of this and works from the order list alone.
class Bytes {
 public:
  void U8(uint32_t v) { out_.push_back(static_cast<uint8_t>(v & 0xFF)); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  // A fixed-size text field, cut or padded with `pad`.
  void Text(const std::string& s, size_t size, char pad) {
    for (size_t i = 0; i < size; ++i) {
      U8(static_cast<uint8_t>(i < s.size() ? s[i] : pad));
    }
  }
  void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
  size_t size() const { return out_.size(); }
  void Patch16(size_t at, uint32_t v) {
    out_[at] = static_cast<uint8_t>(v & 0xFF);
    out_[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  }
  std::vector<uint8_t>& bytes() { return out_; }

 private:
  std::vector<uint8_t> out_;
};

// Counted from the size field itself: 4 bytes, eight 16-bit fields and the 256-byte order table
// make 276.
constexpr uint32_t kHeaderSize = 276;
// Also counted from its own size field; Encode zero-fills whatever its fields leave, so adding a
// field there shrinks the padding.
constexpr uint32_t kInstrumentSize = 263;
constexpr uint32_t kSampleHeaderSize = 40;

}  // namespace

std::vector<uint8_t> XmModule::Encode() const {
  if (channels < 1 || channels > 32 || orders.empty() || orders.size() > 256 || patterns.empty() ||
      patterns.size() > 256 || instruments.size() > 128) {
    return {};
  }
  Bytes b;
  b.Text("Extended Module: ", 17, ' ');
  b.Text(name, 20, ' ');
  b.U8(0x1A);
  b.Text("tessarock_artwork", 20, ' ');
  b.U16(0x0104);
  b.U32(kHeaderSize);
  b.U16(static_cast<uint32_t>(orders.size()));
  b.U16(0);  // restart position: the game restarts the module itself
  b.U16(static_cast<uint32_t>(channels));
  b.U16(static_cast<uint32_t>(patterns.size()));
  b.U16(static_cast<uint32_t>(instruments.size()));
  b.U16(1);  // linear frequency table
  b.U16(static_cast<uint32_t>(speed));
  b.U16(static_cast<uint32_t>(tempo));
  for (size_t i = 0; i < 256; ++i) {
    b.U8(i < orders.size() ? orders[i] : 0);
  }

  for (const XmPattern& p : patterns) {
    b.U32(9);
    b.U8(0);
    b.U16(static_cast<uint32_t>(p.rows));
    // The packed size is known only after the cells are written, so two bytes are reserved here
    // and patched below.
    const size_t sizeAt = b.size();
    b.U16(0);
    const size_t start = b.size();
    for (int r = 0; r < p.rows; ++r) {
      for (int c = 0; c < channels; ++c) {
        const XmCell& cell = p.At(r, c);
        // The high bit marks a packed cell and each low bit announces one byte that follows, in
        // this fixed order. Note 49 with instrument 1 alone becomes 0x83, 49, 1; an empty cell is
        // the single byte 0x80.
        uint8_t flags = 0x80;
        flags |= cell.note != 0 ? 0x01 : 0;
        flags |= cell.instrument != 0 ? 0x02 : 0;
        flags |= cell.volume != 0 ? 0x04 : 0;
        flags |= cell.effect != 0 ? 0x08 : 0;
        flags |= cell.param != 0 ? 0x10 : 0;
        b.U8(flags);
        if (cell.note != 0) {
          b.U8(cell.note);
        }
        if (cell.instrument != 0) {
          b.U8(cell.instrument);
        }
        if (cell.volume != 0) {
          b.U8(cell.volume);
        }
        if (cell.effect != 0) {
          b.U8(cell.effect);
        }
        if (cell.param != 0) {
          b.U8(cell.param);
        }
      }
    }
    const size_t packed = b.size() - start;
    // The size field has 16 bits, so one oversized pattern refuses the whole module.
    if (packed > 0xFFFF) {
      return {};
    }
    b.Patch16(sizeAt, static_cast<uint32_t>(packed));
  }

  for (const XmInstrument& ins : instruments) {
    const size_t start = b.size();
    b.U32(kInstrumentSize);
    b.Text(ins.name, 22, '\0');
    b.U8(0);
    b.U16(1);
    b.U32(kSampleHeaderSize);
    b.Zeros(96);  // every note plays sample 0
    // Points past the twelfth are dropped and unused slots are zeroed, keeping the table at 48
    // bytes.
    const size_t points = std::min<size_t>(12, ins.volume.points.size());
    for (size_t i = 0; i < 12; ++i) {
      b.U16(i < points ? ins.volume.points[i].first : 0);
      b.U16(i < points ? ins.volume.points[i].second : 0);
    }
    b.Zeros(48);  // no panning envelope
    b.U8(static_cast<uint32_t>(points));
    b.U8(0);
    b.U8(ins.volume.sustain >= 0 ? static_cast<uint32_t>(ins.volume.sustain) : 0);
    b.U8(0);
    b.U8(0);
    b.U8(0);
    b.U8(0);
    b.U8(0);
    uint8_t volumeType = 0;
    // An envelope needs two points to be switched on; without the sustain bit, the sustain index
    // of 0 written above has no effect.
    if (points >= 2) {
      volumeType |= 1;
      if (ins.volume.sustain >= 0) {
        volumeType |= 2;
      }
    }
    b.U8(volumeType);
    b.U8(0);
    b.U8(0);  // vibrato: sine
    b.U8(ins.vibratoSweep);
    b.U8(ins.vibratoDepth);
    b.U8(ins.vibratoRate);
    b.U16(ins.fadeout);
    b.Zeros(kInstrumentSize - (b.size() - start));

    const XmSample& s = ins.sample;
    const uint32_t frames = static_cast<uint32_t>(s.data.size());
    // A loop running past the last frame is dropped whole, so the sample plays once. The file
    // counts bytes, hence the doubling: 100 frames are stored as 200.
    const bool loops = s.loopLength > 0 && s.loopStart + s.loopLength <= frames;
    b.U32(frames * 2);
    b.U32(loops ? s.loopStart * 2 : 0);
    b.U32(loops ? s.loopLength * 2 : 0);
    b.U8(std::min<uint32_t>(64, s.volume));
    b.U8(static_cast<uint8_t>(s.finetune));
    b.U8((loops ? 0x01 : 0x00) | 0x10);  // forward loop, 16-bit data
    b.U8(s.panning);
    b.U8(static_cast<uint8_t>(s.relativeNote));
    b.U8(0);
    b.Text(s.name, 22, '\0');
    // Each sample's deltas start from 0, so a reader can rebuild the values by summing from zero:
    // 5, 8, 6 is stored as 5, 3, -2.
    int16_t previous = 0;
    for (const int16_t v : s.data) {
      // Deltas wrap in 16 bits, as the format stores them.
      b.U16(static_cast<uint16_t>(static_cast<uint16_t>(v) - static_cast<uint16_t>(previous)));
      previous = v;
    }
  }
  // bytes() returns a reference to a member, so without the move the whole file would be copied.
  return std::move(b.bytes());
}

double XmModule::Seconds() const {
  long rows = 0;
  // Repeated orders count each time, and orders naming no pattern add nothing. At speed 6 and
  // tempo 125 a row lasts 0.12 s, so 64 rows take 7.68 s.
  for (const uint8_t o : orders) {
    if (o < patterns.size()) {
      rows += patterns[o].rows;
    }
  }
  // A tick lasts 2.5 / tempo seconds.
  return rows * speed * 2.5 / tempo;
}
