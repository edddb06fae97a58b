/*
 * Turns two open lcms2 profiles into plain tables for converting pixels: input curves to linear
 * light, one matrix to the output's linear light, and reversed output curves back to bytes. Make
 * does the library work once and gives null as soon as a step fails; Apply hands the finished
 * tables to the pixel kernel. ReadMatrix comes first because it proves that the curve tags are
 * there, and Make later reads them again without a check.
 */
#include "picture/MatrixShaper.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

constexpr cmsTagSignature kCurveTags[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
constexpr cmsTagSignature kColorantTags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};

// An RGB matrix-shaper whose black is black: its colorants as the columns of the matrix from
// linear light to the connection space.
bool ReadMatrix(cmsHPROFILE profile, Matrix& toXyz)
{
    // cmsIsMatrixShaper also accepts grey profiles, which have a single curve, hence the test of
    // the colour space.
    if (cmsGetColorSpace(profile) != cmsSigRgbData || !cmsIsMatrixShaper(profile))
        return false;
    for (int column = 0; column < 3; ++column) {
        const auto* colorant = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, kColorantTags[column]));
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, kCurveTags[column]));
        if (!colorant || !curve)
            return false;
        toXyz[0][column] = colorant->X;
        toXyz[1][column] = colorant->Y;
        toXyz[2][column] = colorant->Z;
    }
    // A matrix maps zero to zero and cannot hold an offset, so a black point away from zero rules
    // the profile out.
    cmsCIEXYZ black;
    return cmsDetectBlackPoint(&black, profile, INTENT_PERCEPTUAL, 0) && std::abs(black.X) < 1e-4 &&
           std::abs(black.Y) < 1e-4 && std::abs(black.Z) < 1e-4;
}

bool Invert(const Matrix& m, Matrix& inverse)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // The isfinite test is needed as well: a NaN is not below 1e-9 and would pass the second.
    if (!std::isfinite(det) || std::abs(det) < 1e-9)
        return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // The cofactor of (c, r), by the cyclic order of the other rows and columns.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            // The cyclic indices carry the sign, so no alternating factor is needed; inverse must
            // not be m itself, which is still being read.
            inverse[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    return true;
}

// The output numbers of the light from 0 to top in the table's steps; false when the curve
// gives other than numbers.
bool Tabulate(const cmsToneCurve* reverse, float top, int steps, BYTE* table)
{
    // Both ends are included, so table needs room for steps + 1 bytes. A value of 0.5 becomes
    // 127.5 and is rounded to 128.
    for (int step = 0; step <= steps; ++step) {
        const float value = cmsEvalToneCurveFloat(reverse, top * static_cast<float>(step) / static_cast<float>(steps));
        if (!std::isfinite(value))
            return false;
        table[step] = static_cast<BYTE>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    }
    return true;
}

}  // namespace

std::unique_ptr<MatrixShaper> MatrixShaper::Make(void* in, void* out)
{
    Matrix inToXyz;
    Matrix outToXyz;
    Matrix xyzToOut;
    if (!ReadMatrix(in, inToXyz) || !ReadMatrix(out, outToXyz) || !Invert(outToXyz, xyzToOut))
        return nullptr;
    auto shaper = std::unique_ptr<MatrixShaper>(new (std::nothrow) MatrixShaper);
    if (!shaper)
        return nullptr;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Input light goes to the connection space first, then to the output's light, hence
            // xyzToOut on the left.
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += xyzToOut[r][k] * inToXyz[k][c];
            // A gamut far wider than any real one is left to the library.
            if (!std::isfinite(sum) || std::abs(sum) > 64)
                return nullptr;
            shaper->m_tables.matrix[r][c] = static_cast<float>(sum);
        }
    for (int channel = 0; channel < 3; ++channel) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(in, kCurveTags[channel]));
        float* linear = shaper->m_tables.linear[channel];
        for (int v = 0; v < 256; ++v) {
            const float light = cmsEvalToneCurveFloat(curve, static_cast<float>(v) / 255.0f);
            if (!std::isfinite(light))
                return nullptr;
            linear[v] = std::clamp(light, 0.0f, 1.0f);
        }
        const auto* outCurve = static_cast<const cmsToneCurve*>(cmsReadTag(out, kCurveTags[channel]));
        // The reversed curve is a new one owned here, unlike those from cmsReadTag, and is freed
        // below before the result is tested, so that neither path leaks it.
        cmsToneCurve* reverse = cmsReverseToneCurve(outCurve);
        if (!reverse)
            return nullptr;
        BYTE* encoded = shaper->m_tables.encoded[channel];
        const bool finite = Tabulate(reverse, 1.0f, kShaperSteps, encoded) &&
                            Tabulate(reverse, kShaperDark, kShaperDarkSteps, encoded + kShaperDarkStart);
        cmsFreeToneCurve(reverse);
        if (!finite)
            return nullptr;
    }
    return shaper;
}

void MatrixShaper::Apply(const BYTE* in, std::size_t inStride, BYTE* out, std::size_t outStride, UINT count,
                         UINT rows) const
{
    // Only numbers were kept, so the profiles may be closed once Make has returned.
    FastShaperKernels().rows(m_tables, in, inStride, out, outStride, count, rows);
}
