// The sine of a double, computed with nothing but IEEE additions, subtractions and
// multiplications of doubles and integer arithmetic, so that every platform gives
// the same bits (C libraries differ, above all for large arguments). The argument is
// reduced exactly, and the result is correctly rounded but for the rarest cases.
#pragma once

double sine(double x);
