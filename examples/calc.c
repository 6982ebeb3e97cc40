/* A small calculator module: the example tested file. */
#include "calc.h"

calc_state calc_current;

int calc_add(int a, int b)
{
    int sum = a + b;
    if (sum > CALC_MAX)
        sum = CALC_MAX;
    calc_current.count++;
    calc_current.total += sum;
    return sum;
}

long calc_square(int value)
{
    return SQUARE((long)value);
}
