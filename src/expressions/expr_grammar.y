%{
// Grammar of expressions and initialisers: C's expressions (assignments, increments and comma
// lists are accepted with a warning and keep only their first operand) and the test language's
// designated elements (index => value, from .. to => value), bracketed lists and slices.
// Constant sub-expressions are folded as they are reduced (fold.cpp). The rules are written in
// the order of their numbers.
#include "expressions/expr_internal.h"
#include "expressions/expr_trace.h"

#include <cstdio>
#include <cstdlib>

using namespace expr;

// The parser stack holds 600 entries; deeper nesting reports EXPERRONE and ends the parse.
#define YYMAXDEPTH 600
#define YYINITSTACKSIZE 600
#define YY_NO_LEAKS 1
#define YYDESTRUCT_DECL() yydestruct(const char *, int psymb, YYSTYPE *val)

// The semantic values and the stack type have names of their own: the program holds three
// parsers, and each would otherwise define a global YYSTYPE or YYSTACKDATA of another layout.
union ExprGrammarValue {
    ExprValue *value;
    ArgumentChain arguments;
};
#define YYSTYPE ExprGrammarValue
#define YYSTACKDATA ExprGrammarStack

// The rule and token names are kept for the parser traces (expr_trace.h), which this grammar
// prints itself in its own format; the generated parser must then not read YYDEBUG itself.
#define YYDEBUG 1
#define getenv(name) no_parser_trace(name)
static const char *no_parser_trace(const char *) { return nullptr; }

namespace {

// Rule 18: an empty argument is no argument.
ArgumentChain append_argument(ArgumentChain chain, ExprValue *argument)
{
    if (argument == nullptr || argument->kind == EXPR_EMPTY) {
        release_expression(argument);
        return chain;
    }
    ExprValue *cell = new_value(EXPR_ARGUMENT, argument);
    if (chain.first == nullptr)
        return ArgumentChain{cell, cell, 1};
    chain.last->next = cell;
    return ArgumentChain{chain.first, cell, chain.count + 1};
}

// Rules 84, 85: an empty position is no element.
ExprValue *append_element(ExprValue *list, ExprValue *element)
{
    if (element->kind == EXPR_EMPTY)
        release_expression(element);
    else
        list->elements.push_back(element);
    return list;
}

// Rules 82, 83: a list left without elements is empty.
ExprValue *close_list(ExprValue *list)
{
    if (!list->elements.empty())
        return list;
    release_expression(list);
    return new_value(EXPR_EMPTY);
}

// Rules 15, 16, 20, 21: an increment is warned about and dropped.
ExprValue *dropped_increment(const char *code, ExprValue *operand, const char *before, const char *after)
{
    expression_warning(code, (before + image_of(operand) + after).c_str());
    return operand;
}

// Rules 65-67: a slice written as an element.
ExprValue *bracketed_slice(ExprValue *from, ExprValue *to)
{
    release_expression(from);
    release_expression(to);
    expression_translated_warning("SYNTAXERR", "[min..max]");
    return error_value();
}

}  // namespace
%}

%pure-parser

%token <value> IDENTIFIER 257 CONSTANT 258 STRING_LITERAL 259
%token SIZEOF 260
%token <value> TYPE_NAME 261
%token PTR_OP 262 INC_OP 263 DEC_OP 264 LEFT_OP 265 RIGHT_OP 266 LE_OP 267 GE_OP 268 EQ_OP 269
%token NE_OP 270 AND_OP 271 OR_OP 272 MUL_ASSIGN 273 DIV_ASSIGN 274 MOD_ASSIGN 275 ADD_ASSIGN 276
%token SUB_ASSIGN 277 AND_ASSIGN 278 XOR_ASSIGN 279 OR_ASSIGN 280 ASSIGN 281 ANDBIT_OP 282
%token ORBIT_OP 283 MUL_OP 284 DIV_OP 285 MOD_OP 286 ADD_OP 287 NOT_OP 288 INVBIT_OP 289
%token SUB_OP 290 XORBIT_OP 291 LT_OP 292 GT_OP 293 POINT_POINT 294 ARROW 295 STR_CONCAT_OP 296
%token TYPEDEF 297 EXTERN 298 TK_STATIC 299 AUTO 300 REGISTER 301 ASM 302 ATTRIBUTE 303
%token TYPEOF 304 ALIGNOF 305 INLINE 306 CHAR 307 SHORT 308 INT 309 LONG 310 SIGNED 311
%token UNSIGNED 312 FLOAT 313 DOUBLE 314 CONST 315 VOLATILE 316 VOID 317 STRUCT 318 UNION 319
%token ENUM 320 ELIPSIS 321 CASE 322 DEFAULT 323 IF 324 ELSE 325 SWITCH 326 WHILE 327 DO 328
%token FOR 329 GOTO 330 CONTINUE 331 BREAK 332 RETURN 333

%right UNARY 335
%right HYPERUNARY 336

%type <value> primary_expr string.literal.list postfix_expr unary_expr cast_expr
%type <value> multiplicative_expr additive_expr shift_expr relational_expr equality_expr
%type <value> and_expr exclusive_or_expr inclusive_or_expr logical_and_expr logical_or_expr
%type <value> conditional_expr assignment_expr expr initializer initializer_list
%type <value> initializer_tavel identifier type_name
%type <arguments> argument_expr_list

/* Values dropped by error recovery or an aborted parse. */
%destructor { release_expression($$); } <value>
%destructor { release_expression($$.first); } <arguments>

%start initializer_or_empty

/* After '[' primary_expr, ".." is shifted as the slice of an element ('[' 0 .. 4 ']') rather than
   ending a bound of a designated range inside a bracketed list. */
%expect 1

%%

primary_expr
    : identifier                                            { $$ = $1; }
    | CONSTANT                                              { $$ = $1; }
    | string.literal.list                                   { $$ = $1; }
    | '(' expr ')'                                          { $$ = parenthesised($2); }
    | '(' error ')'                                         { $$ = error_value(); }
    ;

string.literal.list
    : STRING_LITERAL                                        { $$ = $1; }
    | string.literal.list STRING_LITERAL                    { $$ = join_strings($1, $2); }
    ;

postfix_expr
    : primary_expr                                          { $$ = $1; }
    | postfix_expr '[' expr ']'                             { $$ = new_value(EXPR_INDEX, $1, $3); }
    | postfix_expr '[' expr POINT_POINT expr ']'            { $$ = new_value(EXPR_SLICE, $1, $3, $5); }
    | postfix_expr '(' ')'                                  { $$ = new_call($1, ArgumentChain{nullptr, nullptr, 0}); }
    | postfix_expr '(' argument_expr_list ')'               { $$ = new_call($1, $3); }
    | postfix_expr '.' identifier                           { $$ = new_member($1, $3, 0); }
    | postfix_expr PTR_OP identifier                        { $$ = new_member($1, $3, 1); }
    | postfix_expr INC_OP                                   { $$ = dropped_increment("POSTINCRE", $1, "", "++"); }
    | postfix_expr DEC_OP                                   { $$ = dropped_increment("POSTDECRE", $1, "", "--"); }
    ;

argument_expr_list
    : assignment_expr                                       { $$ = append_argument(ArgumentChain{nullptr, nullptr, 0}, $1); }
    | argument_expr_list ',' assignment_expr                { $$ = append_argument($1, $3); }
    ;

unary_expr
    : postfix_expr                                          { $$ = $1; }
    | INC_OP unary_expr                                     { $$ = dropped_increment("POSTINCRE", $2, "++", ""); }
    | DEC_OP unary_expr                                     { $$ = dropped_increment("POSTDECRE", $2, "--", ""); }
    | ANDBIT_OP cast_expr                                   { $$ = new_value(EXPR_ADDRESS, $2); }
    | MUL_OP cast_expr                                      { $$ = new_value(EXPR_INDIRECTION, $2); }
    | ADD_OP cast_expr                                      { $$ = $2; }
    | SUB_OP cast_expr                                      { $$ = fold_negate($2); }
    | INVBIT_OP cast_expr                                   { $$ = fold_bitwise_not($2); }
    | NOT_OP cast_expr                                      { $$ = fold_logical_not($2); }
    | SIZEOF unary_expr                                     { $$ = fold_sizeof_expression($2); }
    | SIZEOF '(' type_name ')'                              { $$ = fold_sizeof_type($3); }
    | ALIGNOF unary_expr                                    { $$ = new_unary(OP_ALIGNOF, $2); }
    ;

cast_expr
    : unary_expr                                            { $$ = $1; }
    | '(' type_name ')' cast_expr                           { $$ = new_value(EXPR_CAST, $2, $4); }
    ;

multiplicative_expr
    : cast_expr                                             { $$ = $1; }
    | multiplicative_expr MUL_OP cast_expr                  { $$ = fold_binary(OP_MULTIPLY, $1, $3); }
    | multiplicative_expr DIV_OP cast_expr                  { $$ = fold_binary(OP_DIVIDE, $1, $3); }
    | multiplicative_expr MOD_OP cast_expr                  { $$ = fold_binary(OP_MODULO, $1, $3); }
    ;

additive_expr
    : multiplicative_expr                                   { $$ = $1; }
    | additive_expr ADD_OP multiplicative_expr              { $$ = fold_additive($1, $3); }
    | additive_expr SUB_OP multiplicative_expr              { $$ = fold_binary(OP_SUBTRACT, $1, $3); }
    ;

shift_expr
    : additive_expr                                         { $$ = $1; }
    | shift_expr LEFT_OP additive_expr                      { $$ = fold_binary(OP_SHIFT_LEFT, $1, $3); }
    | shift_expr RIGHT_OP additive_expr                     { $$ = fold_binary(OP_SHIFT_RIGHT, $1, $3); }
    ;

relational_expr
    : shift_expr                                            { $$ = $1; }
    | relational_expr LT_OP shift_expr                      { $$ = fold_binary(OP_LESS, $1, $3); }
    | relational_expr GT_OP shift_expr                      { $$ = fold_binary(OP_GREATER, $1, $3); }
    | relational_expr LE_OP shift_expr                      { $$ = fold_binary(OP_LESS_EQUAL, $1, $3); }
    | relational_expr GE_OP shift_expr                      { $$ = fold_binary(OP_GREATER_EQUAL, $1, $3); }
    ;

equality_expr
    : relational_expr                                       { $$ = $1; }
    | equality_expr EQ_OP relational_expr                   { $$ = fold_binary(OP_EQUAL, $1, $3); }
    | equality_expr NE_OP relational_expr                   { $$ = fold_binary(OP_NOT_EQUAL, $1, $3); }
    ;

and_expr
    : equality_expr                                         { $$ = $1; }
    | and_expr ANDBIT_OP equality_expr                      { $$ = fold_binary(OP_BITWISE_AND, $1, $3); }
    ;

exclusive_or_expr
    : and_expr                                              { $$ = $1; }
    | exclusive_or_expr XORBIT_OP and_expr                  { $$ = fold_binary(OP_BITWISE_XOR, $1, $3); }
    ;

inclusive_or_expr
    : exclusive_or_expr                                     { $$ = $1; }
    | inclusive_or_expr ORBIT_OP exclusive_or_expr          { $$ = fold_binary(OP_BITWISE_OR, $1, $3); }
    ;

logical_and_expr
    : inclusive_or_expr                                     { $$ = $1; }
    | logical_and_expr AND_OP inclusive_or_expr             { $$ = fold_binary(OP_LOGICAL_AND, $1, $3); }
    ;

logical_or_expr
    : logical_and_expr                                      { $$ = $1; }
    | logical_or_expr OR_OP logical_and_expr                { $$ = fold_binary(OP_LOGICAL_OR, $1, $3); }
    ;

conditional_expr
    : logical_or_expr                                       { $$ = $1; }
    | logical_or_expr '?' logical_or_expr ':' conditional_expr
                                                            { $$ = fold_conditional($1, $3, $5); }
    ;

assignment_expr
    : conditional_expr                                      { $$ = $1; }
    | cast_expr assignment_operator assignment_expr         { $$ = assignment($1, $3); }
    | '[' primary_expr POINT_POINT primary_expr ']'         { $$ = bracketed_slice($2, $4); }
    | '[' primary_expr POINT_POINT ']'                      { $$ = bracketed_slice($2, nullptr); }
    | '[' POINT_POINT primary_expr ']'                      { $$ = bracketed_slice(nullptr, $3); }
    ;

assignment_operator
    : ASSIGN
    | MUL_ASSIGN
    | DIV_ASSIGN
    | MOD_ASSIGN
    | ADD_ASSIGN
    | SUB_ASSIGN
    | AND_ASSIGN
    | XOR_ASSIGN
    | OR_ASSIGN
    ;

expr
    : assignment_expr                                       { $$ = $1; }
    | expr ',' assignment_expr                              { $$ = comma_list($1, $3); }
    ;

initializer_or_empty
    : /* empty */                                           { set_result(new_value(EXPR_EMPTY)); }
    | initializer                                           { set_result($1); }
    ;

initializer
    : assignment_expr                                       { $$ = $1; }
    | '{' initializer_list '}'                              { $$ = close_list($2); }
    | '[' initializer_list ']'                              { $$ = close_list($2); }
    ;

initializer_list
    : initializer_tavel                                     { $$ = append_element(new_value(EXPR_LIST), $1); }
    | initializer_list ',' initializer_tavel                { $$ = append_element($1, $3); }
    ;

initializer_tavel
    : /* empty */                                           { $$ = new_value(EXPR_EMPTY); }
    | initializer                                           { $$ = $1; }
    | conditional_expr ARROW initializer                    { $$ = new_value(EXPR_DESIGNATED, $1, nullptr, $3); }
    | conditional_expr POINT_POINT conditional_expr ARROW initializer
                                                            { $$ = designated_range($1, $3, $5); }
    ;

identifier
    : IDENTIFIER                                            { $$ = $1; }
    ;

type_name
    : TYPE_NAME                                             { $$ = $1; }
    ;

%%

// The parser's token reader: the lexer's token with its value, recorded for the traces.
int yylex(YYSTYPE *value)
{
    const int token = expression_token();
    switch (token) {
    case IDENTIFIER: case CONSTANT: case STRING_LITERAL: case TYPE_NAME:
        value->value = expr_parse.tokenValue;
        expr_parse.tokenValue = nullptr;
        break;
    default:
        value->value = nullptr;
    }
    record_trace_token(token);
    return token;
}

// A syntax error and a stack overflow ("yacc stack overflow") alike: the whole text is quoted.
void yyerror(const char *)
{
    expression_syntax_error();
}

// The parser traces: the same moves replayed over the generated tables with the tokens the parse
// read (the parse does not depend on the values), printed in the trace format of the tool chain.
void expr::print_parser_trace(const int *tokens, std::size_t count)
{
    ParserTables<YYINT> tables{yylhs, yylen, yydefred, yydgoto, yysindex, yyrindex, yygindex, yytable, yycheck,
                        yyname, yyrule, YYTABLESIZE, YYFINAL, YYERRCODE, YYMAXTOKEN, YYMAXDEPTH};
    replay_parser_trace(tables, tokens, count);
}
