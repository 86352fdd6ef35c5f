/*
 * Decides the order of two names by walking both in step. Where both stand on a digit, the whole
 * runs are compared as numbers; elsewhere single characters decide.
 */
#include "browsers/NaturalOrder.h"

namespace {

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The run of digits from pos without its leading zeros: [start, end).
void DigitRun(QStringView text, qsizetype pos, qsizetype& start, qsizetype& end)
{
    start = pos;
    while (start < text.size() && text[start] == QLatin1Char('0'))
        ++start;
    end = start;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
}

} // namespace

int NaturalCompare(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            qsizetype aStart, aEnd, bStart, bEnd;
            DigitRun(a, i, aStart, aEnd);
            DigitRun(b, j, bStart, bEnd);
            // More significant digits: the larger number.
            if (aEnd - aStart != bEnd - bStart)
                return aEnd - aStart < bEnd - bStart ? -1 : 1;
            for (qsizetype k = 0; k < aEnd - aStart; ++k)
                if (a[aStart + k] != b[bStart + k])
                    return a[aStart + k] < b[bStart + k] ? -1 : 1;
            // Each side skips to its own end: in a01 and a1 the runs differ in length but not in
            // value.
            i = aEnd;
            j = bEnd;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}
