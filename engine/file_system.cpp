#include "engine/file_system.h"

#include <cstddef>

bool MatchesWildcard(const char* pszName, std::size_t nLength, const std::string& strPattern)
{
    // Greedy match with one point of return: the last '*' seen and the name position it has
    // swallowed up to. Linear in practice, never worse than the product of the two lengths.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t nStarPattern = std::string::npos;
    std::size_t nStarName = 0;
    while (n < nLength)
    {
        if (p < strPattern.size() && strPattern[p] == '*')
        {
            nStarPattern = p++;
            nStarName = n;
        }
        else if (p < strPattern.size() && strPattern[p] == pszName[n])
        {
            ++p;
            ++n;
        }
        else if (nStarPattern != std::string::npos)
        {
            p = nStarPattern + 1;
            n = ++nStarName;
        }
        else
        {
            return false;
        }
    }
    while (p < strPattern.size() && strPattern[p] == '*')
    {
        ++p;
    }
    return p == strPattern.size();
}
