// The transform between two RGB profiles that are each three curves and a matrix, as most
// camera, editor and display profiles are: tables and a matrix, several times faster on 8-bit
// pixels than the colour library's general path and as exact.
#pragma once

#include "platform/core/Types.h"

#include <array>
#include <cstddef>
#include <memory>

class MatrixShaper {
public:
    // in and out: the library's open profiles. Null when either is not such a profile, its
    // black is not black (the black-point compensation would move it) or its numbers are absurd.
    static std::unique_ptr<MatrixShaper> Make(void* in, void* out);

    // Rows of count blue, green, red pixels, from in to out (which may be the same).
    void Apply(const BYTE* in, std::size_t inStride, BYTE* out, std::size_t outStride, UINT count, UINT rows) const;

    // Steps of linear light that the output tables tell apart: between black and white, and
    // more finely below kDark, where the output curves are steepest: fine enough to stay
    // within one of the library's exact numbers, small enough to stay in the first cache.
    static constexpr int kSteps = 2048;
    static constexpr int kDarkSteps = 1024;
    static constexpr float kDark = 1.0f / 64;

private:
    // Red, green, blue to linear light.
    std::array<std::array<float, 256>, 3> m_linear{};
    // Linear light in to linear light out, rows red, green, blue.
    std::array<std::array<float, 3>, 3> m_matrix{};
    // Linear light out to the output's numbers.
    std::array<std::array<BYTE, kSteps + 1>, 3> m_encoded{};
    std::array<std::array<BYTE, kDarkSteps + 1>, 3> m_encodedDark{};
};
