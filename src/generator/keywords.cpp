/*
 * Holds the fixed wording of the generated script in its output languages: the keywords, the
 * section titles and a few short notes. Each row carries one text in three columns, French without
 * accents, French with accents, then English. Code that needs a text hands its row to keyword(),
 * which leaves the choice of column to in_output_language() and returns the string it picks. The
 * rows are constants, so nothing here changes during a run. A const at namespace scope stays
 * private to its source file unless an extern declaration comes before it, so other files can use
 * these rows only through the header included here.
 */
#include "generator/keywords.h"


// The accented column is written as Latin-1 bytes: \xe9 is e acute, \xe8 e grave. Literals are
// split after each escape so that a following hexadecimal letter is not read into it.

const char *keyword(const KeywordRow &row) { return in_output_language(row); }

// The French keywords have no accented spelling, so their first two columns repeat the same word.
// The column order must stay the same in every row: swapping two entries compiles without
// complaint but gives the word of the wrong language.
const KeywordRow KW_HEADER = {{"ENTETE", "ENTETE", "HEADER"}};
const KeywordRow KW_BEGIN = {{"DEBUT", "DEBUT", "BEGIN"}};
const KeywordRow KW_SERVICE_TYPE = {{"TYPE_SERVICE", "TYPE_SERVICE", "SERVICE_TYPE"}};
const KeywordRow KW_USE = {{"UTILISE", "UTILISE", "USE"}};
const KeywordRow KW_ENVIRONMENT = {{"ENVIRONNEMENT", "ENVIRONNEMENT", "ENVIRONMENT"}};
const KeywordRow KW_END = {{"FIN", "FIN", "END"}};
const KeywordRow KW_FAMILY = {{"FAMILLE", "FAMILLE", "FAMILY"}};
const KeywordRow KW_DEFINE = {{"DEFINIR", "DEFINIR", "DEFINE"}};
const KeywordRow KW_STUB = {{"MUET", "MUET", "STUB"}};
const KeywordRow KW_OTHERS = {{"autres", "autres", "others"}};
const KeywordRow KW_ARRAY = {{"TAB", "TAB", "ARRAY"}};
const KeywordRow KW_EV = {{"va", "va", "ev"}};

// Fills both French columns from one text. It suits only wording that is the same with and without
// accents, as the capital titles are; a title with accented letters needs its three columns
// written out, as in CMT_SERVICE.
#define SAME_FRENCH(french, english) {{french, french, english}}

const KeywordRow CMT_USE_DECLARATIONS = SAME_FRENCH("-- DECLARATIONS DES HEADERS EN INCLUSION (OPTION -UTILISE)",
                                                    "-- INCLUDED HEADERS DECLARATIONS (-USE OPTION)");
const KeywordRow CMT_INSERT_DECLARATIONS = SAME_FRENCH("-- DECLARATIONS DU FICHIER EN INCLUSION (OPTION -INSERE)",
                                                       "-- INCLUDED FILE DECLARATIONS (-INCLUDED OPTION)");
const KeywordRow CMT_INTEGRATE_DECLARATIONS = SAME_FRENCH(
    "-- DECLARATIONS NECESSAIRES AU TEST (OPTION -INTEGRE)", "-- TO THE TEST NECESSARY DECLARATIONS (-INTEGRATE OPTION)");
const KeywordRow CMT_ENVIRONMENTS = SAME_FRENCH("-- DECLARATIONS DES ENVIRONNEMENTS", "-- ENVIRONMENTS DECLARATIONS");
const KeywordRow CMT_SERVICES = SAME_FRENCH("-- DECLARATIONS DES SERVICES", "-- SERVICES DECLARATIONS");
const KeywordRow CMT_INSERTED_FILE_ENVIRONMENT = SAME_FRENCH("-- ENVIRONNEMENT DU FICHIER INSERE",
                                                             "-- INCLUDED FILE ENVIRONNEMENT");
const KeywordRow CMT_INTEGRATED_FILES_ENVIRONMENTS = SAME_FRENCH("-- ENVIRONNEMENTS DES FICHIERS INTEGRES",
                                                                 "-- INTEGRATED FILES ENVIRONNEMENTS");
const KeywordRow CMT_SIMULATED_FILES_ENVIRONMENTS = SAME_FRENCH("-- ENVIRONNEMENTS DES FICHIERS SIMULES",
                                                                "-- SIMULATED FILES ENVIRONNEMENTS");
const KeywordRow CMT_TESTED_FILE_ENVIRONMENT = SAME_FRENCH("-- ENVIRONNEMENT DU FICHIER TESTE",
                                                           "-- TESTED FILE ENVIRONNEMENT");
// The blank that ends both columns belongs to the text: a name written straight after the title
// would otherwise run into its last word.
const KeywordRow CMT_TESTED_FILE_DECLARATIONS = SAME_FRENCH("-- DECLARATIONS LIEES AU FICHIER TESTE ",
                                                            "-- TESTED FILE DECLARATIONS ");
const KeywordRow CMT_TESTED_FILE_INCLUDES = SAME_FRENCH("-- FICHIERS EN INCLUSION DU FICHIER TESTE ",
                                                        "-- TESTED FILE INCLUDE DIRECTIVES ");
const KeywordRow CMT_SIMULATED_STUBS = SAME_FRENCH("-- DECLARATIONS DES MUETS DES FICHIERS SIMULES ",
                                                   "-- STUB DECLARATIONS OF THE SIMULATED FILES");
const KeywordRow CMT_UNIT_STUBS = SAME_FRENCH("-- DECLARATIONS DES MUETS DES UNITES TESTEES OU INTEGREES",
                                              "-- STUB DECLARATIONS OF THE TESTED OR INTEGRATED UNITS");
const KeywordRow CMT_RETIRED_BLOCKS = SAME_FRENCH("-- BLOCS QUI NE SONT PLUS GENERES (OPTION -MISE_A_JOUR)",
                                                  "-- BLOCKS NO LONGER GENERATED (-UPDATE OPTION)");
// The split matters here because "c" is a hexadecimal digit: unsplit, the escape would be read as
// \xe9c, a value too large for one char.
const KeywordRow CMT_SERVICE = {{"-- Declaration du service ", "-- D\xe9" "claration du service ",
                                 "-- Declaration of the service "}};
const KeywordRow CMT_PARAMETERS = {{"-- Declarations des parametres du service teste",
                                    "-- D\xe9" "clarations des param\xe8" "tres du service test\xe9",
                                    "-- Tested service parameters declarations"}};
// The second escape needs no split, since the blank after it already ends the hexadecimal digits.
const KeywordRow CMT_RETURN_TYPE = {{"-- Declaration du type retourne par la fonction",
                                     "-- D\xe9" "claration du type retourn\xe9 par la fonction",
                                     "-- By function returned type declaration"}};
const KeywordRow CMT_GLOBALS = {{"-- Declarations des variables globales du fichier teste",
                                 "-- D\xe9" "clarations des variables globales du fichier test\xe9",
                                 "-- Declarations of the global variables of the tested file"}};
// "li\xe9" is split because the next letter, "e", is a hexadecimal digit; "int\xe9gr" is not,
// because "g" lies outside a to f.
const KeywordRow CMT_INTEGRATED_FILE = {{"-- Declarations liees au fichier integre ",
                                         "-- D\xe9" "clarations li\xe9" "es au fichier int\xe9gr\xe9 ",
                                         "-- Integrated file declarations "}};
const KeywordRow CMT_SIMULATED_FILE = {{"-- Declarations liees au fichier simule ",
                                        "-- D\xe9" "clarations li\xe9" "es au fichier simul\xe9 ",
                                        "-- Simulated file declarations "}};
const KeywordRow CMT_FILE_ENVIRONMENT = SAME_FRENCH("-- Environnement du fichier ", "-- Environment of the file ");
// Unlike the titles, this text and the next carry no leading "--", so code that prints them in a
// comment has to supply the mark itself.
const KeywordRow TXT_NO_PROTOTYPE_FILE = SAME_FRENCH("pas de fichier de prototype", "no prototype file");
const KeywordRow TXT_NO_PROTOTYPE = SAME_FRENCH("pas de prototype", "no prototype");

#undef SAME_FRENCH

// A plain string rather than a row, as it reads the same in each language and needs no call to
// keyword(). It begins with "--" as the titles do.
const char *const SEPARATOR_LINE =
    "--------------------------------------------------------------------------------";
