// The message catalogue of the tool chain's four modules (squelet, modbas, bibli, ana_c_cpp).
//
// Each entry is translated in the context of its class, through the translators installed at
// start-up, when its text is first looked up; a text missing from the translation files stays in
// English. The modules register in that order, and a later registration replaces the text of an
// earlier one with the same code (ERRINTERN, IMPOUVFIC and IMPFERFIC are registered more than
// once).

#include "diagnostics/catalogue.h"

#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Never destroyed: the process ends without taking apart the map node by node.
MessageCatalogue &message_catalogue = *new MessageCatalogue;

namespace {

// One message: the code callers look it up by and the English source text. The pointers refer to
// string literals, so tables of entries own nothing and stay valid for the whole process. The
// markers %1 and %2 are left in place by the catalogue, which hands out the text unfilled.
struct Entry {
    const char *code;
    const char *text;
    const char *comment = nullptr; // a translator comment of its own, for a class without any
};

// Most classes give each entry the translator comment that names its code, so that a translation
// file can tell apart two codes of one class that share a source text.
enum class Comment { error_code, none };

}  // namespace

// The entries that a module registers together: a translated class (with its translation
// context), or entries whose text is only the markers (no context: never translated).
struct CatalogueSource {
    // Matched by content in register_classes, and only for the rows of entry_classes. The two
    // plain sources are registered by name, so nothing compares theirs.
    const char *module;
    // The translation context, which must equal the one in the translation files. Null makes
    // source_text return the text without asking any translator.
    const char *context;
    // Points into the table given to the constructor, which is not copied and has to outlive this
    // object.
    const Entry *first;
    std::size_t count;
    Comment comment;

    // Takes the table by reference to an array so that N is deduced from it: squelet_errors gives
    // a count of 2, and a row added to a table is picked up with no other change. The constructor
    // is not explicit because the rows of entry_classes are built from plain brace lists.
    template <std::size_t N>
    CatalogueSource(const char *module, const char *context, const Entry (&entries)[N], Comment comment)
        : module(module), context(context), first(entries), count(N), comment(comment)
    {
    }
    // Together with end(), this lets a range-based for walk the entries in table order, as
    // translated_entries, texts and add_source do.
    const Entry *begin() const { return first; }
    const Entry *end() const { return first + count; }
};

namespace {

// The translator comment of one entry of a class (null when it has none).
QByteArray translator_comment(const Entry &entry, Comment comment)
{
    // The code decides alone here: for ERRINTERN the result is Error code is "ERRINTERN", and a
    // comment held by the entry itself would be ignored.
    if (comment == Comment::error_code)
        return QByteArray("Error code is \"") + entry.code + '"';
    // The null array becomes an empty string in translated_entries.
    return entry.comment ? QByteArray(entry.comment) : QByteArray();
}

// The same comment for a registration, which asks for it once per entry at every start-up: it is
// built in place, with no allocation. The text lives as long as the object.
class RegistrationComment {
public:
    // Picks one of three places for the text: the entry's own literal, which may be null, the
    // array inside the object, or a QByteArray when the array would be too small. In each case
    // text_ is set last, once the bytes it points to are complete.
    RegistrationComment(const Entry &entry, Comment comment)
    {
        // No copy is needed, since the entry's comment is a literal that outlives this object.
        if (comment != Comment::error_code) {
            text_ = entry.comment;
            return;
        }
        // The wording must stay the same as in translator_comment. That function supplies the
        // comments listed by translated_entries, while this one supplies the comments used at
        // lookup, and a translation is found by its comment as well as by its text.
        static constexpr char prefix[] = "Error code is \"";
        const std::size_t length = std::strlen(entry.code);
        // sizeof prefix is 16, the 15 visible characters plus a terminator, so the sum counts
        // prefix, code, closing quote and final null. A code of 9 characters needs 16 + 9 + 1 = 26
        // bytes, and the longest that fits in 48 has 31.
        if (sizeof prefix + length + 1 > sizeof buffer_) {  // no code is that long
            // built_ is a member so that the bytes behind constData() last as long as text_ does;
            // a local array would be gone when the constructor returns.
            built_ = translator_comment(entry, comment);
            text_ = built_.constData();
            return;
        }
        // The - 1 leaves out the prefix's own terminator, which would otherwise end the string
        // before the code. From here on, end marks the next free byte.
        char *end = std::copy(prefix, prefix + sizeof prefix - 1, buffer_);
        end = std::copy(entry.code, entry.code + length, end);
        *end++ = '"';
        *end = '\0';
        // From now on the object points into itself, which is why it can't be copied.
        text_ = buffer_;
    }
    // A member-by-member copy would leave text_ aimed at the buffer of the source object, and
    // dangling once that object is gone.
    RegistrationComment(const RegistrationComment &) = delete;
    RegistrationComment &operator=(const RegistrationComment &) = delete;

    // Null when the entry has no comment.
    const char *text() const { return text_; }

private:
    // Left uninitialised, because it is read only through text_, which points here only after the
    // constructor has written the whole string.
    char buffer_[48];
    QByteArray built_;
    const char *text_ = nullptr;
};


// squelet: the template generator's own messages.
const Entry squelet_fatal_errors[] = {
    {"IMPFICREN", "%1Unable to rename the file 'generated_file' in 'generated_file'_bck: %2"},
    {"IMPLECFIC", "%1Unable to read the file %2"},
    {"IMPRESFIC", "%1Unable to restore the file %2"},
    {"UNINOTFUN", "%1Unit %2 not found"},
    {"SPENOTFUN", "%1Package interface %2 not found"},
    {"MAJLANGUE", "%1The previous template %2 is written in another language than this run: set TAVELLAN as for "
                  "that template"},
    // Replaced by the bibli texts (and, for ERRINTERN, the ana_c_cpp one).
    {"IMPOUVFIC", "%1Unable to open the file %2"},
    {"IMPFERFIC", "%1Unable to close the file %2"},
    {"ERRINTERN", "%1Internal error %2"},
};

// The English text is also the key by which a translation is found. Rewording an entry in a
// translated class, even by one space, detaches it from its existing translations until the
// translation files are updated too.
const Entry squelet_errors[] = {
    {"NOGENUNIT", "%1No test generated for the unit %2"},
    {"OPNOTFUND", "%1Operation %2 not found"},
};

// A text split over two lines is joined by the language into one literal, so the space at the end
// of the first part belongs to the message and to its translation key.
const Entry squelet_warnings[] = {
    {"OPTCMDIMP", "%1Option %2 not allowed on the command line"},
    {"WITHMISNG", "%1Missing with clause %2"},
    {"EVINITVAL", "%1Initial value of %2 is evaluated at run time"},
    {"ASYNTAXER", "%1Syntax error in the analysed file %2"},
    // The update of a previous template (-UPDATE).
    {"MAJNONGEN", "%1The file %2 was not written by this tool: it is not merged, only backed up"},
    {"MAJSERMOD", "%1The declarations of the service %2 changed: its previous block is kept commented out in the new one"},
    {"MAJMUEMOD", "%1The declarations of the stub block %2 changed: its previous block is kept commented out in the new "
                  "one"},
    {"MAJBLCSUP", "%1The block %2 is no longer generated: it is kept commented out at the end of the template"},
    {"MAJVARSUP", "%1The variable %2 is no longer in its environment: its line is kept commented out"},
};

// The trailing _bck and the quoted words are ordinary text; %1 and %2 are the only markers.
const Entry squelet_informations[] = {
    {"FICRENAME", "%1The file 'generated_file' has been renamed in 'generated_file'_bck: %2"},
    {"NOGENERAT", "%1tests plan %2 was not generated"},
    {"MAJBILANS", "%1Services of the updated template: %2"},
};

// modbas: the run summary and the command files. Its messages carry no translator comment,
// except ENDNOENWR.
const Entry modbas_errors[] = {
    {"ENDERRWAR", "End of execution with %1 error(s) and %2 warning(s)"},
    {"ENDNOEWAR", "End of execution with %1%2 warning(s)"},
    {"ENDNOENWR", "End of execution with 0 error and 0 warning%1%2",
     "%1 and %2 are empty string, but must take place in the translation"},
    {"FICERROPN", "Error while opening the file %1"},
    {"ENDERRNWR", "End of execution with %1 error(s)"},
    {"EROPFICMD", "Cannot open the command file %1"},
    {"MORERWALI", "more detailed Errors/Warnings can be found in file %1"},
};

// The trailing space of USAGE_CMD is part of the text and is returned as it stands. None of these
// codes appears in modbas_errors, so neither modbas table can hide an entry of the other.
const Entry modbas_plain[] = {
    {"USAGE_CMD", "%1 %2 "},
    {"ERRPROCES", "%1%2"},
    {"ERRPROCEW", "%1%2"},
};

// bibli: the tool chain's common library.
const Entry bibli_plain[] = {
    {"COPYRIGHT", "%1%2"},
    {"STARTEXEC", "%1%2"},
};

// NOMESSDEF has a single marker, %1, and it stands at the end of the text, unlike its neighbours
// where %1 comes first and %2 follows.
const Entry bibli_internal_errors[] = {
    {"ANAEXPERR", "%1Error in the expression analyser %2"},
    {"DEBORCASE", "%1Box stack overflow %2"},
    {"DEBORUBAN", "%1Tape overflow %2"},
    {"ERRINTFCT", "%1Internal error in the function %2"},
    {"ERRNONINI", "%1Not initialised %2"},
    {"EXTNUMIMP", "%1Impossible file extension number %2"},
    {"INCLISTDC", "%1Inconsistent tdc list %2"},
    {"INCTDCRIO", "%1Inconsistency between tdc and rio files %2"},
    {"LEXNOTINI", "%1Lexical analyser not initialised %2"},
    {"MESTROLON", "%1Message too long %2"},
    {"NOMESSDEF", "Undefined message for code number %1"},
    {"PTEXCLABS", "%1Missing exclusion point %2"},
    {"RUBNOTINI", "%1Tape not initialised %2"},
    {"TRFSTRINT", "%1Cannot convert string %2 into an integer value"},
    // Replaced by the ana_c_cpp text.
    {"ERRINTERN", "%1Internal error: %2"},
};

// IMPFERFIC and IMPOUVFIC also exist in squelet_fatal_errors. With bibli registered after squelet,
// looking up IMPOUVFIC gives "Cannot open the file" and the squelet wording is not reached.
const Entry bibli_fatal_errors[] = {
    {"AUCUNMETA", "%1No metric found %2"},
    {"CIBLINCON", "%1Unknown target %2"},
    {"CMDERREUR", "%1Bad command: %2"},
    {"CMDFATALE", "%1Wrong command line %2"},
    {"ERRFATALE", "%1Fatal error %2"},
    {"EXE_ABORT", "%1Execution aborted %2"},
    {"FICRIOVID", "%1The rio file %2 is empty"},
    {"IMPECRFIC", "%1Full disk space %2"},
    {"IMPFERFIC", "%1Cannot close the file %2"},
    {"IMPOUVFIC", "%1Cannot open the file %2"},
    {"LANGINCON", "%1Unknown language %2"},
    {"LETYINCON", "%1Unknown letter type %2"},
    {"NONIMPLEM", "%1Not implemented %2"},
    {"QUALABSEN", "%1Missing qualifier %2"},
    {"RATYINCON", "%1Unknown range type %2"},
    {"RIOCOMPAR", "%1Incompatible rio file %2"},
    {"VATYINCON", "%1Unknown value type %2"},
    {"SIGNEINCO", "%1Unknown sign %2"},
    {"STXERRRIO", "%1Syntax error in the rio file %2"},
    {"STXERRTDC", "%1Syntax error in the tdc file %2"},
    {"SUFFROOBL", "%1The ro suffix is mandatory %2"},
    {"TDCINCOHE", "%1Inconsistent tdc file %2"},
};

// Codes need not have nine characters: here they run from LANDPORT with 8 to CMPSTRINCTAB with 12.
// The search compares up to the terminator, so the length matters only for the buffer of
// RegistrationComment, which has room for 31.
const Entry bibli_warnings[] = {
    {"FILNOTANA",    "%1File %2 is not analysed"},
    {"BITIGNORE",    "%1Bit field %2 ignored"},
    {"BLSTRVIDE",    "%1Empty structure block %2"},
    {"BLENVVIDE",    "%1Empty environment block %2"},
    {"BLOC_ABST",    "%1Missing block %2"},
    {"CHAMUNION",    "%1Union field %2"},
    {"CONNEXIMP",    "%1Impossible connection %2"},
    {"CONSTINIT",    "%1Initialised constant %2"},
    {"CONVERTYP",    "%1Type conversion %2"},
    {"CSTTOLONG",    "%1Constant too long %2"},
    {"DBL_EXCEP",    "%1Exception %2 declared twice"},
    {"ELMT_VIDE",    "%1Empty element %2"},
    {"ERRROOOPT",    "%1Error in the ro option %2"},
    {"ERTAILTAB",    "%1Wrong array size %2"},
    {"FAMI_INEX",    "%1Unknown family %2"},
    {"FICDEJAPR",    "%1File %2 already present"},
    {"FORMENTET",    "%1Wrong header format %2"},
    {"FORMREDEF",    "%1Format %2 redefined"},
    {"IDENTINCO",    "%1Unknown identifier %2"},
    {"INCLINCON",    "%1Unknown include %2"},
    {"INCLIGRIO",    "%1Incomplete rio line %2"},
    {"INCLIGTDC",    "%1Incomplete tdc line %2"},
    {"INCLTYPER",    "%1%2 is not a directory "},
    {"INCSEGDBL",    "%1Segment %2 included twice"},
    {"INCL_INVA",    "%1Invalid include %2"},
    {"INC_NVIDE",    "%1Include not empty %2"},
    {"INDBOUINC",    "%1Wrong loop index %2"},
    {"INDTABDIF",    "%1Different array indexes %2"},
    {"INVAOMISE",    "%1Missing invariant %2"},
    {"LANSWITCH",    "%1Language switched to %2"},
    {"LANGANDEF",    "%1Language already defined %2"},
    {"LANGATINC",    "%1Unknown language attribute %2"},
    {"LIGCSTINC",    "%1Wrong constant line %2"},
    {"LIGNTRAIT",    "%1Line not processed %2"},
    {"LISPARINC",    "%1Wrong parameter list %2"},
    {"MAL_PLACE",    "%1Misplaced %2"},
    {"MINMAXVAL",    "%1Minimum greater than maximum %2"},
    {"MISMNUVER",    "%1Mismatched version number %2"},
    {"MOTCLEANA",    "%1Keyword %2 not analysed"},
    {"MOTCLEOBS",    "%1Obsolete keyword %2"},
    {"MOTDOUBLE",    "%1Keyword %2 given twice"},
    {"MUETSERVI",    "%1Stub of the tested service %2"},
    {"MUETUNDEF",    "%1Undefined stub %2"},
    {"NBAPPMUET",    "%1Wrong number of stub calls %2"},
    {"NBVALMUET",    "%1Wrong number of stub values %2"},
    {"NOLOGIDEF",    "%1No logical name defined %2"},
    {"NOMFAMVID",    "%1Empty family name %2"},
    {"NOMOPEDBL",    "%1Operation name %2 given twice"},
    {"NOMTSTDBL",    "%1Test name %2 given twice"},
    {"NOMVARDBL",    "%1Variable name %2 given twice"},
    {"NONAUTORI",    "%1Not allowed %2"},
    {"NOSSYSTEM",    "%1No subsystem named %2"},
    {"NUMVERABS",    "%1Missing version number %2"},
    {"NUVER_DBL",    "%1Version number %2 given twice"},
    {"OPCLASSIMP",   "%1The option CLASS is allowed only with C++ language %2"},
    {"OPINCOMPA",    "%1Incompatible options %2"},
    {"CMPSTRINCTAB", "%1Comparison of a structure containing an array %2"},
    {"CMPSTRINCSTU", "%1Comparison of a structure containing a structure or union %2"},
    {"LANDPORT",     "%1Landscape and portrait orientation %2"},
    {"OPER_INEX",    "%1Unknown operation %2"},
    {"OPER_VIDE",    "%1Empty operation %2"},
    {"OPSGBDINP",    "%1Unknown global operation %2"},
    {"OPTIONANA",    "%1Option %2 not analysed"},
    {"OPTCETANA",    "%1Option %2 not analysed for this language"},
    {"OPTCETCPP",    "%1Option %2 is for C++ only"},
    {"PARINCDEC",    "%1Wrong parameter declaration %2"},
    {"POINOINIT",    "%1Pointer %2 not initialised"},
    {"SEGSTXWAR",    "%1Syntax warning in segment %2"},
    {"STRUCTNOM",    "%1Named structure %2"},
    {"STXMETAIN",    "%1Wrong metric syntax %2"},
    {"TEST_ERRO",    "%1Test in error %2"},
    {"TEST_INEX",    "%1Unknown test %2"},
    {"TEST_VIDE",    "%1Empty test %2"},
    {"TROPFINSI",    "%1Too many end if %2"},
    {"TYPENATIF",    "%1Native type %2"},
    {"TYPEINCOM",    "%1Incomplete type %2"},
    {"VALINITVA",    "%1Initial value of variable %2"},
    {"VALOMIMUE",    "%1Missing stub value %2"},
    {"VALOMIPAR",    "%1Missing parameter value %2"},
    {"VALRETMUE",    "%1Missing stub return value %2"},
    {"VARNOTEST",    "%1Variable %2 not tested"},
    {"SIGNALPRO",    "%1Signal %2 raised"},
    {"OPTOBSOLET",   "%1Obsolete option %2"},
};

// DIVBYZERO carries only %1, so its text has no place for a second value. The similar DIVISZERO of
// anaccpp_warnings is a separate code with both markers, and neither replaces the other.
const Entry bibli_errors[] = {
    {"ASMTABERR",    "%1Wrong array assignment %2"},
    {"AUTOSTRUC",    "%1Structure %2 contains itself"},
    {"BADAGGREGATE", "%1Bad aggregate %2"},
    {"BASEINCON",    "%1Unknown base %2"},
    {"BEGINABSE",    "%1Missing BEGIN %2"},
    {"BEGOCCURE",    "%1Missing begin of occurrence %2"},
    {"BORINFINC",    "%1Wrong lower bound %2"},
    {"BORSUPINC",    "%1Wrong upper bound %2"},
    {"CHARINVAL",    "%1Invalid character %2"},
    {"CONNEXABS",    "%1Missing connection %2"},
    {"CONSTINCO",    "%1Unknown constant %2"},
    {"DECLARABS",    "%1Missing declaration %2"},
    {"DEFMULTIP",    "%1Multiple definition %2"},
    {"DELMINMAX",    "%1Wrong delta, minimum and maximum %2"},
    {"DIVBYZERO",    "%1Division by zero"},
    {"DUPENVNAM",    "%1Environment name %2 given twice"},
    {"DUPLCONST",    "%1Constant %2 given twice"},
    {"DUPNOMCHP",    "%1Field name %2 given twice"},
    {"DUPSTRNAM",    "%1Structure name %2 given twice"},
    {"EGALABSEN",    "%1Missing = %2"},
    {"ELEMLISTE",    "%1Wrong list element %2"},
    {"ENDOCCURE",    "%1Missing end of occurrence %2"},
    {"ENTETEERR",    "%1Wrong header %2"},
    {"ENUTYPABS",    "%1Missing enumeration type %2"},
    {"ENVDANSOP",    "%1Environment inside an operation %2"},
    {"ENVPARERR",    "%1Wrong environment parameter %2"},
    {"ENVPARAME",    "%1Parameterised environment %2"},
    {"ENV_INCON",    "%1Unknown environment %2"},
    {"ERRLEXCAL",    "%1Lexical error %2"},
    {"ERRPARENT",    "%1Parenthesis error %2"},
    {"ERRTYP186",    "%1Type error for the 80186 target %2"},
    {"FMTINCOMP",    "%1Incompatible format %2"},
    {"FORWCONST",    "%1Forward constant %2"},
    {"FOR_CONST",    "%1Loop on a constant %2"},
    {"INCREMENT",    "%1Wrong increment %2"},
    {"INITABSEN",    "%1Missing initialisation %2"},
    {"INITAGREG",    "%1Wrong aggregate initialisation %2"},
    {"INITINASM",    "%1Initialisation not assignable %2"},
    {"INTSUPEUN",    "%1Interval greater than one %2"},
    {"INTEGALUN",    "%1Interval equal to one %2"},
    {"INVMOTCLE",    "%1Invalid keyword %2"},
    {"LINETOLON",    "%1Line too long %2"},
    {"LISTEINIT",    "%1Wrong initialisation list %2"},
    {"LISTEVAIN",    "%1Wrong list of initial values %2"},
    {"MOTCLEABS",    "%1Missing keyword %2"},
    {"MOTCLEREP",    "%1Repeated keyword %2"},
    {"NBINITDYN",    "%1Wrong number of dynamic initialisations %2"},
    {"NBPARADIF",    "%1Different number of parameters %2"},
    {"NBVAINOVE",    "%1Number of initial values does not match %2"},
    {"NBVALLIST",    "%1Wrong number of values in list %2"},
    {"NOMBASABS",    "%1Missing base name %2"},
    {"NOMPARINC",    "%1Unknown parameter name %2"},
    {"NOMVARINC",    "%1Unknown variable name %2"},
    {"NOTSUPPORTED", "%1Not supported %2"},
    {"NOTADASUPPOR", "%1Not supported for Ada %2"},
    {"OPSGBDIMP",    "%1Impossible global operation %2"},
    {"OVERFLOW",     "%1Integer operation overflow %2"},
    {"PARAMENVI",    "%1Parameter in an environment %2"},
    {"ARRINDENV",    "%1Array index in an environment %2"},
    {"POINTINIT",    "%1Wrong pointer initialisation %2"},
    {"PLUSBOUND",    "%1Too many bounds %2"},
    {"PROGXVIDE",    "%1Empty extended program %2"},
    {"PROG_VIDE",    "%1Empty program %2"},
    {"REGINC186",    "%1Unknown 80186 register %2"},
    {"SEGSTXERR",    "%1Syntax error in segment %2"},
    {"SGTPARINC",    "%1Wrong segment parameter %2"},
    {"STIMDOMAT",    "%1Stimulation out of domain %2"},
    {"STRRECURS",    "%1Recursive structure %2"},
    {"STXERRMOD",    "%1Syntax error in module %2"},
    {"STXERRTYP",    "%1Syntax error in type %2"},
    {"STXVALEXP",    "%1Syntax error in expected value %2"},
    {"STX_ERRRA",    "%1Syntax error in range %2"},
    {"SYNTAXERO",    "%1Syntax error %2"},
    {"TABLEINCO",    "%1Unknown array %2"},
    {"TAILLEDIV",    "%1Size not divisible %2"},
    {"TAILLEERR",    "%1Wrong size %2"},
    {"TOATTENDU",    "%1TO expected %2"},
    {"TROPSINON",    "%1Too many else %2"},
    {"TYPEBORNE",    "%1Wrong bound type %2"},
    {"TYPEIFROM",    "%1Wrong type in FROM %2"},
    {"TYPEINCON",    "%1Unknown type %2"},
    {"TYPESMISM",    "%1Type mismatch %2"},
    {"TYPBOUCLE",    "%1Wrong loop type %2"},
    {"UTILISERR",    "%1Wrong use %2"},
    {"UTIPARAME",    "%1Wrong use of parameter %2"},
    {"VALABSIMP",    "%1Missing value not allowed %2"},
    {"VALBOUCER",    "%1Wrong loop value %2"},
    {"VALHASARD",    "%1Random value %2"},
    {"VALUEINCO",    "%1Unknown value %2"},
    {"VAMAXABSE",    "%1Missing maximum value %2"},
    {"VAMIMAABS",    "%1Missing minimum and maximum values %2"},
    {"VAMINABSE",    "%1Missing minimum value %2"},
    {"VA_MINMAX",    "%1Wrong minimum and maximum values %2"},
    {"MINMAXDEL",    "%1Wrong minimum, maximum and delta %2"},
    {"FICINCINC",    "%1Unknown included file %2"},
    {"VAINNOASM",    "%1Initial value not assignable %2"},
    {"VAINIT_IN",    "%1Wrong initial value %2"},
    {"VARLIEINC",    "%1Unknown linked variable %2"},
    {"VARLIENNB",    "%1Wrong number of linked variables %2"},
    {"VARNAMMSG",    "%1Missing variable name %2"},
};

// The position of a row has no meaning outside this file: callers use the code, and the index
// found by registered_source is used at once to reach the entry. Rows can be moved or added freely
// as long as no code is repeated within a table, where the last one would win.
const Entry bibli_informations[] = {
    {"DEBINCVER",  "%1Start of the version inclusion %2"},
    {"FINEXECUT",  "%1End of execution %2"},
    {"FININCVER",  "%1End of the version inclusion %2"},
    {"LIGNERRON",  "%1Line in error %2"},
    {"NOTSSYSTEM", "%1Not a system name %2"},
    {"OPERENAME",  "%1Operation renamed %2"},
    {"OPERXVIDE",  "%1Operation %2 has no test"},
    {"POSIT_ERR",  "%1Error position %2"},
    {"SLICEREQ",   "%1Slice required %2"},
};

// ana_c_cpp: the C preprocessor and the declaration and expression analysers.
const Entry anaccpp_internal_errors[] = {
    {"ALLOCMEMO", "%1Memory allocation failed %2"},
    {"ERRINTERN", "%1Internal error in %2"},
    {"INITRUBAN", "%1Tape initialisation failed %2"},
    {"LIBERMEMO", "%1Memory release failed %2"},
    {"NBRECURSI", "%1There are too many macro or include recursions %2"},
};

// One row is enough for a class, as the constructor deduces a count of 1. An empty table would not
// compile, since C++ has no arrays of size zero.
const Entry anaccpp_fatal_errors[] = {
    {"ERRERRNO", "%1System error %2"},
};

// No code here occurs in another table, so these texts do not depend on the order in which the
// modules register.
const Entry anaccpp_errors[] = {
    {"ELEMENTLS", "%1Element error in list %2"},
    {"ERRUTILIS", "%1Use error %2"},
    {"LISTEINVA", "%1Invalid list %2"},
    {"NBVALINCO", "%1Wrong number of values %2"},
    {"PROCIMBRI", "%1Imbricated procedures not allowed in C language %2"},
    {"UNEXP_EOF", "%1Unexpected end of file or incomplete line: %2"},
};

// Escapes are resolved before the text becomes a translation key: "\\x" in NOHEXDIGI is a single
// backslash followed by x. In UNTERCOND the # before %2 is literal, so a value of "if" would read
// "#if".
const Entry anaccpp_warnings[] = {
    {"AFFECTATI", "%1Assignment not allowed in Unit Testing expressions %2"},
    {"ARGPUNCTU", "%1%2 argument starts with punctuation"},
    {"ARGTOMACR", "%1Unexpected argument for macro %2"},
    {"BADPARDEF", "%1Bad parameter list in `#define' directive: %2"},
    {"CARDOUFLO", "%1Two identical characters (f or l) in floating constant %2"},
    {"CARDOUINT", "%1Two identical characters (f or l) in integer constant %2"},
    {"CARNONNUM", "%1Nondigits in  number and not hexadecimal %2"},
    {"CARNUMERI", "%1Numeric constant constains digits beyond the radix: %2"},
    {"CARTRIINT", "%1Three `l' characters in integer constant %2"},
    {"CHAINUTIL", "%1Stray character %2 in program"},
    {"CHANOTEST", "%1Field %2 not tested"},
    {"CHAMPINCO", "%1Unknown field %2"},
    {"CONSTRINC", "%1Unknown constructor %2"},
    {"CONSTRUCT", "%1Bad construction %2"},
    {"CSTBASE16", "%1Constant may not be in radix 16 %2"},
    {"CSTCARVID", "%1Empty character constant %2"},
    {"CSTINCORR", "%1Malformed constant %2"},
    {"CSTNUMERI", "%1Numeric constant with no digits %2"},
    {"DIESELINE", "%1Invalid `#line' line: %2"},
    {"DIVISZERO", "%1Division by zero in %2"},
    {"ELIFAELSE", "%1 %2 after else"},
    {"EMPTYEXPR", "%1Empty %2 expression"},
    {"ENTOUTRAN", "%1Integer constant %2 out of range"},
    {"ERDEFINED", "%1The `defined' directive  must be followed by ident or (ident)  %2"},
    {"ERINCLUDE", "%1#include expects a filename: %2"},
    {"ERRAFTEND", "%1Error after end of expression: %2"},
    {"ERREXPOSA", "%1Floating constant exponent has no digits %2"},
    {"ERRINLINE", "%1Error in line: %2"},
    {"EXPERRONE", "%1Bad expression: %2"},
    {"FICINCONN", "%1Preprocessor error: not in any file %2"},
    {"FUNCT_DEF", "%1Incorrect function definition: %2"},
    {"IDENREDEF", "%1Warning: %2 redefined"},
    {"IDENTIINC", "%1Unknown ident %2"},
    {"IMPIMATYP", "%1Cannot write the image of type %2"},
    {"INCPOIMEM", "%1Wrong pointer to member %2"},
    {"INCTEMDEC", "%1Wrong template declaration %2"},
    {"INDICEINC", "%1Wrong index %2"},
    {"INDICEVAL", "%1Index value out of range %2"},
    {"INVALIEND", "%1Bad end of line after %2 argument"},
    {"INVAMACRO", "%1invalid macro name %2"},
    {"INVCHASTR", "%1Invalid member selection of a non structure or union %2"},
    {"INVCSTCAR", "%1Malformatted character constant: %2"},
    {"INVDEFINE", "%1Impossible defining `defined' as a macro %2"},
    {"INVFINNUM", "%1Invalid end of number: %2"},
    {"INVHASTYP", "%1Preprocessor error: invalid special hash type %2"},
    {"LONLONINT", "%1long long integer type %2"},
    {"MALFOROPT", "%1Malformed option %2"},
    {"MODACCINC", "%1Wrong access modifier %2"},
    {"MULCARCST", "%1Multi-character character constant %2"},
    {"MODIFDEFI", "%1Modifier %2 already defined"},
    {"NBARGMACR", "%1Bad number of arg(s) to macro %2"},
    {"NOANSISTD", "%1Not ANSI standard %2"},
    {"NOARGUMEN", "%1%2 with no argument"},
    {"NOARTOMAC", "%1No argument passed to macro %2"},
    {"NOCONDITI", "%1%2 directive not within conditional"},
    {"NOFITBYTE", "%1Octal or hex character constant does not fit in a byte %2"},
    {"NOHEXDIGI", "%1\\x used with no following hex digits %2"},
    {"PARAMINCO", "%1Unknown parameter name %2"},
    {"NONFONCTI", "%1%2 is not a function"},
    {"NONPOINTE", "%1%2 is not a pointeur"},
    {"NONTABLEA", "%1%2 is not an array"},
    {"NOPOSTRUC", "%1Not pointed structure or union %2"},
    {"NUMCHAINC", "%1Wrong field number %2"},
    {"OMIVALTAB", "%1Missing array value %2"},
    {"OPERARITH", "%1%2 operation only allowed on numeric types (integer or real)"},
    {"OPERENTIE", "%1%2 operation only allowed on integer types"},
    {"OPERMACRO", "%1`#' operator should be followed by a macro argument name: %2"},
    {"OPERSCALA", "%1%2 operation only allowed on scalar types (integer, real, enum, pointer)"},
    {"PARASTART", "%1Parameter name n `#define' starts with a digit: %2"},
    {"POINSTRUC", "%1Pointed structure or union %2"},
    {"POSTDECRE", "%1Post-incrementation not allowed in Unit Testing expressions %2"},
    {"POSTINCRE", "%1Post-incrementation not allowed in Unit Testing expressions %2"},
    {"PRAGMAINC", "%1UnknownUnit Testing pragma: %2 "},
    {"REDEFSTRU", "%1Structure or union data type %2 redefined"},
    {"REDEFSYMB", "%1Symbol %2 redefined"},
    {"SEQOUTRAN", "%1Escape sequence out of range for character %2"},
    {"SEQUEINCO", "%1Unknown escape sequence %2"},
    {"SOUSEXPRE", "%1\"exp1, exp2, ..\" expressions not allowed in Unit Testing expressions %2"},
    {"STARTDIGI", "%1%2 argument starts with a digit"},
    {"SYNTAXERR", "%1Syntax error: %2"},
    {"TABEXPINC", "%1Wrong array expression %2"},
    {"TAITABINC", "%1Unknown array size %2"},
    {"TEMINSINC", "%1Wrong template instance %2"},
    {"TEMPLADEC", "%1Template declaration %2"},
    {"TOLOCSTCA", "%1Too long character constant %2"},
    {"TOMANYARG", "%1Too many args to macro %2"},
    {"TYPCHAINC", "%1Wrong field type %2"},
    {"TYPDEFSEU", "%1Typedef alone %2"},
    {"TYPELISTE", "%1Wrong list type %2"},
    {"TYPESDIFF", "%1Different types in list %2"},
    {"TYPMODINC", "%1Incorrect type modifier %2"},
    {"UNBAENDIF", "%1unbalanced endif %2"},
    {"UNDEFININ", "%1Undefining %2"},
    {"UNKNODIR",  "%1Unknown directive %2"},
    {"UNTERCOMM", "%1unterminated comment %2"},
    {"UNTERCOND", "%1unterminated #%2 conditional"},
    {"UNTERSTRI", "%1A string or character constant unterminated %2"},
    {"UNTPARDEF", "%1Unterminated parameter list in `#define' directive: %2"},
};

// Being the last row of entry_classes, this is the last table added by register_messages and so
// the first one searched.
const Entry anaccpp_informations[] = {
    {"MATCHLINE", "%1Matches line %2"},
    {"MULTIBYTE", "%1Use of Microsoft Multibyte character form %2"},
};

// Entries whose text is only the markers: they are never translated.
const CatalogueSource modbas_plain_source("modbas", nullptr, modbas_plain, Comment::none);
// Kept out of entry_classes on purpose of the two loops over it: translated_entries must not list
// texts without a context, and register_classes would not find this source. It therefore needs its
// own add_source call in register_bibli_messages.
const CatalogueSource bibli_plain_source("bibli", nullptr, bibli_plain, Comment::none);

// The translated classes of every module, in registration order.
const CatalogueSource entry_classes[] = {
    {"squelet", "Fatal Error (squelet)", squelet_fatal_errors, Comment::error_code},
    {"squelet", "Error (squelet)", squelet_errors, Comment::error_code},
    {"squelet", "Warnings (squelet)", squelet_warnings, Comment::error_code},
    {"squelet", "Informations (squelet)", squelet_informations, Comment::error_code},
    {"modbas", "Error-modbas", modbas_errors, Comment::none},
    {"bibli", "Internal Errors (bibli)", bibli_internal_errors, Comment::error_code},
    {"bibli", "Fatal Errors (bibli)", bibli_fatal_errors, Comment::error_code},
    {"bibli", "Warnings (bibli)", bibli_warnings, Comment::error_code},
    {"bibli", "Errors (bibli)", bibli_errors, Comment::error_code},
    {"bibli", "Informations (bibli)", bibli_informations, Comment::error_code},
    {"anaccpp", "Internal Error (ana_c_cpp)", anaccpp_internal_errors, Comment::error_code},
    {"anaccpp", "Fatal Error (ana_c_cpp)", anaccpp_fatal_errors, Comment::error_code},
    {"anaccpp", "Error (ana_c_cpp)", anaccpp_errors, Comment::error_code},
    {"anaccpp", "Warning (ana_c_cpp)", anaccpp_warnings, Comment::error_code},
    {"anaccpp", "Information (ana_c_cpp)", anaccpp_informations, Comment::error_code},
};

// Registers the module's classes, in order.
void register_classes(const char *module)
{
    // Goes through all rows without stopping at the first match, since a module may own several:
    // "anaccpp" adds five sources, "modbas" one. The address of the row itself is stored, which
    // works because entry_classes is a static array. A name that matches no row registers nothing,
    // without any error.
    for (const CatalogueSource &entries : entry_classes)
        if (std::strcmp(entries.module, module) == 0)
            message_catalogue.add_source(&entries);
}

// The text of an entry as its source gives it.
QString source_text(const CatalogueSource &source, const Entry &entry)
{
    // The conversion is from Latin-1, the same reading of bytes that spells and texts apply to
    // codes.
    if (source.context == nullptr)
        return QString::fromLatin1(entry.text);
    // A named object, because translate receives a pointer into it. The note is the disambiguation
    // argument, and it is null for an entry without a comment.
    const RegistrationComment note(entry, source.comment);
    return QCoreApplication::translate(source.context, entry.text, note.text());
}

// Which modules have registered their messages: each does so only once per process, until the
// catalogue is reset.
struct Registrations {
    // Set by the first call of the matching register function and put back to false only by
    // reset_message_catalogue.
    bool squelet = false;
    bool modbas = false;
    bool bibli = false;
    bool anaccpp = false;
};
// Shared by the four register functions and the reset. It must agree with the list of sources in
// message_catalogue: a flag is true exactly when that module's sources have been added through
// these functions.
Registrations registered;

} // namespace

// Registers the four squelet classes on the first call and does nothing on later ones. It should
// run before the bibli and anaccpp registrations, whose texts for the shared codes are meant to
// win.
void register_squelet_messages()
{
    // exchange stores true and returns the former value, so the first call sees false and goes on.
    // Without this test a repeated call would append the squelet sources again, after bibli, and
    // IMPOUVFIC would fall back to "Unable to open the file". It would also discard texts set
    // through insert for squelet codes.
    if (std::exchange(registered.squelet, true))
        return;
    register_classes("squelet");
}

// Adds the translated class first, then the plain entries, which register_classes can't reach.
void register_modbas_messages()
{
    if (std::exchange(registered.modbas, true))
        return;
    register_classes("modbas");
    message_catalogue.add_source(&modbas_plain_source);
}

void register_bibli_messages()
{
    if (std::exchange(registered.bibli, true))
        return;
    message_catalogue.add_source(&bibli_plain_source);
    register_classes("bibli");
}

// Its ERRINTERN replaces the squelet and bibli texts only when this runs after them. Were bibli
// registered later, a lookup would give "Internal error: %2" instead of "Internal error in %2".
void register_anaccpp_messages()
{
    if (std::exchange(registered.anaccpp, true))
        return;
    register_classes("anaccpp");
}

// Brings the catalogue back to its state before any registration, so that the register functions
// can run again. Texts are kept as translated at their first lookup, so a reset followed by a new
// registration is also the way to have them translated again after the translators change.
void reset_message_catalogue()
{
    message_catalogue.clear();
    // Has to go with the clear() above. With the flags still true, each register function would
    // return at once and the catalogue would stay empty.
    registered = {};
}

// Lists the source texts of the translated classes straight from the tables, so it needs no
// registration and ignores insert and remove. Replaced entries are listed too: ERRINTERN comes out
// three times, under three contexts. The first element holds squelet, "Fatal Error (squelet)",
// IMPFICREN, its English text and its translator comment.
std::vector<CatalogueEntry> translated_entries()
{
    std::vector<CatalogueEntry> list;
    for (const CatalogueSource &entries : entry_classes)
        for (const Entry &entry : entries)
            list.push_back({entries.module, entries.context, entry.code, entry.text,
                            translator_comment(entry, entries.comment).toStdString()});
    return list;
}

namespace {

// Whether `code` is the registered code `spelling`, character for character. Most codes differ
// from it at their first character: this is the test of the catalogue's search, entry by entry.
bool spells(const QString &code, const char *spelling)
{
    // constData gives direct read access without detaching the string, so a comparison allocates
    // nothing.
    const QChar *unit = code.constData();
    const int size = code.size();
    // The terminator is tested first, so a spelling shorter than the code is never read past its
    // end: "ERRINTERNX" against "ERRINTERN" stops at i = 9. The cast keeps bytes above 127
    // positive where char is signed, so that they compare as Latin-1.
    for (int i = 0; i < size; ++i)
        if (spelling[i] == '\0' || unit[i].unicode() != static_cast<unsigned char>(spelling[i]))
            return false;
    // Rejects a code that is only the beginning of the spelling: "ERRINT" matches six characters,
    // but spelling[6] is 'E'. An empty code skips the loop and fails here against every entry, as
    // no spelling is empty.
    return spelling[size] == '\0';
}

}  // namespace

// Finds the entry in force for a code by a linear search from the newest source to the oldest,
// which is what makes a later registration win. After register_messages, ERRINTERN is met in
// anaccpp_internal_errors at index 1, before the bibli and squelet tables are reached. It looks at
// neither known_ nor removed_, so callers have to apply those themselves.
const CatalogueSource *MessageCatalogue::registered_source(const QString &code, int *index) const
{
    // The inner loop tests i and then decrements it, so a count of 5 visits 4 down to 0 and the
    // unsigned index never wraps inside the body.
    for (auto source = sources_.rbegin(); source != sources_.rend(); ++source)
        for (std::size_t i = (*source)->count; i-- > 0;)
            if (spells(code, (*source)->first[i].code)) {
                *index = static_cast<int>(i);
                // index has been written only on this path; on a null result the caller's value is
                // unchanged.
                return *source;
            }
    return nullptr;
}

// Looks in three places in order: known_, with the texts inserted or already looked up, then
// removed_, which hides a code, then the registered sources. On failure *text is left as it was.
// Although const, a first successful lookup writes to known_, so threads sharing the catalogue
// need a lock even for reading.
bool MessageCatalogue::find(const QString &code, QString *text) const
{
    // One search serves both the test and the value, and constFind does not detach the map.
    const auto known = known_.constFind(code);
    if (known != known_.constEnd()) {
        *text = known.value();
        return true;
    }
    // Checked before the sources, because a removed code is still present in its static table and
    // would be found again.
    if (removed_.contains(code))
        return false;
    int index = 0;
    const CatalogueSource *source = registered_source(code, &index);
    if (source == nullptr)
        return false;
    *text = source_text(*source, source->first[index]);
    // Later lookups skip both the search and the translation. The stored text keeps the language
    // of this moment, even if other translators are installed afterwards.
    known_.insert(code, *text);
    return true;
}

// Gives the same answer as find but neither translates nor stores anything, so it can be called
// before the translators are installed without fixing a text in English.
bool MessageCatalogue::contains(const QString &code) const
{
    // Required by registered_source; the position is not used.
    int index = 0;
    return known_.contains(code) || (!removed_.contains(code) && registered_source(code, &index) != nullptr);
}

// An unknown or removed code gives a null string. Use find or contains when that has to be told
// apart from a message whose text is empty.
QString MessageCatalogue::value(const QString &code) const
{
    QString text;
    return find(code, &text) ? text : QString();
}

// Sets the text of a code, registered or not, ahead of any source and without translating it. It
// holds until remove, clear, or a later add_source that carries the same code.
void MessageCatalogue::insert(const QString &code, const QString &text)
{
    // Keeps a code from being in removed_ and known_ at once, a rule that remove and add_source
    // also keep.
    removed_.remove(code);
    known_.insert(code, text);
}

// Returns how many messages went away, 1 or 0. Removing a code hides all its registrations, not
// just the newest: after removing ERRINTERN, the bibli and squelet texts do not come back. A
// second removal returns 0.
int MessageCatalogue::remove(const QString &code)
{
    // Must be asked before the two changes below, after which the code is no longer held.
    const bool held = contains(code);
    known_.remove(code);
    int index = 0;
    // Only a code found in a source needs a mark to hide it. One that came from insert alone is
    // gone once known_ drops it, and marking it would just make removed_ grow.
    if (registered_source(code, &index) != nullptr)
        removed_.insert(code, true);
    return held ? 1 : 0;
}

// Builds the full map of codes to texts, sorted by code. It translates each registered message not
// yet looked up and stores it in known_, so after this call those texts no longer follow a change
// of translators. Removed codes are left out because find refuses them.
QMap<QString, QString> MessageCatalogue::texts() const
{
    QMap<QString, QString> all;
    QString text;
    // The text comes from find and not from the entry at hand, so a code present in several
    // sources gets the text in force each time. ERRINTERN is inserted three times with the same
    // value.
    for (const CatalogueSource *source : sources_)
        for (const Entry &entry : *source)
            if (find(QString::fromLatin1(entry.code), &text))
                all.insert(QString::fromLatin1(entry.code), text);
    // Adds the codes that were only inserted and belong to no source. This runs after the calls to
    // find, which may themselves insert into known_ and would disturb an iteration over it.
    for (auto known = known_.constBegin(); known != known_.constEnd(); ++known)
        all.insert(known.key(), known.value());
    return all;
}

// Empties the catalogue but leaves the flags in registered alone, so the register functions would
// not refill it. Use reset_message_catalogue when the messages are to be registered again. The
// sources are static objects and are only forgotten here.
void MessageCatalogue::clear()
{
    sources_.clear();
    known_.clear();
    removed_.clear();
}

// Keeps the pointer without copying, so the source and its table must stay alive as long as the
// catalogue refers to them. Nothing is translated at this point; that waits for find.
void MessageCatalogue::add_source(const CatalogueSource *source)
{
    // A text given before for one of its codes gives way to the new registration.
    if (!known_.isEmpty() || !removed_.isEmpty())
        for (const Entry &entry : *source) {
            // Needed for looked-up texts as much as for inserted ones. If IMPOUVFIC was looked up
            // with only squelet registered, its text sits in known_, and find would go on
            // returning it after bibli is added. A removal is likewise undone by the new
            // registration.
            known_.remove(QString::fromLatin1(entry.code));
            removed_.remove(QString::fromLatin1(entry.code));
        }
    // The end of the list is the place of highest priority, as registered_source searches
    // backwards.
    sources_.push_back(source);
}

// Registers all modules in the order on which the replacement of shared codes depends: the last
// one wins. A module registered earlier by its own function keeps its earlier place, since its
// flag makes the call here do nothing. Call it from running code and not from a static initialiser
// of another file, where the objects of this one may not be built yet.
void register_messages()
{
    register_squelet_messages();
    register_modbas_messages();
    register_bibli_messages();
    register_anaccpp_messages();
}
