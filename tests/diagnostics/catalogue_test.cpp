/*
 * Checks the global message catalogue, which maps a code to a text with %1 and %2 markers. Modules
 * register their texts one after another and a later text replaces an earlier one, so the cases
 * look at exact English texts, at the order and repetition of registration, and at what inserting,
 * removing and resetting do. Others install French QTranslator catalogues first, because a text is
 * translated when it is first looked up and keeps that form. Both fixtures reset the catalogue
 * before and after a case.
 */
#include "diagnostics/catalogue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ExpectedText {
    const char *code;
    const char *text;
};

void expect_texts(const std::vector<ExpectedText> &cases)
{
    for (const ExpectedText &expected : cases) {
        SCOPED_TRACE(expected.code);
        // A fatal check returns from expect_texts alone: the remaining codes of the call are not
        // looked at, while the calling case carries on. It also keeps a missing code from being
        // reported as an empty text.
        ASSERT_TRUE(message_catalogue.contains(expected.code));
        EXPECT_EQ(message_catalogue.value(expected.code).toStdString(), expected.text);
    }
}

// Every case starts from the empty catalogue of program start, no module registered yet.
class Catalogue : public testing::Test {
protected:
    // The catalogue is one global object that also remembers which modules have run. Without the
    // reset a case could find earlier edits, and its own registrations could add nothing.
    void SetUp() override { reset_message_catalogue(); }
    void TearDown() override { reset_message_catalogue(); }
};

// The application object and the translators the start-up installs, for the cases that read
// the compiled catalogues.
class TranslatedCatalogue : public Catalogue {
protected:
    void SetUp() override
    {
        Catalogue::SetUp();
        // QCoreApplication refers to argc and argv for as long as it lives, so they must outlast
        // SetUp; hence static and not plain locals.
        static int argc = 1;
        static char name[] = "catalogue_test";
        static char *argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
        for (const char *prefix : {"squelet_", "qrvoident_", "modbas_", "bibli_", "anaccpp_", "cab_"}) {
            auto translator = std::make_unique<QTranslator>();
            // A catalogue that does not load is skipped without a failure here; its texts then
            // stay in English and the comparisons of the case show it.
            if (translator->load(QString(prefix) + "fr_FR", ZV_DATA_DIR "/lib/locale")) {
                // installTranslator does not take ownership, so the vector keeps the translator
                // alive. Moving the unique_ptr leaves the translator at the address the
                // application knows.
                application->installTranslator(translator.get());
                translators.push_back(std::move(translator));
            }
        }
    }

    void TearDown() override
    {
        // Destroying a QTranslator takes it out of the application, so the translators go first,
        // while the application still exists. The application must go as well, since the next
        // SetUp creates one and there can be only one at a time.
        translators.clear();
        application.reset();
        Catalogue::TearDown();
    }

    std::unique_ptr<QCoreApplication> application;
    std::vector<std::unique_ptr<QTranslator>> translators;
};

} // namespace

TEST_F(Catalogue, IsEmptyBeforeRegistration)
{
    EXPECT_TRUE(message_catalogue.isEmpty());
}

TEST_F(Catalogue, HoldsEveryCodeOfEveryModuleOnce)
{
    register_messages();
    // A code that several modules register counts once here, since the later text takes the place
    // of the earlier one.
    EXPECT_EQ(message_catalogue.size(), 372);
}

// The comparison covers every character, so the two blanks in CARNONNUM and the one at the end of
// INCLTYPER count. DIVBYZERO has just the %1, ARGPUNCTU puts its argument directly after the
// prefix, and POSTDECRE and POSTINCRE share one English text, which a translated case below builds
// on.
TEST_F(Catalogue, RaisedCodesHaveTheirExactTexts)
{
    register_messages();
    // Every code that the tool raises, with its text in the final catalogue: texts with quotes,
    // backquotes, backslashes, doubled or trailing blanks, texts that lack one of the markers or
    // put the argument first, and codes that a later module registers again.
    expect_texts({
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
        {"CHAMPINCO", "%1Unknown field %2"},
        {"CMDERREUR", "%1Bad command: %2"},
        {"CMDFATALE", "%1Wrong command line %2"},
        {"CONSTRUCT", "%1Bad construction %2"},
        {"CSTBASE16", "%1Constant may not be in radix 16 %2"},
        {"CSTCARVID", "%1Empty character constant %2"},
        {"CSTINCORR", "%1Malformed constant %2"},
        {"CSTNUMERI", "%1Numeric constant with no digits %2"},
        {"DIESELINE", "%1Invalid `#line' line: %2"},
        {"DIVBYZERO", "%1Division by zero"},
        {"DIVISZERO", "%1Division by zero in %2"},
        {"ELIFAELSE", "%1 %2 after else"},
        {"EMPTYEXPR", "%1Empty %2 expression"},
        {"ENTOUTRAN", "%1Integer constant %2 out of range"},
        {"ERDEFINED", "%1The `defined' directive  must be followed by ident or (ident)  %2"},
        {"ERINCLUDE", "%1#include expects a filename: %2"},
        {"ERRAFTEND", "%1Error after end of expression: %2"},
        {"ERREXPOSA", "%1Floating constant exponent has no digits %2"},
        {"ERRINLINE", "%1Error in line: %2"},
        {"ERRINTERN", "%1Internal error in %2"},
        {"ERRINTFCT", "%1Internal error in the function %2"},
        {"EXPERRONE", "%1Bad expression: %2"},
        {"FICINCONN", "%1Preprocessor error: not in any file %2"},
        {"FICRENAME", "%1The file 'generated_file' has been renamed in 'generated_file'_bck: %2"},
        {"FILNOTANA", "%1File %2 is not analysed"},
        {"FUNCT_DEF", "%1Incorrect function definition: %2"},
        {"IDENREDEF", "%1Warning: %2 redefined"},
        {"IDENTIINC", "%1Unknown ident %2"},
        {"IMPECRFIC", "%1Full disk space %2"},
        {"IMPFERFIC", "%1Cannot close the file %2"},
        {"IMPFICREN", "%1Unable to rename the file 'generated_file' in 'generated_file'_bck: %2"},
        {"IMPOUVFIC", "%1Cannot open the file %2"},
        {"INCLTYPER", "%1%2 is not a directory "},
        {"MAJBILANS", "%1Services of the updated template: %2"},
        {"MAJBLCSUP", "%1The block %2 is no longer generated: it is kept commented out at the end of the template"},
        {"MAJLANGUE", "%1The previous template %2 is written in another language than this run: set TAVELLAN as for "
                      "that template"},
        {"MAJMUEMOD", "%1The declarations of the stub block %2 changed: its previous block is kept commented out in "
                      "the new one"},
        {"MAJNONGEN", "%1The file %2 was not written by this tool: it is not merged, only backed up"},
        {"MAJSERMOD", "%1The declarations of the service %2 changed: its previous block is kept commented out in the "
                      "new one"},
        {"MAJVARSUP", "%1The variable %2 is no longer in its environment: its line is kept commented out"},
        {"INVALIEND", "%1Bad end of line after %2 argument"},
        {"INVAMACRO", "%1invalid macro name %2"},
        {"INVCHASTR", "%1Invalid member selection of a non structure or union %2"},
        {"INVCSTCAR", "%1Malformatted character constant: %2"},
        {"INVDEFINE", "%1Impossible defining `defined' as a macro %2"},
        {"INVFINNUM", "%1Invalid end of number: %2"},
        {"INVHASTYP", "%1Preprocessor error: invalid special hash type %2"},
        {"MALFOROPT", "%1Malformed option %2"},
        {"MATCHLINE", "%1Matches line %2"},
        {"MULCARCST", "%1Multi-character character constant %2"},
        {"MULTIBYTE", "%1Use of Microsoft Multibyte character form %2"},
        {"NBARGMACR", "%1Bad number of arg(s) to macro %2"},
        {"NBRECURSI", "%1There are too many macro or include recursions %2"},
        {"NOARGUMEN", "%1%2 with no argument"},
        {"NOARTOMAC", "%1No argument passed to macro %2"},
        {"NOCONDITI", "%1%2 directive not within conditional"},
        {"NOFITBYTE", "%1Octal or hex character constant does not fit in a byte %2"},
        {"NOGENERAT", "%1tests plan %2 was not generated"},
        {"NOHEXDIGI", "%1\\x used with no following hex digits %2"},
        {"NONFONCTI", "%1%2 is not a function"},
        {"NONPOINTE", "%1%2 is not a pointeur"},
        {"NONTABLEA", "%1%2 is not an array"},
        {"NOPOSTRUC", "%1Not pointed structure or union %2"},
        {"OPCLASSIMP", "%1The option CLASS is allowed only with C++ language %2"},
        {"OPERARITH", "%1%2 operation only allowed on numeric types (integer or real)"},
        {"OPERENTIE", "%1%2 operation only allowed on integer types"},
        {"OPERMACRO", "%1`#' operator should be followed by a macro argument name: %2"},
        {"OPERSCALA", "%1%2 operation only allowed on scalar types (integer, real, enum, pointer)"},
        {"OVERFLOW", "%1Integer operation overflow %2"},
        {"PARAMINCO", "%1Unknown parameter name %2"},
        {"PARASTART", "%1Parameter name n `#define' starts with a digit: %2"},
        {"POINSTRUC", "%1Pointed structure or union %2"},
        {"POSTDECRE", "%1Post-incrementation not allowed in Unit Testing expressions %2"},
        {"POSTINCRE", "%1Post-incrementation not allowed in Unit Testing expressions %2"},
        {"PRAGMAINC", "%1UnknownUnit Testing pragma: %2 "},
        {"PROCIMBRI", "%1Imbricated procedures not allowed in C language %2"},
        {"REDEFSTRU", "%1Structure or union data type %2 redefined"},
        {"REDEFSYMB", "%1Symbol %2 redefined"},
        {"SEQOUTRAN", "%1Escape sequence out of range for character %2"},
        {"SEQUEINCO", "%1Unknown escape sequence %2"},
        {"SOUSEXPRE", "%1\"exp1, exp2, ..\" expressions not allowed in Unit Testing expressions %2"},
        {"STARTDIGI", "%1%2 argument starts with a digit"},
        {"SYNTAXERR", "%1Syntax error: %2"},
        {"TOLOCSTCA", "%1Too long character constant %2"},
        {"TOMANYARG", "%1Too many args to macro %2"},
        {"TRFSTRINT", "%1Cannot convert string %2 into an integer value"},
        {"TYPESDIFF", "%1Different types in list %2"},
        {"TYPMODINC", "%1Incorrect type modifier %2"},
        {"UNBAENDIF", "%1unbalanced endif %2"},
        {"UNDEFININ", "%1Undefining %2"},
        {"UNEXP_EOF", "%1Unexpected end of file or incomplete line: %2"},
        {"UNTERCOMM", "%1unterminated comment %2"},
        {"UNTERCOND", "%1unterminated #%2 conditional"},
        {"UNTERSTRI", "%1A string or character constant unterminated %2"},
        {"UNTPARDEF", "%1Unterminated parameter list in `#define' directive: %2"},
    });
}

// In most of these %1 is no leading prefix but an argument within the sentence: filled with 3 and
// 2, ENDERRWAR reads "End of execution with 3 error(s) and 2 warning(s)". ENDERRNWR has a single
// marker, and ENDNOENWR carries both at its end.
TEST_F(Catalogue, SummaryAndCountTextsUseTheirMarkersAsPlainArguments)
{
    register_messages();
    expect_texts({
        {"ENDERRWAR", "End of execution with %1 error(s) and %2 warning(s)"},
        {"ENDERRNWR", "End of execution with %1 error(s)"},
        {"ENDNOEWAR", "End of execution with %1%2 warning(s)"},
        {"ENDNOENWR", "End of execution with 0 error and 0 warning%1%2"},
        {"MORERWALI", "more detailed Errors/Warnings can be found in file %1"},
        {"NOMESSDEF", "Undefined message for code number %1"},
    });
}

// These texts hold no words of their own, so there is nothing to translate. USAGE_CMD differs from
// the others by a blank after each marker, which counts in the comparison.
TEST_F(Catalogue, UntranslatedEntriesAreOnlyMarkers)
{
    register_messages();
    expect_texts({
        {"COPYRIGHT", "%1%2"},
        {"ERRPROCES", "%1%2"},
        {"ERRPROCEW", "%1%2"},
        {"STARTEXEC", "%1%2"},
        {"USAGE_CMD", "%1 %2 "},
    });
}

TEST_F(Catalogue, LaterModuleKeepsACodeRegisteredTwice)
{
    register_messages();
    expect_texts({
        {"ERRINTERN", "%1Internal error in %2"},
        {"IMPOUVFIC", "%1Cannot open the file %2"},
        {"IMPFERFIC", "%1Cannot close the file %2"},
    });
}

TEST_F(Catalogue, ModuleOrderDecidesWhichTextStays)
{
    register_squelet_messages();
    const QString squelet_close = message_catalogue.value("IMPFERFIC");
    const QString squelet_internal = message_catalogue.value("ERRINTERN");
    // value() gives an empty text for an unknown code, and an empty text would pass the inequality
    // checks below; hence the stop if squelet registered nothing under this code.
    ASSERT_FALSE(squelet_close.isEmpty());
    EXPECT_NE(squelet_close, "%1Cannot close the file %2");

    register_bibli_messages();
    EXPECT_EQ(message_catalogue.value("IMPFERFIC"), "%1Cannot close the file %2");
    // ERRINTERN goes through three texts: bibli's differs both from squelet's and from the final
    // one, which anaccpp brings.
    EXPECT_NE(message_catalogue.value("ERRINTERN"), squelet_internal);
    EXPECT_NE(message_catalogue.value("ERRINTERN"), "%1Internal error in %2");

    register_anaccpp_messages();
    EXPECT_EQ(message_catalogue.value("ERRINTERN"), "%1Internal error in %2");

    // squelet has already run: calling it again brings back none of its texts.
    register_squelet_messages();
    EXPECT_EQ(message_catalogue.value("IMPFERFIC"), "%1Cannot close the file %2");
    EXPECT_EQ(message_catalogue.value("ERRINTERN"), "%1Internal error in %2");
}

TEST_F(Catalogue, EachModuleRegistersOnlyOnce)
{
    register_messages();
    // A second registration that really ran would undo these edits: the edited text would be
    // replaced and the four removed codes would come back.
    message_catalogue.insert("SYNTAXERR", "edited");
    message_catalogue.remove("OVERFLOW");
    message_catalogue.remove("ENDERRWAR");
    message_catalogue.remove("FICRENAME");
    message_catalogue.remove("COPYRIGHT");

    // The single functions are called as well, since they must respect a registration that
    // register_messages has made.
    register_messages();
    register_squelet_messages();
    register_modbas_messages();
    register_bibli_messages();
    register_anaccpp_messages();

    EXPECT_EQ(message_catalogue.value("SYNTAXERR"), "edited");
    for (const char *code : {"OVERFLOW", "ENDERRWAR", "FICRENAME", "COPYRIGHT"})
        EXPECT_FALSE(message_catalogue.contains(code)) << code;
    // 372 less the four removed codes; the edit of SYNTAXERR replaced a text and did not change
    // the count.
    EXPECT_EQ(message_catalogue.size(), 368);
}

TEST_F(Catalogue, ResetLetsEveryModuleRegisterAgain)
{
    register_messages();
    message_catalogue.insert("SYNTAXERR", "edited");
    // The reset has to forget both the texts and the fact that the modules have run. Clearing the
    // texts alone would leave nothing for the calls below to register.
    reset_message_catalogue();
    EXPECT_TRUE(message_catalogue.isEmpty());

    // Registering squelet alone brings its FICRENAME but no SYNTAXERR, so the edited entry is gone
    // too. The full registration that follows adds the other modules, up to 372.
    register_squelet_messages();
    EXPECT_TRUE(message_catalogue.contains("FICRENAME"));
    EXPECT_FALSE(message_catalogue.contains("SYNTAXERR"));
    register_messages();
    EXPECT_EQ(message_catalogue.value("SYNTAXERR"), "%1Syntax error: %2");
    EXPECT_EQ(message_catalogue.size(), 372);
}

TEST_F(Catalogue, CodesAreMatchedExactly)
{
    register_messages();
    // Another case, a blank before or after, a missing last letter and the empty text all miss:
    // nothing is trimmed, folded or matched by prefix.
    for (const char *code : {"syntaxerr", "SyntaxErr", "SYNTAXERR ", " SYNTAXERR", "SYNTAXER", ""})
        EXPECT_FALSE(message_catalogue.contains(code)) << '"' << code << '"';
    // A character beyond Latin-1 whose low byte is the registered one's.
    const QString wide = QStringLiteral("SYNTAXER") + QChar(0x0152);
    // U+0152 has the low byte 0x52, which is R. A lookup that cut characters down to one byte
    // would take this key for SYNTAXERR.
    EXPECT_FALSE(message_catalogue.contains(wide));
    EXPECT_TRUE(message_catalogue.value(wide).isEmpty());
    EXPECT_TRUE(message_catalogue.contains(QStringLiteral("SYNTAXERR")));
}

TEST_F(Catalogue, EveryTextOfAPositionedMessageStartsWithThePrefixMarker)
{
    register_messages();
    // Only the plain entries and the ones whose markers are arguments may do without it.
    const QStringList exceptions = {"ENDERRWAR", "ENDERRNWR", "ENDNOEWAR", "ENDNOENWR", "MORERWALI",
                                    "FICERROPN", "EROPFICMD", "NOMESSDEF", "USAGE_CMD"};
    // Going through texts() takes in codes that no list here names. A new code whose text does not
    // start with %1 fails until it is added to the exceptions.
    const QMap<QString, QString> texts = message_catalogue.texts();
    for (auto entry = texts.cbegin(); entry != texts.cend(); ++entry) {
        if (exceptions.contains(entry.key()))
            continue;
        EXPECT_TRUE(entry.value().startsWith("%1")) << entry.key().toStdString();
    }
}

TEST_F(TranslatedCatalogue, TranslatesEachTextInItsClassWhenRegistered)
{
    register_messages();
    expect_texts({
        {"IMPOUVFIC", "%1Impossible d'ouvrir le fichier %2"},
        {"IMPFERFIC", "%1Impossible de fermer le fichier %2"},
        {"INCLTYPER", "%1%2 n'est pas un r\u00e9pertoire "},
        {"MAJSERMOD", "%1Les d\u00e9clarations du service %2 ont chang\u00e9 : son bloc pr\u00e9c\u00e9dent est "
                      "conserv\u00e9 en commentaire dans le nouveau"},
        {"DIVBYZERO", "%1Division par z\u00e9ro"},
        {"SYNTAXERR", "%1Erreur de syntaxe : %2"},
        {"ERRINTERN", "%1Erreur interne dans %2"},
        {"ENDERRWAR", "Fin d'ex\u00e9cution avec %1 erreur(s) et %2 avertissement(s)"},
    });
    EXPECT_EQ(message_catalogue.size(), 372);
}

// POSTINCRE and POSTDECRE have the same English text, so the source text alone would give both one
// translation. The translator comment that goes with the lookup separates them.
TEST_F(TranslatedCatalogue, TranslatorCommentTellsCodesOfOneTextApart)
{
    register_messages();
    expect_texts({
        {"POSTINCRE", "%1Post-incr\u00e9mentation interdite dans les expressions de test unitaire %2"},
        {"POSTDECRE", "%1Post-d\u00e9cr\u00e9mentation interdite dans les expressions de test unitaire %2"},
        {"ENDNOENWR", "Fin d'ex\u00e9cution sans erreur ni avertissement%1%2"},
    });
}

TEST_F(TranslatedCatalogue, TextsWithoutTranslationStayInEnglish)
{
    // Only the run summary's catalogue is installed: the other modules' texts stay in English.
    translators.clear();
    auto translator = std::make_unique<QTranslator>();
    ASSERT_TRUE(translator->load("modbas_fr_FR", ZV_DATA_DIR "/lib/locale"));
    // Destroying the fixture's translators above also took them out of the application, so modbas
    // is now the only one. This has to happen before the first lookup, because a text keeps the
    // language it gets then.
    application->installTranslator(translator.get());
    translators.push_back(std::move(translator));
    register_messages();
    // ENDERRNWR is the check that the translator is at work; the other three would pass with no
    // translator at all.
    expect_texts({
        {"UNTERCOMM", "%1unterminated comment %2"},
        {"NOGENERAT", "%1tests plan %2 was not generated"},
        {"STARTEXEC", "%1%2"},
        {"ENDERRNWR", "Fin d'ex\u00e9cution avec %1 erreur(s)"},
    });
}

// The markers of a text, in order of appearance: a translation must place the same ones.
std::string markers(const QString &text)
{
    std::string found;
    // Stopping one short of the end keeps text[i + 1] in range, so an empty or one-character text
    // gives no marker. A percent sign without a digit after it is passed over.
    for (int i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%' && text[i + 1].isDigit())
            found += text.mid(i, 2).toStdString();
    // Single characters are sorted, so the order of the markers drops out: %1 before %2 and %2
    // before %1 both give %%12. A translation may move its markers but not lose, add or double
    // one.
    std::sort(found.begin(), found.end());
    return found;
}

// No application object is needed, since each catalogue is loaded and asked directly. A missing
// text therefore shows up as empty and not as its English source.
TEST(FrenchCatalogues, EveryCodeOfEveryModuleHasAFinishedText)
{
    std::map<std::string, std::unique_ptr<QTranslator>> catalogues;
    for (const char *prefix : {"squelet_", "qrvoident_", "modbas_", "bibli_", "anaccpp_", "cab_"}) {
        auto translator = std::make_unique<QTranslator>();
        ASSERT_TRUE(translator->load(QString(prefix) + "fr_FR", ZV_DATA_DIR "/lib/locale")) << prefix;
        catalogues[prefix] = std::move(translator);
    }
    // An entry stands for a registered text and not for a code, so 372 - 5 + 4 = 371. ERRINTERN
    // alone accounts for two of the four replaced texts, squelet's and bibli's.
    const std::vector<CatalogueEntry> entries = translated_entries();
    // The 372 codes less the 5 plain ones, and the 4 texts that a later module replaces.
    ASSERT_EQ(entries.size(), 371u);
    for (const CatalogueEntry &entry : entries) {
        SCOPED_TRACE(std::string(entry.module) + " " + entry.code);
        // The map's keys are the file prefixes, which end in an underscore. at() throws for a
        // module without a key, so a new module must be added to the list above.
        const QTranslator &catalogue = *catalogues.at(std::string(entry.module) + "_");
        const QString french = catalogue.translate(entry.context, entry.source,
                                                   entry.comment.empty() ? nullptr : entry.comment.c_str());
        ASSERT_FALSE(french.isEmpty());
        // A text left equal to its English source counts as not translated.
        EXPECT_NE(french, QString::fromLatin1(entry.source));
        EXPECT_EQ(markers(french), markers(QString::fromLatin1(entry.source)));
    }
}

TEST_F(TranslatedCatalogue, ATextIsTranslatedWhenFirstLookedUpAndKeptFromThen)
{
    // The start-up installs its translators before the modules register, and a run looks up only
    // the texts it shows: each is translated the first time, with the translators installed then.
    translators.clear();
    register_messages();
    // This lookup, made with no translator installed, fixes IMPOUVFIC in English. SYNTAXERR is
    // left alone on purpose: a lookup here would fix it too.
    EXPECT_EQ(message_catalogue.value("IMPOUVFIC"), "%1Cannot open the file %2");
    for (const char *prefix : {"modbas_", "bibli_", "anaccpp_"}) {
        auto translator = std::make_unique<QTranslator>();
        ASSERT_TRUE(translator->load(QString(prefix) + "fr_FR", ZV_DATA_DIR "/lib/locale")) << prefix;
        application->installTranslator(translator.get());
        translators.push_back(std::move(translator));
    }
    // The modules have already run, so this changes nothing. IMPOUVFIC stays English although
    // French catalogues are installed now, while SYNTAXERR, looked up for the first time below,
    // comes out in French.
    register_messages();
    EXPECT_EQ(message_catalogue.value("IMPOUVFIC"), "%1Cannot open the file %2");
    EXPECT_EQ(message_catalogue.value("SYNTAXERR"), "%1Erreur de syntaxe : %2");
    EXPECT_EQ(message_catalogue.size(), 372);
}

// Texts inserted, removed or registered, in any order: the latest of them holds.
TEST_F(Catalogue, TheLatestInsertionRemovalOrRegistrationOfACodeHolds)
{
    // IMPFERFIC is a code of squelet, whose registration overwrites the text given here; OWNCODE
    // is not among its codes and stays.
    message_catalogue.insert("IMPFERFIC", "given before");
    message_catalogue.insert("OWNCODE", "own");
    register_squelet_messages();
    EXPECT_NE(message_catalogue.value("IMPFERFIC"), "given before");
    EXPECT_EQ(message_catalogue.value("OWNCODE"), "own");
    message_catalogue.insert("FICRENAME", "given after");
    // remove returns the number of entries taken out: 1 the first time, 0 once the code is gone or
    // when it was never there. A removed code then reads as an empty text.
    EXPECT_EQ(message_catalogue.remove("NOGENUNIT"), 1);
    EXPECT_EQ(message_catalogue.remove("NOGENUNIT"), 0);
    EXPECT_EQ(message_catalogue.remove("NOSUCHCODE"), 0);
    EXPECT_EQ(message_catalogue.value("FICRENAME"), "given after");
    EXPECT_FALSE(message_catalogue.contains("NOGENUNIT"));
    EXPECT_EQ(message_catalogue.value("NOGENUNIT"), "");
    register_bibli_messages();  // IMPFERFIC again, and none of squelet's other codes
    EXPECT_EQ(message_catalogue.value("IMPFERFIC"), "%1Cannot close the file %2");
    EXPECT_FALSE(message_catalogue.contains("NOGENUNIT"));
    // A removed code is not barred for good: an insertion brings it back with the new text.
    message_catalogue.insert("NOGENUNIT", "back");
    EXPECT_EQ(message_catalogue.value("NOGENUNIT"), "back");
    // The whole map must agree with the single lookups after these edits: an own code, a replaced
    // text, and one removed and put back. Equal sizes show that size() counts neither removed
    // codes nor replaced texts.
    const QMap<QString, QString> texts = message_catalogue.texts();
    EXPECT_EQ(texts.value("OWNCODE"), "own");
    EXPECT_EQ(texts.value("FICRENAME"), "given after");
    EXPECT_EQ(texts.value("NOGENUNIT"), "back");
    EXPECT_EQ(texts.size(), message_catalogue.size());
}
