// TRangeEncoder: the price table, flushing and carries, and a round trip through a range
// decoder written here after LZMA's published decoding rules.
#include "archive/com_object.h"
#include "archive/range_encoder.h"
#include "sysutil/win_handles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tandu {
namespace {

using sevenzip::ISequentialOutStream;

class ByteCollector final : public sevenzip::ComObject<ISequentialOutStream> {
 public:
  HRESULT STDMETHODCALLTYPE Write(const void* data, UINT32 size, UINT32* processed) override {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
    if (processed) *processed = size;
    return S_OK;
  }
  std::vector<uint8_t> bytes;

 private:
  void* FindInterface(REFIID iid) override {
    return iid == IID_IUnknown || iid == sevenzip::IID_ISequentialOutStream ? static_cast<ISequentialOutStream*>(this)
                                                                            : nullptr;
  }
};

// An encoder whose coding state a test can set.
class OpenEncoder : public TRangeEncoder {
 public:
  void SetState(uint64_t low, int32_t pending, uint8_t held) {
    Low = low;
    cacheSize = pending;
    cache = held;
  }
};

class RangeDecoder {
 public:
  explicit RangeDecoder(const std::vector<uint8_t>& in) : in_(in) {
    for (int i = 0; i < 5; ++i) code_ = (code_ << 8) | Next();
  }
  uint32_t DecodeBit(uint16_t* probs, uint32_t index) {
    uint32_t p = probs[index];
    const uint32_t bound = (range_ >> 11) * p;
    uint32_t bit;
    if (code_ < bound) {
      range_ = bound;
      p += (2048 - p) >> 5;
      bit = 0;
    } else {
      code_ -= bound;
      range_ -= bound;
      p -= p >> 5;
      bit = 1;
    }
    probs[index] = static_cast<uint16_t>(p);
    Normalize();
    return bit;
  }
  uint32_t DecodeDirectBits(int count) {
    uint32_t result = 0;
    for (int i = 0; i < count; ++i) {
      range_ >>= 1;
      const uint32_t bit = code_ >= range_ ? 1 : 0;
      if (bit) code_ -= range_;
      result = (result << 1) | bit;
      Normalize();
    }
    return result;
  }

 private:
  uint32_t Next() { return pos_ < in_.size() ? in_[pos_++] : 0; }
  void Normalize() {
    if (range_ < (1u << 24)) {
      range_ <<= 8;
      code_ = (code_ << 8) | Next();
    }
  }
  const std::vector<uint8_t>& in_;
  size_t pos_ = 0;
  uint32_t range_ = 0xFFFFFFFF;
  uint32_t code_ = 0;
};

struct Fixture {
  Fixture() {
    encoder.SetStream(sink.Get());
    encoder.Init();
  }
  ~Fixture() { encoder.ReleaseStream(); }
  win::ComPtr<ByteCollector> sink{new ByteCollector};
  OpenEncoder encoder;
};

TEST(RangeEncoder, PriceTable) {
  const TRangeEncoder& e = RangeEncoder;  // the program-wide instance, made at start-up
  EXPECT_EQ(576u, e.ProbPrices[1]);
  EXPECT_EQ(512u, e.ProbPrices[2]);
  EXPECT_EQ(480u, e.ProbPrices[3]);
  EXPECT_EQ(64u, e.ProbPrices[256]);
  EXPECT_EQ(0u, e.ProbPrices[511]);
  EXPECT_EQ(0u, e.ProbPrices[0]);
  for (uint32_t prob : {31u, 1024u, 2000u}) {
    EXPECT_EQ(e.GetPrice0(prob), e.GetPrice(prob, 0));
    EXPECT_EQ(e.GetPrice1(prob), e.GetPrice(prob, 1));
  }
  EXPECT_EQ(64u, e.GetPrice0(1024));  // an even bit costs one bit
  EXPECT_LT(e.GetPrice0(2000), e.GetPrice1(2000));
}

TEST(RangeEncoder, PricesAtTheEndsOfTheRangeStayInsideTheTable) {
  // With a stream set, the word after the table is not zero: a read past the table shows.
  Fixture f;
  for (uint32_t prob : {0u, 1u, 2u, 3u, 4u, 2044u, 2045u, 2046u, 2047u, 2048u}) {
    SCOPED_TRACE(prob);
    EXPECT_EQ(f.encoder.GetPrice(prob, 0), f.encoder.GetPrice0(prob));
    EXPECT_EQ(f.encoder.GetPrice(prob, 1), f.encoder.GetPrice1(prob));
    EXPECT_LE(f.encoder.GetPrice0(prob), f.encoder.ProbPrices[1]);
    EXPECT_LE(f.encoder.GetPrice1(prob), f.encoder.ProbPrices[1]);
  }
  EXPECT_EQ(0u, f.encoder.GetPrice0(2048));  // a certain zero costs nothing
  EXPECT_EQ(0u, f.encoder.GetPrice1(0));     // so does a certain one
}

TEST(RangeEncoder, FlushWithNothingEncodedWritesFiveZeroBytes) {
  Fixture f;
  EXPECT_EQ(5, f.encoder.GetProcessedSizeAdd());
  f.encoder.FlushData();
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 0}), f.sink->bytes);
}

TEST(RangeEncoder, CarryTurnsPendingFFBytesIntoZerosAndRaisesTheHeldByte) {
  Fixture f;
  // Held byte 0x12 and two pending 0xFF bytes; Low has overflowed into bit 32.
  f.encoder.SetState(0x1'00000000ull | 0x00345678, 3, 0x12);
  f.encoder.ShiftLow();
  EXPECT_EQ((std::vector<uint8_t>{0x13, 0x00, 0x00}), f.sink->bytes);
  // Without a carry, a top byte of 0xFF is held back.
  f.sink->bytes.clear();
  f.encoder.SetState(0xFF123456, 1, 0x40);
  f.encoder.ShiftLow();
  EXPECT_TRUE(f.sink->bytes.empty());
  f.encoder.SetState(0x00123456, 2, 0x40);
  f.encoder.ShiftLow();
  EXPECT_EQ((std::vector<uint8_t>{0x40, 0xFF}), f.sink->bytes);
}

TEST(RangeEncoder, RoundTripThroughADecoder) {
  Fixture f;
  std::vector<uint16_t> probs(4, 1024);
  std::vector<uint32_t> bits;
  uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Long runs of ones drive context 0's probability of a zero toward its floor.
    const uint32_t bit = i < 5000 ? 1 : (seed >> 16) % 7 == 0;
    bits.push_back(bit);
    f.encoder.Encode(probs.data(), i < 5000 ? 0 : 1 + (seed >> 8) % 3, bit);
  }
  f.encoder.EncodeDirectBits(0xA5C3F00Fu, 32);
  const int64_t predicted = f.encoder.GetProcessedSizeAdd();
  f.encoder.FlushData();
  EXPECT_EQ(predicted, static_cast<int64_t>(f.sink->bytes.size()));
  EXPECT_LT(probs[0], 64);

  RangeDecoder decoder(f.sink->bytes);
  std::vector<uint16_t> dprobs(4, 1024);
  seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    ASSERT_EQ(bits[i], decoder.DecodeBit(dprobs.data(), i < 5000 ? 0 : 1 + (seed >> 8) % 3)) << "bit " << i;
  }
  EXPECT_EQ(0xA5C3F00Fu, decoder.DecodeDirectBits(32));
}

}  // namespace
}  // namespace tandu
