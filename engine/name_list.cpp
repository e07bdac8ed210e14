#include "engine/name_list.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {
// Chunks of this size hold many elements; a request larger than a chunk gets a chunk of its own.
constexpr std::size_t kChunkBytes = 64 * 1024;

char* CopyText(std::pmr::memory_resource& resource, const char* psz)
{
    const std::size_t nBytes = std::strlen(psz) + 1;
    char* pszCopy = static_cast<char*>(resource.allocate(nBytes, 1));
    std::memcpy(pszCopy, psz, nBytes);
    return pszCopy;
}
}  // namespace

int CompareKeys(const char* pszA, const char* pszB)
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(pszA);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(pszB);
    while (*a != 0 && *a == *b)
    {
        ++a;
        ++b;
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}

CNameList::CArena::~CArena()
{
    while (m_pChunk != nullptr)
    {
        Chunk* pPrev = m_pChunk->pPrevChunk;
        m_pUpstream->deallocate(m_pChunk, m_pChunk->nBytes, alignof(std::max_align_t));
        m_pChunk = pPrev;
    }
}

void* CNameList::CArena::do_allocate(std::size_t nBytes, std::size_t nAlign)
{
    auto alignUp = [nAlign](char* p) {
        const auto n = reinterpret_cast<std::uintptr_t>(p);
        return reinterpret_cast<char*>((n + nAlign - 1) & ~(std::uintptr_t{nAlign} - 1));
    };
    if (m_pFree != nullptr)
    {
        char* p = alignUp(m_pFree);
        if (p <= m_pEnd && static_cast<std::size_t>(m_pEnd - p) >= nBytes)
        {
            m_pFree = p + nBytes;
            return p;
        }
    }
    const std::size_t nHeader = (sizeof(Chunk) + alignof(std::max_align_t) - 1) /
                                alignof(std::max_align_t) * alignof(std::max_align_t);
    std::size_t nChunk = nHeader + nBytes + nAlign;
    if (nChunk < kChunkBytes)
    {
        nChunk = kChunkBytes;
    }
    // Throws std::bad_alloc when the upstream resource has no memory; nothing has changed then.
    Chunk* pChunk = static_cast<Chunk*>(m_pUpstream->allocate(nChunk, alignof(std::max_align_t)));
    pChunk->pPrevChunk = m_pChunk;
    pChunk->nBytes = nChunk;
    m_pChunk = pChunk;
    char* pStart = reinterpret_cast<char*>(pChunk) + nHeader;
    char* p = alignUp(pStart);
    m_pFree = p + nBytes;
    m_pEnd = reinterpret_cast<char*>(pChunk) + nChunk;
    return p;
}

CNameList::CNameList(std::pmr::memory_resource* pUpstream)
    : m_arena(pUpstream)
{}

CNameList::~CNameList() = default;

int CNameList::Insert(const char* pszKey, const char* pszName)
{
    NameNode* pNode = nullptr;
    try
    {
        pNode = static_cast<NameNode*>(m_arena.allocate(sizeof(NameNode), alignof(NameNode)));
        pNode->pNext = nullptr;
        pNode->pPrev = nullptr;
        pNode->pszKey = CopyText(m_arena, pszKey);
        pNode->pszName = CopyText(m_arena, pszName);
    }
    catch (const std::bad_alloc&)
    {
        // What the arena handed out stays unused until the list goes; no link was made.
        return -1;
    }

    // The element goes after the last element whose key is less than or equal to the new key,
    // which is where a walk from the head stops: before the first greater key. The search runs
    // from the tail, so that keys inserted in ascending order each land there at once.
    NameNode* pAfter = m_pTail;
    while (pAfter != nullptr && CompareKeys(pAfter->pszKey, pNode->pszKey) > 0)
    {
        pAfter = pAfter->pPrev;
    }

    NameNode* pBefore = pAfter != nullptr ? pAfter->pNext : m_pHead;
    pNode->pPrev = pAfter;
    pNode->pNext = pBefore;
    if (pAfter != nullptr)
    {
        pAfter->pNext = pNode;
    }
    else
    {
        m_pHead = pNode;
    }
    if (pBefore != nullptr)
    {
        pBefore->pPrev = pNode;
    }
    else
    {
        m_pTail = pNode;
    }
    return 0;
}

int CNameList::StepNext()
{
    if (m_pCursor->pNext == nullptr)
    {
        return 1;
    }
    m_pCursor = m_pCursor->pNext;
    return 0;
}

int CNameList::StepPrev()
{
    if (m_pCursor->pPrev == nullptr)
    {
        return 1;
    }
    m_pCursor = m_pCursor->pPrev;
    return 0;
}
