#ifndef ENGINE_NAME_LIST_H
#define ENGINE_NAME_LIST_H

#include <cstddef>
#include <memory_resource>

// One element of a CNameList: a sort key and an entry name, each the element's own
// zero-terminated copy, linked toward the head (pPrev) and the tail (pNext).
struct NameNode
{
    NameNode* pNext;
    NameNode* pPrev;
    char* pszKey;
    char* pszName;
};

// A doubly linked list of (sort key, entry name) pairs kept in ascending key order and read
// back through a cursor. Keys compare byte by byte as unsigned values, a key that is the start
// of a longer key first; a key equal to keys already listed goes after all of them, so
// elements with equal keys keep their order of insertion from head to tail.
//
// Insert looks for its place from the tail toward the head, so that pairs inserted in ascending
// key order (as the renaming pass inserts them) each take constant time; the links, the order
// and the cursor are those a walk from the head would give. The list owns every element and
// both copies in it; nothing is removed before the list is destroyed, so pointers to elements
// and names stay valid for the list's whole life. Not thread-safe.
class CNameList
{
public:
    // Elements and copies come from chunks obtained from pUpstream, which must outlive
    // the list. A failure of pUpstream to give memory makes Insert return -1.
    explicit CNameList(std::pmr::memory_resource* pUpstream = std::pmr::new_delete_resource());
    ~CNameList();
    CNameList(const CNameList&) = delete;
    CNameList& operator=(const CNameList&) = delete;

    // Links a new element made from copies of pszKey and pszName (zero-terminated byte strings)
    // in at its place in key order. Returns 0, or -1 when memory cannot be obtained; on -1 the
    // head, the tail, the cursor and every link are as they were. The cursor never moves.
    int Insert(const char* pszKey, const char* pszName);

    NameNode* GetHead() const { return m_pHead; }
    NameNode* GetTail() const { return m_pTail; }

    // pNode must be an element of this list, or null.
    void SetCursor(NameNode* pNode) { m_pCursor = pNode; }

    // Require the cursor to be on an element. Return 1 and leave the cursor where it is when no
    // element follows (precedes); otherwise move it there and return 0.
    int StepNext();
    int StepPrev();

    // The name of the element under the cursor (the element's own copy); requires the cursor to
    // be on an element.
    const char* GetCursorName() const { return m_pCursor->pszName; }

private:
    // Hands out memory from large chunks and gives it all back at once when destroyed, so an
    // element costs no allocation of its own.
    class CArena : public std::pmr::memory_resource
    {
    public:
        explicit CArena(std::pmr::memory_resource* pUpstream)
            : m_pUpstream(pUpstream)
        {}
        ~CArena() override;
        CArena(const CArena&) = delete;
        CArena& operator=(const CArena&) = delete;

    private:
        struct Chunk
        {
            Chunk* pPrevChunk;
            std::size_t nBytes;
        };
        void* do_allocate(std::size_t nBytes, std::size_t nAlign) override;
        void do_deallocate(void*, std::size_t, std::size_t) override {}
        bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
        {
            return this == &other;
        }

        std::pmr::memory_resource* m_pUpstream;
        Chunk* m_pChunk = nullptr;
        char* m_pFree = nullptr;
        char* m_pEnd = nullptr;
    };

    CArena m_arena;
    NameNode* m_pHead = nullptr;
    NameNode* m_pTail = nullptr;
    NameNode* m_pCursor = nullptr;
};

// The key order of CNameList: negative when a sorts before b, 0 when equal, positive after.
int CompareKeys(const char* pszA, const char* pszB);

#endif  // ENGINE_NAME_LIST_H
