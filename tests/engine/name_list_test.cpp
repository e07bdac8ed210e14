#include "engine/name_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {
using Pair = std::pair<std::string, std::string>;

// Walks the list from the head by its links and checks them against a walk from the tail:
// every pPrev mirrors a pNext, the walk ends at the tail, and the reverse walk gives the same
// elements reversed. Returns the (key, name) pairs from head to tail.
std::vector<Pair> CheckedPairs(const CNameList& list)
{
    std::vector<Pair> pairs;
    std::vector<const NameNode*> nodes;
    const NameNode* pPrev = nullptr;
    for (const NameNode* p = list.GetHead(); p != nullptr; p = p->pNext)
    {
        EXPECT_EQ(p->pPrev, pPrev);
        nodes.push_back(p);
        pairs.emplace_back(p->pszKey, p->pszName);
        pPrev = p;
    }
    EXPECT_EQ(list.GetTail(), pPrev);
    std::vector<const NameNode*> reverse;
    for (const NameNode* p = list.GetTail(); p != nullptr; p = p->pPrev)
    {
        reverse.push_back(p);
    }
    std::reverse(reverse.begin(), reverse.end());
    EXPECT_EQ(nodes, reverse);
    return pairs;
}

std::vector<std::string> WalkNames(CNameList& list, bool bBackward)
{
    std::vector<std::string> names;
    list.SetCursor(bBackward ? list.GetTail() : list.GetHead());
    do
    {
        names.emplace_back(list.GetCursorName());
    } while ((bBackward ? list.StepPrev() : list.StepNext()) == 0);
    return names;
}

// Gives memory until its budget of allocations is spent, then refuses.
class CBudgetResource : public std::pmr::memory_resource
{
public:
    explicit CBudgetResource(int nAllocations)
        : m_nLeft(nAllocations)
    {}

private:
    void* do_allocate(std::size_t nBytes, std::size_t nAlign) override
    {
        if (m_nLeft == 0)
        {
            throw std::bad_alloc();
        }
        --m_nLeft;
        return std::pmr::new_delete_resource()->allocate(nBytes, nAlign);
    }
    void do_deallocate(void* p, std::size_t nBytes, std::size_t nAlign) override
    {
        std::pmr::new_delete_resource()->deallocate(p, nBytes, nAlign);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        return this == &other;
    }
    int m_nLeft;
};
}  // namespace

TEST(NameList, SingleElementIsHeadAndTailAndHasNoNeighbours)
{
    CNameList list;
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
    ASSERT_EQ(list.Insert("k", "n"), 0);
    ASSERT_NE(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetHead(), list.GetTail());
    list.SetCursor(list.GetHead());
    EXPECT_EQ(list.StepNext(), 1);
    EXPECT_EQ(list.StepPrev(), 1);
    EXPECT_STREQ(list.GetCursorName(), "n");
}

TEST(NameList, KeysCompareAsUnsignedBytes)
{
    struct Case
    {
        std::vector<std::string> inserted;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"m", "a", "z"}, {"a", "m", "z"}},           {{"ab", "a"}, {"a", "ab"}},
        {{"a\x80", "a\x7f"}, {"a\x7f", "a\x80"}},     {{"\xff", "\x01"}, {"\x01", "\xff"}},
        {{"a", "B", "b", "A"}, {"A", "B", "a", "b"}}, {{"img05", "img-03"}, {"img-03", "img05"}},
    };
    for (const Case& c : cases)
    {
        CNameList list;
        for (const std::string& strKey : c.inserted)
        {
            ASSERT_EQ(list.Insert(strKey.c_str(), strKey.c_str()), 0);
        }
        std::vector<std::string> keys;
        for (const Pair& pair : CheckedPairs(list))
        {
            keys.push_back(pair.first);
        }
        EXPECT_EQ(keys, c.expected) << "first inserted: " << c.inserted.front();
    }
}

TEST(NameList, EqualKeysKeepInsertionOrderBothWays)
{
    CNameList list;
    ASSERT_EQ(list.Insert("k2", "first"), 0);
    ASSERT_EQ(list.Insert("k2", "second"), 0);
    ASSERT_EQ(list.Insert("k1", "k1"), 0);
    ASSERT_EQ(list.Insert("k2", "third"), 0);
    EXPECT_EQ(
        CheckedPairs(list),
        (std::vector<Pair>{{"k1", "k1"}, {"k2", "first"}, {"k2", "second"}, {"k2", "third"}}));
    EXPECT_EQ(WalkNames(list, true), (std::vector<std::string>{"third", "second", "first", "k1"}));
}

// Every element must be placed exactly where a walk from the head would place it: compared with
// a stable sort of the same pairs, over many duplicate and prefix keys.
TEST(NameList, MatchesStableSortOfManyInsertions)
{
    std::mt19937 random(7);
    const std::string alphabet = "ab\x7f\x80";
    CNameList list;
    std::vector<Pair> model;
    for (int i = 0; i < 3000; ++i)
    {
        std::string strKey;
        const int nLength = static_cast<int>(random() % 4);
        for (int j = 0; j < nLength; ++j)
        {
            strKey += alphabet[random() % alphabet.size()];
        }
        const std::string strName = std::to_string(i);
        ASSERT_EQ(list.Insert(strKey.c_str(), strName.c_str()), 0);
        model.emplace_back(strKey, strName);
    }
    std::stable_sort(model.begin(), model.end(), [](const Pair& a, const Pair& b) {
        return CompareKeys(a.first.c_str(), b.first.c_str()) < 0;
    });
    EXPECT_EQ(CheckedPairs(list), model);
}

TEST(NameList, InsertKeepsCursorAndOwnCopies)
{
    CNameList list;
    char szKey[] = "m";
    char szName[] = "middle";
    ASSERT_EQ(list.Insert(szKey, szName), 0);
    list.SetCursor(list.GetHead());
    szKey[0] = 'z';
    szName[0] = 'X';
    ASSERT_EQ(list.Insert("a", "before"), 0);
    ASSERT_EQ(list.Insert("z", "after"), 0);
    EXPECT_STREQ(list.GetCursorName(), "middle");
    EXPECT_EQ(CheckedPairs(list),
              (std::vector<Pair>{{"a", "before"}, {"m", "middle"}, {"z", "after"}}));
}

// A failed Insert leaves every link, the ends and the cursor as they were. Texts longer than a
// chunk need memory of their own, so the failure strikes after the element, or its key, was
// already made.
TEST(NameList, FailedInsertChangesNothing)
{
    const std::string strLong(100 * 1024, 'x');
    struct Case
    {
        const char* pszWhat;
        std::string strKey;
        std::string strName;
    };
    const Case cases[] = {
        {"key copy", strLong, "n"},
        {"name copy", "k", strLong},
    };
    for (const Case& c : cases)
    {
        CBudgetResource budget(1);
        CNameList list(&budget);
        ASSERT_EQ(list.Insert("b", "b"), 0);
        ASSERT_EQ(list.Insert("d", "d"), 0);
        list.SetCursor(list.GetTail());
        const NameNode* pHead = list.GetHead();
        const NameNode* pTail = list.GetTail();

        EXPECT_EQ(list.Insert(c.strKey.c_str(), c.strName.c_str()), -1) << c.pszWhat;
        EXPECT_EQ(list.GetHead(), pHead) << c.pszWhat;
        EXPECT_EQ(list.GetTail(), pTail) << c.pszWhat;
        EXPECT_STREQ(list.GetCursorName(), "d") << c.pszWhat;
        EXPECT_EQ(CheckedPairs(list), (std::vector<Pair>{{"b", "b"}, {"d", "d"}})) << c.pszWhat;
        ASSERT_EQ(list.Insert("c", "c"), 0) << c.pszWhat;
        EXPECT_EQ(CheckedPairs(list), (std::vector<Pair>{{"b", "b"}, {"c", "c"}, {"d", "d"}}));
    }
}
