// Sorting the picture list by its lower-cased keys.
#include "frame/MainFrame.h"

#include <cstring>
#include <utility>

// The middle entry as pivot keeps a list that is already in order, or in reverse order, at
// n log n. Equal keys are ordered by the paths themselves, so the result never depends on the
// order of enumeration.
void CMainFrame::SortPictures(int lo, int hi)
{
    const char* keys = m_PictureKeyText.c_str();
    auto compare = [this, keys](int i, int j) {
        int order = std::strcmp(keys + m_PictureKeys[static_cast<size_t>(i)],
                                keys + m_PictureKeys[static_cast<size_t>(j)]);
        return order != 0 ? order : m_Pictures[i].Compare(m_Pictures[j]);
    };
    // The smaller part is sorted by recursion and the larger one in this loop, so that the depth
    // stays below log2(n) whatever names a folder holds.
    while (hi > lo) {
        // The pivot is followed where the swaps take it rather than copied.
        int pivot = lo + (hi - lo) / 2;
        int i = lo;
        int j = hi;
        while (i <= j) {
            while (i < hi && compare(i, pivot) < 0)
                ++i;
            while (j > lo && compare(j, pivot) > 0)
                --j;
            if (i <= j) {
                if (i != j) {
                    std::swap(m_PictureKeys[static_cast<size_t>(i)], m_PictureKeys[static_cast<size_t>(j)]);
                    m_Pictures[i].swap(m_Pictures[j]);
                    if (pivot == i)
                        pivot = j;
                    else if (pivot == j)
                        pivot = i;
                }
                ++i;
                --j;
            }
        }
        if (j - lo < hi - i) {
            if (lo < j)
                SortPictures(lo, j);
            lo = i;
        } else {
            if (i < hi)
                SortPictures(i, hi);
            hi = j;
        }
    }
}
