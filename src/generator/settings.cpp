/*
 * Defines the run's shared settings and its language, English by default.
 */
#include "generator/settings.h"

Settings settings;
int output_language = 2;
