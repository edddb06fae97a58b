// The ways tests and benchmarks run the pieces of a picture decoded in bands.
#pragma once

#include "picture/JpegBands.h"

// At most most threads, each taking the next piece; most 0: a thread for each piece, as the
// decoding threads take them when they are free.
RunPieces PiecesOnThreads(int most = 0);
// One after the other, on the caller's thread.
extern const RunPieces PiecesInline;
