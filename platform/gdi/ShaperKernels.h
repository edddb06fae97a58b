// The inner loop of the colour transform between two matrix/curves profiles: a plain version,
// and an AVX2 one that gives the same bytes, chosen for the processor at run time.
#pragma once

#include <cstddef>
#include <cstdint>

// Steps of linear light that the output tables tell apart: between black and white, and
// more finely below kShaperDark, where the output curves are steepest: fine enough to stay
// within one of the colour library's exact numbers, small enough to stay in the first cache.
constexpr int kShaperSteps = 2048;
constexpr int kShaperDarkSteps = 1024;
constexpr float kShaperDark = 1.0f / 64;
// Each output table: kShaperSteps + 1 numbers from black to white, then kShaperDarkSteps + 1
// from black to kShaperDark.
constexpr int kShaperDarkStart = kShaperSteps + 1;
constexpr int kShaperTableSize = kShaperDarkStart + kShaperDarkSteps + 1;

struct ShaperTables {
    // Red, green, blue numbers to linear light.
    float linear[3][256];
    // Linear light in to linear light out, rows red, green, blue.
    float matrix[3][3];
    // Linear light out to the output's red, green, blue numbers.
    std::uint8_t encoded[3][kShaperTableSize];
};

// Rows of count blue, green, red pixels, from in to out (which may be the same).
using ShaperRowsFunction = void (*)(const ShaperTables& tables, const std::uint8_t* in, std::size_t inStride,
                                    std::uint8_t* out, std::size_t outStride, std::size_t count, std::size_t rows);

struct ShaperKernels {
    const char* name;
    ShaperRowsFunction rows;
};

// The plain loop, the fastest this processor runs, and every version it can run.
const ShaperKernels& PlainShaperKernels();
const ShaperKernels& FastShaperKernels();
int UsableShaperKernels(const ShaperKernels** kernels, int capacity);
