#include "engine/repair/core/crc32_carryless.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#define DELLWYN_HAS_CARRYLESS 1
#else
#define DELLWYN_HAS_CARRYLESS 0
#endif

namespace dellwyn::crc32_carryless {

#if DELLWYN_HAS_CARRYLESS
namespace {

// The data is taken as a polynomial over GF(2), bit-reflected as the CRC is. Four 128-bit
// accumulators run side by side over 64-byte blocks; each step multiplies an accumulator's
// halves by x^(512+64) and x^512 mod P (bit-reflected, shifted by one) and adds the next
// block. The four are then folded into one with the 128-bit distances, the 128 bits reduced
// to 64, then to 32 with Barrett's reduction. The constants are those powers of x modulo
// P = 0x104C11DB7, in the reflected form.
constexpr std::uint64_t kFold512Low = 0x154442bd4ull;   // x^(4*128+32) mod P
constexpr std::uint64_t kFold512High = 0x1c6e41596ull;  // x^(4*128-32) mod P
constexpr std::uint64_t kFold128Low = 0x1751997d0ull;   // x^(128+32) mod P
constexpr std::uint64_t kFold128High = 0x0ccaa009eull;  // x^(128-32) mod P
constexpr std::uint64_t kFold64 = 0x163cd6124ull;       // x^64 mod P
constexpr std::uint64_t kPolynomial = 0x1db710641ull;   // P, reflected
constexpr std::uint64_t kBarrettMu = 0x1f7011641ull;    // floor(x^64 / P), reflected

#define DELLWYN_CARRYLESS_TARGET __attribute__((target("pclmul,sse4.1"), force_align_arg_pointer))

DELLWYN_CARRYLESS_TARGET inline __m128i Pair(std::uint64_t low, std::uint64_t high) {
  return _mm_set_epi32(static_cast<int>(high >> 32), static_cast<int>(high), static_cast<int>(low >> 32),
                       static_cast<int>(low));
}

// The accumulator carried 128 bits (or 512, by its constants) further, plus the next block.
DELLWYN_CARRYLESS_TARGET inline __m128i FoldInto(__m128i accumulator, __m128i constants, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(accumulator, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(accumulator, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

DELLWYN_CARRYLESS_TARGET inline __m128i Load(const unsigned char* bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

}  // namespace

bool Available() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  return (ecx & bit_PCLMUL) != 0 && (ecx & bit_SSE4_1) != 0;
}

DELLWYN_CARRYLESS_TARGET std::uint32_t Fold(std::uint32_t crc, const unsigned char* bytes, std::size_t length) {
  __m128i x0 = _mm_xor_si128(Load(bytes), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x1 = Load(bytes + 16);
  __m128i x2 = Load(bytes + 32);
  __m128i x3 = Load(bytes + 48);
  bytes += 64;
  length -= 64;

  const __m128i fold512 = Pair(kFold512Low, kFold512High);
  for (; length >= 64; length -= 64, bytes += 64) {
    x0 = FoldInto(x0, fold512, Load(bytes));
    x1 = FoldInto(x1, fold512, Load(bytes + 16));
    x2 = FoldInto(x2, fold512, Load(bytes + 32));
    x3 = FoldInto(x3, fold512, Load(bytes + 48));
  }

  const __m128i fold128 = Pair(kFold128Low, kFold128High);
  x0 = FoldInto(x0, fold128, x1);
  x0 = FoldInto(x0, fold128, x2);
  x0 = FoldInto(x0, fold128, x3);
  for (; length >= 16; length -= 16, bytes += 16) x0 = FoldInto(x0, fold128, Load(bytes));

  // 128 bits to 64 (the low half times x^(128-32), added to the high half, which also
  // appends the 32 zero bits the CRC's definition multiplies by).
  x0 = _mm_xor_si128(_mm_clmulepi64_si128(fold128, x0, 0x01), _mm_srli_si128(x0, 8));
  // 64 bits to 32 (its low 32 bits carried 64 further).
  const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
  x0 = _mm_xor_si128(_mm_srli_si128(x0, 4),
                     _mm_clmulepi64_si128(_mm_and_si128(x0, low32), Pair(kFold64, 0), 0x00));
  // Barrett's reduction: the quotient by P from mu, then the remainder.
  const __m128i barrett = Pair(kPolynomial, kBarrettMu);
  __m128i quotient = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x0, low32), barrett, 0x10), low32);
  x0 = _mm_xor_si128(x0, _mm_clmulepi64_si128(quotient, barrett, 0x00));
  return static_cast<std::uint32_t>(_mm_extract_epi32(x0, 1));
}

#else

bool Available() { return false; }
std::uint32_t Fold(std::uint32_t crc, const unsigned char*, std::size_t) { return crc; }

#endif

}  // namespace dellwyn::crc32_carryless
