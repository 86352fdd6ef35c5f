#pragma once
// The order of object names in the browsers: letters without regard to case,
// runs of digits by their value, so t2 comes before t10.

#include <QStringView>

// Compares two names already case-folded (QString::toCaseFolded): negative,
// zero or positive. Names that differ only in leading zeros compare equal.
int NaturalCompare(QStringView a, QStringView b);
