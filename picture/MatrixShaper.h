// The transform between two RGB profiles that are each three curves and a matrix, as most
// camera, editor and display profiles are: tables and a matrix, several times faster on 8-bit
// pixels than the colour library's general path and as exact.
#pragma once

#include "platform/core/Types.h"
#include "platform/gdi/ShaperKernels.h"

#include <cstddef>
#include <memory>

class MatrixShaper {
public:
    // in and out: the library's open profiles. Null when either is not such a profile, its
    // black is not black (the black-point compensation would move it) or its numbers are absurd.
    static std::unique_ptr<MatrixShaper> Make(void* in, void* out);

    // Rows of count blue, green, red pixels, from in to out (which may be the same).
    void Apply(const BYTE* in, std::size_t inStride, BYTE* out, std::size_t outStride, UINT count, UINT rows) const;

private:
    ShaperTables m_tables{};
};
