// TRangeEncoder: LZMA's range encoder for single bits with adaptive 11-bit probabilities,
// and the price table for estimating their cost. Bytes go one at a time to a stream the
// caller owns and keeps alive while it is set. Not thread-safe.
#pragma once

#include "archive/sevenzip_interfaces.h"

#include <cstdint>

namespace tandu {

class TRangeEncoder {
 public:
  static constexpr int kNumBitModelTotalBits = 11;
  static constexpr uint32_t kBitModelTotal = 1u << kNumBitModelTotalBits;  // certainty
  static constexpr int kNumMoveBits = 5;
  static constexpr uint32_t kTopValue = 1u << 24;
  static constexpr int kNumBitPriceShiftBits = 6;
  static constexpr int kNumMoveReducingBits = 2;
  static constexpr int kPriceTableSize = kBitModelTotal >> kNumMoveReducingBits;

  TRangeEncoder();

  void SetStream(sevenzip::ISequentialOutStream* stream) { Stream = stream; }
  void ReleaseStream() { Stream = nullptr; }
  void Init();
  // Codes one bit (0 or 1) with the probability of a zero at probs[index], updating it.
  void Encode(uint16_t* probs, uint32_t index, uint32_t symbol);
  // Codes the low numTotalBits bits of v, most significant first, each with probability 1/2.
  void EncodeDirectBits(uint32_t v, int numTotalBits);
  void ShiftLow();
  // Emits every pending byte.
  void FlushData();
  void FlushStream() {}
  // Bytes the coded data will occupy once flushed.
  int64_t GetProcessedSizeAdd() const { return cacheSize + static_cast<int64_t>(Position) + 4; }

  // Prices for a probability of a zero from 0 to 2048 (certainty); the index is taken modulo
  // the model's range, so the ends (a certain symbol) cost the table's entry 0 and never read
  // past the table. GetPrice0/GetPrice1 equal GetPrice with symbol 0/1.
  uint32_t GetPrice(uint32_t Prob, uint32_t symbol) const;
  uint32_t GetPrice0(uint32_t Prob) const { return ProbPrices[PriceIndex(Prob)]; }
  uint32_t GetPrice1(uint32_t Prob) const { return ProbPrices[PriceIndex(kBitModelTotal - Prob)]; }

  uint32_t ProbPrices[kPriceTableSize] = {};

 protected:
  sevenzip::ISequentialOutStream* Stream = nullptr;
  uint64_t Low = 0;
  uint64_t Position = 0;
  uint32_t Range = 0xFFFFFFFF;
  int32_t cacheSize = 1;
  uint8_t cache = 0;

 private:
  static uint32_t PriceIndex(uint32_t prob) { return (prob & (kBitModelTotal - 1)) >> kNumMoveReducingBits; }
  void WriteByte(uint8_t value);
};

// The program-wide encoder, made before main runs and destroyed at exit.
extern TRangeEncoder RangeEncoder;

}  // namespace tandu
