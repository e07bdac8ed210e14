/*
 * Scales integers through a 64-bit product and answers icon metrics from fixed sizes.
 */
#include "framework/core/win_types.h"

#include <cstdint>
#include <cstdlib>

int MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
    {
        return -1;
    }
    long long nProduct = static_cast<long long>(nNumber) * nNumerator;
    // Half the divisor is added to the magnitude, so the truncating division rounds: 7 * 1 / 2
    // gives (7 + 1) / 2 = 4, and -7 gives -4.
    long long nHalf = std::llabs(static_cast<long long>(nDenominator)) / 2;
    bool bNegative = (nProduct < 0) != (nDenominator < 0);
    long long nAbs = std::llabs(nProduct);
    long long nQuotient = (nAbs + nHalf) / std::llabs(static_cast<long long>(nDenominator));
    long long nResult = bNegative ? -nQuotient : nQuotient;
    // A quotient outside 32 bits also gives -1, the same value as a true result of -1.
    if (nResult > INT32_MAX || nResult < INT32_MIN)
    {
        return -1;
    }
    return static_cast<int>(nResult);
}

int GetSystemMetrics(int nIndex)
{
    switch (nIndex)
    {
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}
