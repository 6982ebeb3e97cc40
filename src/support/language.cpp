#include "support/language.h"

OutputLanguage output_language = LANGUAGE_ENGLISH;

const char *in_output_language(const LanguageWords &words)
{
    const int column =
        output_language >= LANGUAGE_FRENCH && output_language <= LANGUAGE_ENGLISH ? output_language : LANGUAGE_ENGLISH;
    return words.columns[column];
}
