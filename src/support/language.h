// The language of the texts the tool writes (the template's words and comments, the symbol-table
// listing): one setting for the run.
#pragma once

enum OutputLanguage : int {
    LANGUAGE_FRENCH = 0,
    LANGUAGE_FRENCH_ACCENTED = 1,  // French with accented Latin-1 letters
    LANGUAGE_ENGLISH = 2,
};

// The run's language: English until the start-up reads TAVELLAN.
extern OutputLanguage output_language;

// One text in the three languages, in the order of OutputLanguage.
struct LanguageWords {
    const char *columns[3];
};

// The text of `words` in output_language (English for a value outside the three).
const char *in_output_language(const LanguageWords &words);
