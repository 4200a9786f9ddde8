/*
 * Narrows an interval (Low, Range) for each coded bit and moves its top bytes out through
 * ShiftLow. Init starts a run, the encoding calls share the interval, and FlushData ends it.
 */
#include "archive/range_encoder.h"

namespace tandu {

TRangeEncoder RangeEncoder;

TRangeEncoder::TRangeEncoder() {
  constexpr int kNumBits = kNumBitModelTotalBits - kNumMoveReducingBits;
  for (int i = kNumBits - 1; i >= 0; --i) {
    const uint32_t start = 1u << (kNumBits - i - 1);
    const uint32_t end = 1u << (kNumBits - i);
    // A price of 64 is one bit: entry 256 (probability 1024 of 2048) gets 0 + 64. Entry 0 stays 0.
    for (uint32_t j = start; j < end; ++j) {
      ProbPrices[j] = (static_cast<uint32_t>(i) << kNumBitPriceShiftBits) +
                      (((end - j) << kNumBitPriceShiftBits) >> (kNumBits - i - 1));
    }
  }
}

void TRangeEncoder::Init() {
  Position = 0;
  Low = 0;
  Range = 0xFFFFFFFF;
  cacheSize = 1;
  cache = 0;
}

void TRangeEncoder::Encode(uint16_t* probs, uint32_t index, uint32_t symbol) {
  uint32_t p = probs[index];
  const uint32_t bound = (Range >> kNumBitModelTotalBits) * p;
  if (symbol == 0) {
    Range = bound;
    // From 1024, a zero moves p to 1056 and a one moves it to 992.
    p += (kBitModelTotal - p) >> kNumMoveBits;
  } else {
    Low += bound;
    Range -= bound;
    p -= p >> kNumMoveBits;
  }
  probs[index] = static_cast<uint16_t>(p);
  if (Range < kTopValue) {
    Range <<= 8;
    ShiftLow();
  }
}

void TRangeEncoder::EncodeDirectBits(uint32_t v, int numTotalBits) {
  for (int i = numTotalBits - 1; i >= 0; --i) {
    Range >>= 1;
    if ((v >> i) & 1) Low += Range;
    if (Range < kTopValue) {
      Range <<= 8;
      ShiftLow();
    }
  }
}

void TRangeEncoder::ShiftLow() {
  const uint32_t low32 = static_cast<uint32_t>(Low);
  const uint32_t carry = static_cast<uint32_t>(Low >> 32);
  // A later carry can still change a run of 0xFF bytes, so they are only counted until it is
  // settled. With cache 0x12, cacheSize 3 and a carry, 13 00 00 goes out.
  if (low32 < 0xFF000000u || carry != 0) {
    Position += static_cast<uint64_t>(cacheSize);
    WriteByte(static_cast<uint8_t>(cache + carry));
    for (; cacheSize > 1; --cacheSize) WriteByte(static_cast<uint8_t>(0xFF + carry));
    cacheSize = 0;
    cache = static_cast<uint8_t>(low32 >> 24);
  }
  ++cacheSize;
  Low = static_cast<uint32_t>(low32 << 8);
}

void TRangeEncoder::FlushData() {
  // Five shifts push out the cached byte and the four bytes of Low.
  for (int i = 0; i < 5; ++i) ShiftLow();
}

uint32_t TRangeEncoder::GetPrice(uint32_t Prob, uint32_t symbol) const {
  // For symbol 1 the XOR negates Prob: 1536 becomes 512 modulo 2048, so entry 128.
  return ProbPrices[PriceIndex((Prob - symbol) ^ (0u - symbol))];
}

void TRangeEncoder::WriteByte(uint8_t value) {
  if (Stream) Stream->Write(&value, 1, nullptr);
}

}  // namespace tandu
