// The template's language-dependent words and comments: one row per text, three columns (French,
// French with accented Latin-1 letters, English), selected by output_language.
#pragma once

#include "support/language.h"

using KeywordRow = LanguageWords;

// The row's text in the run's language.
const char *keyword(const KeywordRow &row);

extern const KeywordRow KW_HEADER;
extern const KeywordRow KW_BEGIN;
extern const KeywordRow KW_SERVICE_TYPE;
extern const KeywordRow KW_USE;
extern const KeywordRow KW_ENVIRONMENT;
extern const KeywordRow KW_END;
extern const KeywordRow KW_FAMILY;
extern const KeywordRow KW_DEFINE;
extern const KeywordRow KW_STUB;
extern const KeywordRow KW_OTHERS;
extern const KeywordRow KW_ARRAY;
extern const KeywordRow KW_EV;
extern const KeywordRow CMT_USE_DECLARATIONS;
extern const KeywordRow CMT_INSERT_DECLARATIONS;
extern const KeywordRow CMT_INTEGRATE_DECLARATIONS;
extern const KeywordRow CMT_ENVIRONMENTS;
extern const KeywordRow CMT_SERVICES;
extern const KeywordRow CMT_INSERTED_FILE_ENVIRONMENT;
extern const KeywordRow CMT_INTEGRATED_FILES_ENVIRONMENTS;
extern const KeywordRow CMT_SIMULATED_FILES_ENVIRONMENTS;
extern const KeywordRow CMT_TESTED_FILE_ENVIRONMENT;
extern const KeywordRow CMT_TESTED_FILE_DECLARATIONS;
extern const KeywordRow CMT_TESTED_FILE_INCLUDES;
extern const KeywordRow CMT_SIMULATED_STUBS;
extern const KeywordRow CMT_UNIT_STUBS;
// The banner of the blocks that an update no longer finds in the new template (-UPDATE).
extern const KeywordRow CMT_RETIRED_BLOCKS;
extern const KeywordRow CMT_SERVICE;
extern const KeywordRow CMT_PARAMETERS;
extern const KeywordRow CMT_RETURN_TYPE;
extern const KeywordRow CMT_GLOBALS;
extern const KeywordRow CMT_INTEGRATED_FILE;
extern const KeywordRow CMT_SIMULATED_FILE;
extern const KeywordRow CMT_FILE_ENVIRONMENT;
extern const KeywordRow TXT_NO_PROTOTYPE_FILE;
extern const KeywordRow TXT_NO_PROTOTYPE;

// 80 hyphen-minus characters, the same in every language.
extern const char *const SEPARATOR_LINE;
