/*
 * Declares a capped, tallying addition and a squaring function, with their macros.
 */
#ifndef CALC_H
#define CALC_H

#define CALC_MAX 100
#define SQUARE(x) ((x) * (x))

typedef struct {
    int count;
    long total;
} calc_state;

extern calc_state calc_current;

int calc_add(int a, int b);
long calc_square(int value);

#endif
