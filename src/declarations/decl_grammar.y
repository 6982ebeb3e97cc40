%{
// Grammar of C declarations at file level. Statements and expressions are never parsed: function
// bodies, initialisers, array bounds, bit-field widths, enumerator values and the arguments of
// asm, attributes and typeof are taken as raw text by embedded actions that move the lexer's
// cursor (decl_actions.cpp). Such an action sits in a state whose only move is its own reduction,
// so the parser runs it without reading a look-ahead token and the cursor still stands right
// behind the last token shifted.
//
// The rules are written in the order of their numbers; byacc numbers an embedded action before
// the rule that holds it.
#include "declarations/decl_actions.h"
#include "declarations/decl_lexer.h"
#include "preprocessor/preprocessor.h"

using namespace decl_actions;

// The parser stack holds 150 entries; deeper nesting reports a syntax error and ends the parse.
#define YYMAXDEPTH 150
#define YYINITSTACKSIZE 150
#define YY_NO_LEAKS 1
// The message of the parser's destructor calls is not used.
#define YYDESTRUCT_DECL() yydestruct(const char *, int psymb, YYSTYPE *val)

// The semantic values and the stack type have names of their own: the program holds three
// parsers, and each would otherwise define a global YYSTYPE or YYSTACKDATA of another layout.
union DeclGrammarValue {
    int number;
    const char *word;
    TableEntry *entry;
    TypeNode *type;
    ModifierInfo *modifier;
    Symbol *symbol;
    DeclaratorHolder *holder;
    AbstractHolder *abstract;
    Chain<TableEntry> entries;
    Chain<Member> members;
    Chain<Parameter> parameters;
    Chain<Enumerator> enumerators;
};
#define YYSTYPE DeclGrammarValue
// The token reader is also given the parser's error-recovery count (byacc's yyerrflag), so that
// the state of the parse at the end of its text is known.
#define YYLEX_PARAM yyerrflag
#define YYLEX_PARAM_TYPE int
#define YYSTACKDATA DeclGrammarStack
%}

%token CONSTANT 257 STRING_LITERAL 258 SIZEOF 259 PTR_OP 260 INC_OP 261 DEC_OP 262 LEFT_OP 263
%token RIGHT_OP 264 LE_OP 265 GE_OP 266 EQ_OP 267 NE_OP 268 AND_OP 269 OR_OP 270 MUL_ASSIGN 271
%token DIV_ASSIGN 272 MOD_ASSIGN 273 ADD_ASSIGN 274 SUB_ASSIGN 275 LEFT_ASSIGN 276 RIGHT_ASSIGN 277
%token AND_ASSIGN 278 XOR_ASSIGN 279 OR_ASSIGN 280
%token <entry> TYPE_NAME 281
%token TYPEDEF 282 EXTERN 283 TK_STATIC 284 AUTO 285 REGISTER 286 _ASM 287 ATTRIBUTE 288
%token TYPEOF 289 ALIGNOF 290 INLINE 291 CHAR 292 SHORT 293 INT 294 LONG 295 SIGNED 296
%token UNSIGNED 297 FLOAT 298 DOUBLE 299 CONST 300 VOLATILE 301 VOID 302 STRUCT 303 UNION 304
%token ENUM 305 ELLIPSIS 306 RANGE 307 CASE 308 DEFAULT 309 IF 310 ELSE 311 SWITCH 312 WHILE 313
%token DO 314 FOR 315 GOTO 316 CONTINUE 317 BREAK 318 RETURN 319
%token <word> TYPE_MODIFIER 320 IDENTIFIER 321
%token ATOMIC 322
%token <word> BOOL 323
%token STATIC_ASSERT 324
%token <word> INT128 325
%token <word> ALIGNAS 326 BITINT 327
/* First token of a text that goes on from declarations parsed before it. */
%token CONTINUED_TEXT 328

%type <entries> declaration init_declarator_list external_definition function_definition
%type <entry> external_definitions
%type <type> microsoft_declaration_specifiers declaration_specifiers type_specifier
%type <type> type_specifier_bis type_specifier_list type_name pointer abstract_declarator
%type <type> struct_or_union_specifier enum_specifier
%type <number> storage_class_specifier struct_or_union
%type <modifier> type_modifier
%type <symbol> init_declarator declarator declarator_bis
%type <holder> declarator2 declarator2_bis
%type <abstract> abstract_declarator2
%type <members> struct_declaration_list struct_declaration struct_declarator_list struct_declarator
%type <enumerators> enumerator_list_opt enumerator_list enumerator
%type <parameters> parameter_type_list parameter_list parameter_declaration
%type <parameters> parameter_identifier_list identifier_list declaration_list declaration_list2
%type <parameters> declarator_list function_body
%type <word> identifier

/* Values dropped by error recovery or an aborted parse. Table entries already inserted
   (external_definitions) and interned words are not released. */
%destructor { release_entries($$); } <entries>
%destructor { discard_type($$); } <type>
%destructor { release_modifier($$); } <modifier>
%destructor { release_declarator($$); } <symbol>
%destructor { release_holder($$); } <holder>
%destructor { release_abstract($$); } <abstract>
%destructor { release_member_chain($$); } <members>
%destructor { release_enumerator_chain($$); } <enumerators>
%destructor { release_parameter_chain($$); } <parameters>

%start file

/* The parser's stacks live in its own frame: a parse may run inside another (the expression
   analyser's type-name probe runs while a declaration is being analysed). */
%pure-parser

/* In '(' type_specifier . declarator ')' an identifier, '(' or '*' is shifted as the start of the
   declarator rather than ending a type specifier list. */
%expect 3

%%

declaration
    : declaration_specifiers ';'                            { discard_type($1); $$ = no_chain<TableEntry>(); }
    | init_declarator_list ';'                              { $$ = $1; }
    | declaration_specifiers init_declarator_list ';'       { $$ = declare_list($1, $2); }
    | microsoft_declaration_specifiers ';'                  { discard_type($1); $$ = no_chain<TableEntry>(); }
    ;

microsoft_declaration_specifiers
    : declaration_specifiers pointer                        { discard_type($2); $$ = $1; }
    | declaration_specifiers ',' pointer                    { discard_type($3); $$ = $1; }
    ;

declaration_specifiers
    : storage_class_specifier                               { decl_parse.currentStorage = $1; $$ = nullptr; }
    | storage_class_specifier declaration_specifiers        { decl_parse.currentStorage = $1; $$ = $2; }
    | type_specifier declaration_specifiers                 { $$ = compose($1, $2); }
    | type_specifier                                        { $$ = $1; }
    ;

init_declarator_list
    : init_declarator                                       { $$ = start_declarator_list($1); }
    | init_declarator_list ',' init_declarator              { $$ = extend_declarator_list($1, $3); }
    ;

init_declarator
    : declarator maybeasm maybe_attribute                   { $$ = $1; }
    | declarator maybeasm maybe_attribute '='
        {
            bool textEnded = false;
            $$ = take_initialiser($1, &textEnded);
            if (textEnded)
                YYABORT;
        }
    ;

maybeasm
    : /* empty */
    | _ASM '(' { skip_raw_text(")"); } ')'
    ;

maybe_attribute
    : /* empty */
    | ATTRIBUTE '(' { skip_raw_text(")"); } ')'
    ;

storage_class_specifier
    : TYPEDEF                                               { $$ = SC_TYPEDEF; }
    | EXTERN                                                { $$ = SC_EXTERN; }
    | TK_STATIC                                             { $$ = SC_STATIC; }
    | AUTO                                                  { $$ = SC_AUTO; }
    | REGISTER                                              { $$ = SC_REGISTER; }
    ;

type_specifier
    : type_specifier_bis                                    { $$ = $1; }
    | TYPE_NAME                                             { $$ = $1->symbol->type; }
    ;

type_specifier_bis
    : type_modifier                                         { $$ = modifier_type($1, 0); }
    | '@' type_modifier                                     { $$ = modifier_type($2, 1); }
    | '%' type_modifier                                     { $$ = modifier_type($2, 1); }
    | CHAR                                                  { $$ = char_type(); }
    | SHORT                                                 { $$ = integer_type(keyword_spelling(SHORT), -target_sizes[TARGET_SHORT], 0); }
    | INT                                                   { $$ = integer_type(keyword_spelling(INT), -target_sizes[TARGET_INT], 0); }
    | LONG                                                  { $$ = integer_type(keyword_spelling(LONG), -target_sizes[TARGET_LONG], 0); }
    | SIGNED                                                { $$ = integer_type(keyword_spelling(SIGNED), -target_sizes[TARGET_INT], 0); }
    | UNSIGNED                                              { $$ = integer_type(keyword_spelling(UNSIGNED), target_sizes[TARGET_INT], 0); }
    | FLOAT                                                 { $$ = float_type(keyword_spelling(FLOAT)); }
    | DOUBLE                                                { $$ = float_type(keyword_spelling(DOUBLE)); }
    | VOID                                                  { $$ = void_type(); }
    | struct_or_union_specifier                             { $$ = $1; }
    | enum_specifier                                        { $$ = $1; }
    | TYPEOF '(' type_name ')'                              { discard_type($3); $$ = nullptr; }
    /* The token reader has already passed an expression argument (grammar_token). */
    | TYPEOF '(' { } ')'                                    { $$ = nullptr; }
    ;

type_modifier
    : TYPE_MODIFIER                                         { $$ = modifier_word($1); }
    | INLINE                                                { $$ = modifier_word(keyword_spelling(INLINE)); }
    | VOLATILE                                              { $$ = modifier_word(keyword_spelling(VOLATILE)); }
    | CONST                                                 { $$ = modifier_word(keyword_spelling(CONST)); }
    ;

struct_or_union_specifier
    : struct_or_union identifier '{' struct_declaration_list '}'  { $$ = declare_record($1, $2, $4); }
    | struct_or_union TYPE_NAME '{' struct_declaration_list '}'   { $$ = declare_record($1, $2->symbol->name, $4); }
    | struct_or_union '{' struct_declaration_list '}'             { $$ = declare_record($1, nullptr, $3); }
    | struct_or_union identifier                            { $$ = declare_record($1, $2, no_chain<Member>()); }
    | struct_or_union TYPE_NAME                             { $$ = declare_record($1, $2->symbol->name, no_chain<Member>()); }
    ;

struct_or_union
    : STRUCT                                                { $$ = 1; }
    | UNION                                                 { $$ = 0; }
    ;

struct_declaration_list
    : struct_declaration                                    { $$ = $1; }
    | struct_declaration_list struct_declaration            { $$ = concatenate($1, $2); }
    ;

struct_declaration
    : type_specifier_list struct_declarator_list ';'        { $$ = type_members($1, $2); }
    | type_specifier_bis ';'                                { $$ = anonymous_member($1); }
    | struct_declarator_list ';'                            { $$ = untyped_members($1); }
    | error ';'                                             { $$ = untyped_members(no_chain<Member>()); }
    ;

struct_declarator_list
    : struct_declarator                                     { $$ = $1; }
    | struct_declarator_list ',' struct_declarator          { $$ = concatenate($1, $3); }
    ;

struct_declarator
    : declarator                                            { $$ = member_of($1); }
    | declarator_bis                                        { $$ = member_of($1); }
    | ':'                                                   { $$ = unnamed_bit_field(); }
    | declarator ':'                                        { $$ = bit_field_member($1); }
    ;

declarator_bis
    : declarator2_bis                                       { $$ = holder_symbol($1); }
    | '*' declarator_bis                                    { $$ = pointer_declarator(pointer_to(nullptr), $2); }
    ;

declarator2_bis
    : TYPE_NAME                                             { $$ = new_declarator($1->symbol->name); }
    | declarator2_bis '[' { take_bound_text(true); } ']'    { $$ = declarator_suffix($1, array_node()); }
    ;

enum_specifier
    : ENUM '{' enumerator_list ',' '}'                      { $$ = declare_enum(nullptr, $3); }
    | ENUM '{' enumerator_list_opt '}'                      { $$ = declare_enum(nullptr, $3); }
    | ENUM identifier '{' enumerator_list ',' '}'           { $$ = declare_enum($2, $4); }
    | ENUM identifier '{' enumerator_list_opt '}'           { $$ = declare_enum($2, $4); }
    | ENUM TYPE_NAME '{' enumerator_list ',' '}'            { $$ = declare_enum($2->symbol->name, $4); }
    | ENUM TYPE_NAME '{' enumerator_list_opt '}'            { $$ = declare_enum($2->symbol->name, $4); }
    | ENUM identifier                                       { $$ = declare_enum($2, no_chain<Enumerator>()); }
    | ENUM TYPE_NAME                                        { $$ = declare_enum($2->symbol->name, no_chain<Enumerator>()); }
    ;

enumerator_list_opt
    : /* empty */                                           { $$ = no_chain<Enumerator>(); }
    | enumerator_list                                       { $$ = $1; }
    ;

enumerator_list
    : enumerator                                            { $$ = $1; }
    | enumerator_list ',' enumerator                        { $$ = concatenate($1, $3); }
    ;

enumerator
    : identifier                                            { $$ = chain_of(new Enumerator($1)); }
    | identifier '='
        {
            bool textEnded = false;
            $$ = enumerator_with_value($1, &textEnded);
            if (textEnded)
                YYABORT;
        }
    ;

declarator
    : declarator2                                           { $$ = holder_symbol($1); }
    | pointer declarator2                                   { $$ = pointer_declarator($1, holder_symbol($2)); }
    ;

declarator2
    : identifier                                            { $$ = new_declarator($1); }
    | '(' declarator ')'                                    { $$ = parenthesized_declarator($2); }
    | '(' type_specifier declarator ')'                     { discard_type($2); $$ = parenthesized_declarator($3); }
    | declarator2 '[' { take_bound_text(true); } ']'        { $$ = declarator_suffix($1, array_node()); }
    | declarator2 '(' ')'                                   { $$ = declarator_suffix($1, function_node(no_chain<Parameter>())); }
    | declarator2 '(' parameter_type_list ')'               { $$ = declarator_suffix($1, function_node($3)); }
    | declarator2 '(' parameter_identifier_list ')'         { $$ = declarator_suffix($1, function_node($3)); }
    ;

pointer
    : '*'                                                   { $$ = pointer_to(nullptr); }
    | '*' type_specifier_list                               { $$ = compose(pointer_to(nullptr), $2); }
    | '*' pointer                                           { $$ = pointer_below($2, pointer_to(nullptr)); }
    | '*' type_specifier_list pointer                       { $$ = pointer_below($3, compose(pointer_to(nullptr), $2)); }
    ;

type_specifier_list
    : type_specifier                                        { $$ = $1; }
    | type_specifier_list type_specifier                    { $$ = compose($1, $2); }
    ;

parameter_identifier_list
    : identifier_list                                       { $$ = $1; }
    | identifier_list ',' ELLIPSIS                          { $$ = ellipsis_parameter($1); }
    ;

identifier_list
    : identifier                                            { $$ = chain_of(named_parameter($1)); }
    | identifier_list ',' identifier                        { $$ = append($1, named_parameter($3)); }
    ;

parameter_type_list
    : parameter_list                                        { $$ = $1; }
    | parameter_list ',' ELLIPSIS                           { $$ = ellipsis_parameter($1); }
    ;

parameter_list
    : parameter_declaration                                 { $$ = $1; }
    | parameter_list ',' parameter_declaration              { $$ = concatenate($1, $3); }
    ;

parameter_declaration
    : type_specifier_list declarator                        { $$ = chain_of(declared_parameter($1, $2, 0)); }
    | REGISTER type_specifier_list declarator               { $$ = chain_of(declared_parameter($2, $3, SC_REGISTER)); }
    | type_specifier_list REGISTER declarator               { $$ = chain_of(declared_parameter($1, $3, SC_REGISTER)); }
    | AUTO type_specifier_list declarator                   { $$ = chain_of(declared_parameter($2, $3, SC_AUTO)); }
    | type_specifier_list AUTO declarator                   { $$ = chain_of(declared_parameter($1, $3, SC_AUTO)); }
    | type_name                                             { $$ = chain_of(abstract_parameter($1, 0)); }
    | REGISTER type_name                                    { $$ = chain_of(abstract_parameter($2, SC_REGISTER)); }
    | AUTO type_name                                        { $$ = chain_of(abstract_parameter($2, SC_AUTO)); }
    ;

type_name
    : type_specifier_list                                   { $$ = $1; }
    | type_specifier_list abstract_declarator               { $$ = compose($1, $2); }
    ;

abstract_declarator
    : pointer                                               { $$ = $1; }
    | abstract_declarator2                                  { $$ = holder_type($1); }
    | pointer abstract_declarator2                          { $$ = pointer_abstract($1, $2); }
    ;

abstract_declarator2
    : '(' abstract_declarator ')'                           { $$ = new AbstractHolder($2, 1); }
    | '[' { take_bound_text(false); } ']'                   { $$ = new AbstractHolder(array_node(), 0); }
    | abstract_declarator2 '[' { take_bound_text(false); } ']'  { $$ = abstract_suffix($1, array_node()); }
    | '(' ')'                                               { $$ = new AbstractHolder(function_node(no_chain<Parameter>()), 0); }
    | '(' parameter_type_list ')'                           { $$ = new AbstractHolder(function_node($2), 0); }
    | abstract_declarator2 '(' ')'                          { $$ = abstract_suffix($1, function_node(no_chain<Parameter>())); }
    | abstract_declarator2 '(' parameter_type_list ')'      { $$ = abstract_suffix($1, function_node($3)); }
    ;

compound_statement
    : '{' { take_body_text(); } '}'
    ;

declaration_list
    : declaration_list2                                     { $$ = $1; }
    | declaration_list declaration_list2                    { $$ = concatenate($1, $2); }
    ;

declaration_list2
    : type_specifier_list declarator_list ';'               { $$ = typed_declarations($1, $2, 0); }
    | REGISTER declarator_list ';'                          { $$ = untyped_declarations($2, SC_REGISTER); }
    | REGISTER type_specifier_list declarator_list ';'      { $$ = typed_declarations($2, $3, SC_REGISTER); }
    | type_specifier_list REGISTER declarator_list ';'      { $$ = typed_declarations($1, $3, SC_REGISTER); }
    | AUTO declarator_list ';'                              { $$ = untyped_declarations($2, SC_AUTO); }
    | AUTO type_specifier_list declarator_list ';'          { $$ = typed_declarations($2, $3, SC_AUTO); }
    | type_specifier_list AUTO declarator_list ';'          { $$ = typed_declarations($1, $3, SC_AUTO); }
    ;

declarator_list
    : declarator                                            { $$ = chain_of(declarator_parameter($1)); }
    | declarator_list ',' declarator                        { $$ = append($1, declarator_parameter($3)); }
    ;

file
    : /* empty */
    | external_definitions
    ;

external_definitions
    : external_definition                                   { $$ = insert_definition($1); }
    | CONTINUED_TEXT                                        { $$ = nullptr; }
    | external_definitions external_definition
        {
            TableEntry *inserted = insert_definition($2);
            $$ = $1 != nullptr ? $1 : inserted;
        }
    ;

external_definition
    : function_definition                                   { $$ = $1; decl_parse.pendingBody = nullptr; }
    | declaration                                           { $$ = $1; }
    | _ASM '(' { skip_raw_text(")"); } ')'                  { $$ = no_chain<TableEntry>(); }
    | error ';'                                             { $$ = no_chain<TableEntry>(); }
    | error '}'                                             { $$ = no_chain<TableEntry>(); }
    | ';'                                                   { $$ = no_chain<TableEntry>(); }
    ;

function_definition
    : declarator function_body                              { $$ = define_function(nullptr, $1, $2, false); }
    | declaration_specifiers declarator function_body       { $$ = define_function($1, $2, $3, true); }
    ;

function_body
    : compound_statement                                    { $$ = no_chain<Parameter>(); }
    | declaration_list compound_statement                   { $$ = $1; }
    ;

identifier
    : IDENTIFIER                                            { $$ = $1; }
    ;

/* Words of C11, C23 and the common compilers, and the recovery over a body. Their alternatives
   come after all others, so that the rules above keep their numbers. */

type_specifier_bis
    : BOOL                                                  { $$ = integer_type($1, target_sizes[TARGET_CHAR], 0); }
    | INT128                                                { $$ = int128_type($1); }
    | BITINT '(' { $<word>$ = raw_argument_text(); } ')'    { $$ = bit_precise_type($1, $<word>3); }
    | ATOMIC '(' type_name ')'                              { $$ = atomic_type($3); }
    ;

type_modifier
    : ALIGNAS '(' { $<word>$ = raw_argument_text(); } ')'   { $$ = modifier_word(alignment_word($1, $<word>3)); }
    ;

struct_declaration
    : static_assertion                                      { $$ = no_chain<Member>(); }
    ;

external_definition
    : static_assertion                                      { $$ = no_chain<TableEntry>(); }
    /* A body met while recovering from an error is passed over whole, so that its statements are
       not read as declarations and the next definition is analysed. */
    | error '{' { skip_raw_text("}"); } '}'                 { $$ = no_chain<TableEntry>(); }
    ;

static_assertion
    : STATIC_ASSERT '(' { skip_raw_text(")"); } ')' ';'
    ;

%%

// The parser's token reader: the lexer's token with its semantic value. At the end of the text it
// notes what a parse of more text would go on from.
int yylex(YYSTYPE *value, int recovery)
{
    DeclParse &p = decl_parse;
    if (p.continuesText) {
        p.continuesText = false;
        return CONTINUED_TEXT;
    }
    const int token = grammar_token();
    if (token <= 0 && !p.end.read) {
        p.end.read = true;
        p.end.recovery = recovery;
        p.end.syntaxErrors = p.syntaxErrors;
        p.end.valuesPending = p.pendingInitValue != nullptr || p.pendingBoundText.has_value();
        p.end.storage = p.currentStorage;
    }
    if (token == IDENTIFIER || token == TYPE_MODIFIER || token == BOOL || token == ALIGNAS || token == BITINT ||
        token == INT128)
        value->word = decl_lexer.tokenValue.word;
    else if (token == TYPE_NAME)
        value->entry = decl_lexer.tokenValue.entry;
    return token;
}

// The parser's own message text is not used.
void yyerror(const char *)
{
    report_syntax_error();
}
