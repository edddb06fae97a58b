#include "platform/gdi/ShaperKernels.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAVILON_X86_KERNELS 1
#endif

namespace {

// Out of the display's gamut: its nearest edge. Through int, which converts fastest.
inline std::uint8_t Encode(const std::uint8_t* table, float light)
{
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): as the AVX2 kernel rounds, for the same pixels; never negative
    const auto step = [](float steps) { return static_cast<unsigned>(static_cast<int>(steps + 0.5f)); };
    if (light < kShaperDark)
        return table[kShaperDarkStart +
                     (light <= 0.0f ? 0 : step(light * (static_cast<float>(kShaperDarkSteps) / kShaperDark)))];
    return light >= 1.0f ? table[kShaperSteps] : table[step(light * kShaperSteps)];
}

// m: the tables' matrix, copied, since every byte stored could otherwise change it as far as
// the compiler knows.
using Matrix = float[3][3];
inline void ShapePixel(const ShaperTables& t, const Matrix& m, const std::uint8_t* from, std::uint8_t* to)
{
    const float r = t.linear[0][from[2]];
    const float g = t.linear[1][from[1]];
    const float b = t.linear[2][from[0]];
    const float outR = m[0][0] * r + m[0][1] * g + m[0][2] * b;
    const float outG = m[1][0] * r + m[1][1] * g + m[1][2] * b;
    const float outB = m[2][0] * r + m[2][1] * g + m[2][2] * b;
    to[0] = Encode(t.encoded[2], outB);
    to[1] = Encode(t.encoded[1], outG);
    to[2] = Encode(t.encoded[0], outR);
}

void ShapeRowsPlain(const ShaperTables& tables, const std::uint8_t* in, std::size_t inStride, std::uint8_t* out,
                    std::size_t outStride, std::size_t count, std::size_t rows)
{
    Matrix m;
    std::copy(&tables.matrix[0][0], &tables.matrix[0][0] + 9, &m[0][0]);
    for (std::size_t y = 0; y < rows; ++y) {
        const std::uint8_t* from = in + y * inStride;
        std::uint8_t* to = out + y * outStride;
        for (std::size_t x = 0; x < count; ++x, from += 3, to += 3)
            ShapePixel(tables, m, from, to);
    }
}

const ShaperKernels kPlain{"plain", ShapeRowsPlain};

#if TAVILON_X86_KERNELS
#define TAVILON_AVX2 __attribute__((target("avx2")))

// The same sums in the same order as the plain loop, without fused multiply-adds, so that
// every pixel comes out as it does there.
TAVILON_AVX2 inline __m256 RowOfMatrix(const __m256 (&row)[3], __m256 r, __m256 g, __m256 b)
{
    const __m256 rg = _mm256_add_ps(_mm256_mul_ps(row[0], r), _mm256_mul_ps(row[1], g));
    return _mm256_add_ps(rg, _mm256_mul_ps(row[2], b));
}

// Both table steps computed, the dark one taken below kShaperDark; the clamps give the
// edges that the plain loop's tests give.
TAVILON_AVX2 inline __m256i StepAvx2(__m256 light)
{
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 darkScale = _mm256_set1_ps(static_cast<float>(kShaperDarkSteps) / kShaperDark);
    const __m256i dark = _mm256_add_epi32(
        _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(_mm256_max_ps(light, _mm256_setzero_ps()), darkScale), half)),
        _mm256_set1_epi32(kShaperDarkStart));
    const __m256i bright = _mm256_cvttps_epi32(_mm256_add_ps(
        _mm256_mul_ps(_mm256_min_ps(light, _mm256_set1_ps(1.0f)), _mm256_set1_ps(static_cast<float>(kShaperSteps))),
        half));
    const __m256 isDark = _mm256_cmp_ps(light, _mm256_set1_ps(kShaperDark), _CMP_LT_OQ);
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(bright), _mm256_castsi256_ps(dark), isDark));
}

TAVILON_AVX2 void ShapeRowsAvx2(const ShaperTables& tables, const std::uint8_t* in, std::size_t inStride,
                                std::uint8_t* out, std::size_t outStride, std::size_t count, std::size_t rows)
{
    const float* red = tables.linear[0];
    const float* green = tables.linear[1];
    const float* blue = tables.linear[2];
    __m256 m[3][3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m[row][column] = _mm256_set1_ps(tables.matrix[row][column]);
    alignas(32) std::int32_t steps[3][8];
    for (std::size_t y = 0; y < rows; ++y) {
        const std::uint8_t* from = in + y * inStride;
        std::uint8_t* to = out + y * outStride;
        std::size_t x = 0;
        // The look-ups stay one by one, which is faster than the gather instructions on some
        // processors; the sums and the choice of step go eight at a time and without branches.
        // All 24 bytes are read before any is written, for the rows transformed in place.
        for (; x + 8 <= count; x += 8, from += 24, to += 24) {
            const __m256 b = _mm256_setr_ps(blue[from[0]], blue[from[3]], blue[from[6]], blue[from[9]], blue[from[12]],
                                            blue[from[15]], blue[from[18]], blue[from[21]]);
            const __m256 g = _mm256_setr_ps(green[from[1]], green[from[4]], green[from[7]], green[from[10]],
                                            green[from[13]], green[from[16]], green[from[19]], green[from[22]]);
            const __m256 r = _mm256_setr_ps(red[from[2]], red[from[5]], red[from[8]], red[from[11]], red[from[14]],
                                            red[from[17]], red[from[20]], red[from[23]]);
            _mm256_store_si256(reinterpret_cast<__m256i*>(steps[0]), StepAvx2(RowOfMatrix(m[2], r, g, b)));
            _mm256_store_si256(reinterpret_cast<__m256i*>(steps[1]), StepAvx2(RowOfMatrix(m[1], r, g, b)));
            _mm256_store_si256(reinterpret_cast<__m256i*>(steps[2]), StepAvx2(RowOfMatrix(m[0], r, g, b)));
            for (std::ptrdiff_t i = 0; i < 8; ++i) {
                to[3 * i] = tables.encoded[2][steps[0][i]];
                to[3 * i + 1] = tables.encoded[1][steps[1][i]];
                to[3 * i + 2] = tables.encoded[0][steps[2][i]];
            }
        }
        for (; x < count; ++x, from += 3, to += 3)
            ShapePixel(tables, tables.matrix, from, to);
    }
}

const ShaperKernels kAvx2{"avx2", ShapeRowsAvx2};

bool HasAvx2() { return __builtin_cpu_supports("avx2"); }
#endif

}  // namespace

const ShaperKernels& PlainShaperKernels() { return kPlain; }

const ShaperKernels& FastShaperKernels()
{
#if TAVILON_X86_KERNELS
    static const ShaperKernels& fastest = HasAvx2() ? kAvx2 : kPlain;
    return fastest;
#else
    return kPlain;
#endif
}

int UsableShaperKernels(const ShaperKernels** kernels, int capacity)
{
    int count = 0;
    auto add = [&](const ShaperKernels& k) {
        if (count < capacity)
            kernels[count++] = &k;
    };
    add(kPlain);
#if TAVILON_X86_KERNELS
    if (HasAvx2())
        add(kAvx2);
#endif
    return count;
}
