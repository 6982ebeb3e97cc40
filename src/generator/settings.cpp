/*
 * Gives the one settings object its storage, with the header's defaults.
 */
#include "generator/settings.h"

Settings settings;
