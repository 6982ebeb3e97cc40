// Small text utilities shared by several modules. Blanks are the space and the tab only.
#pragma once

const char *trim_bounds(const char *text, int *leading, int *length);
void copy_trimmed(const char *text, char *buffer);
void pad_text(const char *text, char fill, int width, char *buffer);
void upper_case_text(char *text);
// A new block (owned by the caller, release with xrelease) holding the texts up to the null
// pointer, cut at CONCAT_LIMIT characters.
char *xstrjoin(const char *first, ...);
int same_path_prefix(const char *a, const char *b, int n);
