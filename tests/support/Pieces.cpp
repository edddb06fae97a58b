/*
 * Runs numbered pieces of work, either on threads that draw from one shared counter or in order on
 * the caller's thread.
 */
#include "tests/support/Pieces.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

RunPieces PiecesOnThreads(int most)
{
    return [most](int count, const std::function<void(int)>& piece) {
        std::atomic<int> next{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < (most > 0 ? std::min(count, most) : count); ++t)
            threads.emplace_back([&] {
                // The atomic increment gives each number to one thread; drawing count or more ends
                // the thread.
                for (int i; (i = next++) < count;)
                    piece(i);
            });
        for (std::thread& thread : threads)
            thread.join();
    };
}

const RunPieces PiecesInline = [](int count, const std::function<void(int)>& piece) {
    for (int i = 0; i < count; ++i)
        piece(i);
};
