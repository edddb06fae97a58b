/*
 * Checks the ID list functions byte for byte: sizes, steps, joining, copying one item, and
 * allocation. Input lists are byte vectors seen through a cast, while returned lists pass through
 * Take, which copies and frees them. The fixture's allocator stands in for the shell's, so that
 * leaked blocks and unreleased references show up as counts.
 */
#include "tests/support/ShellAllocator.h"
#include "tree/IdList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// An ID list of items with the given payloads (each item's count is added).
Bytes MakeList(const std::vector<Bytes>& payloads)
{
    Bytes list;
    for (const Bytes& payload : payloads) {
        // The count includes its own two bytes and is stored low byte first, so the payload a, b,
        // c becomes 5, 0, a, b, c.
        size_t cb = payload.size() + 2;
        list.push_back(static_cast<BYTE>(cb & 0xFF));
        list.push_back(static_cast<BYTE>(cb >> 8));
        list.insert(list.end(), payload.begin(), payload.end());
    }
    // A count of zero ends the list, so a list without items is two bytes long.
    list.push_back(0);
    list.push_back(0);
    return list;
}

LPCITEMIDLIST Id(const Bytes& bytes) { return reinterpret_cast<LPCITEMIDLIST>(bytes.data()); }

Bytes BytesOf(LPCITEMIDLIST list, size_t size)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(list);
    return Bytes(p, p + size);
}

class IdListTest : public ::testing::Test {
protected:
    // Runs before the allocator member is destroyed, so its count can still be read.
    ~IdListTest() override { EXPECT_EQ(allocator.Live(), 0); }

    // The bytes of a list made by the helpers, which is then freed.
    Bytes Take(LPITEMIDLIST list)
    {
        if (!list) {
            ADD_FAILURE() << "no list";
            return {};
        }
        // The size and the bytes must be taken before the block is freed.
        Bytes bytes = BytesOf(list, IdListSize(list));
        allocator.Free(list);
        return bytes;
    }

    TestShellAllocator allocator;
};

// The sizes are 5 + 3 + 2 = 10 bytes here and 4 + 2 = 6 for kOne.
const Bytes kTwo = MakeList({{'a', 'b', 'c'}, {'d'}});
const Bytes kOne = MakeList({{'x', 'y'}});

}

TEST_F(IdListTest, SizesAndSteps)
{
    EXPECT_EQ(IdListSize(nullptr), 0u);
    // The temporary vector lives until the end of the full expression, so the pointer into it
    // holds during the call.
    EXPECT_EQ(IdListSize(Id(MakeList({}))), 2u);
    EXPECT_EQ(IdListSize(Id(kOne)), 6u);
    EXPECT_EQ(IdListSize(Id(kTwo)), 10u);
    // An item may have an odd count: the next one starts at any byte.
    EXPECT_EQ(reinterpret_cast<const BYTE*>(IdListNext(Id(kTwo))), kTwo.data() + 5);
    // Two steps pass 5 and 3 bytes and stop on the terminator at 8.
    EXPECT_EQ(reinterpret_cast<const BYTE*>(IdListNext(IdListNext(Id(kTwo)))), kTwo.data() + 8);
}

TEST_F(IdListTest, ConcatJoinsTheItemsUnderOneTerminator)
{
    // A null list on either side counts as having no items, as does one that is only a terminator.
    EXPECT_EQ(Take(IdListConcat(nullptr, Id(kOne))), kOne);
    EXPECT_EQ(Take(IdListConcat(Id(kTwo), Id(kOne))), MakeList({{'a', 'b', 'c'}, {'d'}, {'x', 'y'}}));
    EXPECT_EQ(Take(IdListConcat(Id(MakeList({})), Id(kOne))), kOne);
    EXPECT_EQ(Take(IdListConcat(Id(kOne), nullptr)), kOne);
}

TEST_F(IdListTest, CopyItemTakesTheFirstItemAndEndsTheList)
{
    EXPECT_EQ(Take(IdListCopyItem(&allocator, Id(kOne))), kOne);
    EXPECT_EQ(Take(IdListCopyItem(&allocator, Id(kTwo))), MakeList({{'a', 'b', 'c'}}));
}

TEST_F(IdListTest, AllocationsComeZeroedFromTheShellAllocatorOrNotAtAll)
{
    LPITEMIDLIST block = IdListAlloc(7);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(allocator.Live(), 1);
    EXPECT_EQ(BytesOf(block, 7), Bytes(7, 0));
    allocator.Free(block);
    // A reference taken on the allocator during the call must have been released again.
    EXPECT_EQ(allocator.References(), 0u);

    // From here on the next allocation fails. The three functions must then return null, and the
    // references must balance on that path too.
    allocator.FailAfter(0);
    EXPECT_EQ(IdListAlloc(4), nullptr);
    EXPECT_EQ(IdListConcat(Id(kTwo), Id(kOne)), nullptr);
    EXPECT_EQ(IdListCopyItem(&allocator, Id(kOne)), nullptr);
    EXPECT_EQ(allocator.References(), 0u);
}
