%require "3.8"
%define api.pure full
%define api.prefix {mfgyy}
%define api.token.prefix {MFGYY_}
%param {mfg::GraphReadContext* ctx}

%code requires {
#include "graph/model/attriblist.h"
#include "graph/reader/graphreadcontext.h"
}

%code {
#include "graph/reader/mfglexer.h"

#include <cstring>
#include <memory>

namespace {

int mfgyylex(MFGYYSTYPE* value, mfg::GraphReadContext* ctx);
void mfgyyerror(mfg::GraphReadContext* ctx, const char* message);

std::unique_ptr<mfg::AttribList> Own(mfg::AttribList* list) { return std::unique_ptr<mfg::AttribList>(list); }

// The text of an id, which the scanner has always pooled.
std::string_view Pooled(const char* text) { return mfg::MfgLexer::PooledText(text); }

// An attribute list and the next name = value in it; within one list the
// first value of a name stands.
mfg::AttribList* FirstAttribute(const char* name, const char* value)
{
    auto list = std::make_unique<mfg::AttribList>();
    (*list)[Pooled(name)] = Pooled(value);
    return list.release();
}
mfg::AttribList* NextAttribute(mfg::AttribList* list, const char* name, const char* value)
{
    auto owned = Own(list);
    if (const std::string_view text = Pooled(name); !owned->Has(text))
        (*owned)[text] = Pooled(value);
    return owned.release();
}

// The ends of an edge chain are taken into its list as they are read.
mfg::NodeChain* FirstEnd(mfg::NodeSet&& nodes)
{
    auto chain = std::make_unique<mfg::NodeChain>();
    chain->reserve(2);
    chain->push_back(std::move(nodes));
    return chain.release();
}
mfg::NodeSet NodeSetOf(const mfg::NodeRef& node)
{
    mfg::NodeSet nodes;
    nodes.Insert(node.node, node.port);
    return nodes;
}
mfg::NodeSet TakeSet(mfg::NodeSet* nodes)
{
    const std::unique_ptr<mfg::NodeSet> owned(nodes);
    return std::move(*owned);
}
mfg::NodeChain* NextEnd(mfg::NodeChain* chain, mfg::NodeSet&& nodes)
{
    std::unique_ptr<mfg::NodeChain> owned(chain);
    owned->push_back(std::move(nodes));
    return owned.release();
}

}  // namespace
}

%union {
    const char* text;
    int number;
    mfg::AttribList* attribs;
    mfg::NodeRef nodeRef;
    mfg::NodeSet* nodeSet;
    mfg::NodeChain* chain;
}

%token <text> TOKEN_SUBGRAPH 258 TOKEN_STRICT 259 TOKEN_DIGRAPH 260 TOKEN_GRAPH 261
%token <text> TOKEN_NODE 262 TOKEN_EDGE 263 TOKEN_EDGEOP 264
%token <text> TOKEN_ID 265 TOKEN_NUMBER 266 TOKEN_QSTRING 267

%type <number> strict_opt graph_type attr_target
%type <text> graph_id_opt port_opt subgraph_header
%type <attribs> a_list a_list_opt attr_list attr_list_opt
%type <nodeRef> node_id
%type <nodeSet> subgraph
%type <chain> edge_first edge_chain

/* What is left on the stack when a text fails to parse. */
%destructor { delete $$; } <attribs> <nodeSet> <chain>

%%

graph
    : strict_opt graph_type graph_id_opt { ctx->BeginGraph($1, $2, $3); } '{' stmt_list '}'
    ;

strict_opt
    : TOKEN_STRICT { $$ = 1; }
    | %empty { $$ = 0; }
    ;

graph_type
    : TOKEN_DIGRAPH { $$ = 1; }
    | TOKEN_GRAPH { $$ = 2; }
    ;

graph_id_opt
    : TOKEN_ID { $$ = $1; }
    | %empty { $$ = ""; }
    ;

stmt_list
    : stmt_list stmt semicolon_opt
    | %empty
    ;

semicolon_opt
    : ';'
    | %empty
    ;

stmt
    : attr_stmt
    | node_stmt
    | edge_stmt
    | subgraph { delete $1; }
    | TOKEN_ID '=' TOKEN_ID { ctx->SetAttribute($1, $3); }
    ;

attr_stmt
    : attr_target '[' a_list_opt ']' { ctx->ApplyAttrStatement($1, Own($3)); }
    ;

attr_target
    : TOKEN_GRAPH { $$ = mfg::ATTR_TARGET_GRAPH; }
    | TOKEN_NODE { $$ = mfg::ATTR_TARGET_NODE; }
    | TOKEN_EDGE { $$ = mfg::ATTR_TARGET_EDGE; }
    ;

attr_list
    : '[' a_list_opt ']' attr_list_opt
        {
            auto list = Own($2);
            auto later = Own($4);
            if (later) {
                if (!list)
                    list = std::make_unique<mfg::AttribList>();
                list->MoveFrom(std::move(*later));
            }
            $$ = list.release();
        }
    ;

attr_list_opt
    : attr_list { $$ = $1; }
    | %empty { $$ = nullptr; }
    ;

a_list
    : TOKEN_ID '=' TOKEN_ID { $$ = FirstAttribute($1, $3); }
    | TOKEN_ID '=' TOKEN_ID ',' { $$ = FirstAttribute($1, $3); }
    | a_list TOKEN_ID '=' TOKEN_ID { $$ = NextAttribute($1, $2, $4); }
    | a_list TOKEN_ID '=' TOKEN_ID ',' { $$ = NextAttribute($1, $2, $4); }
    ;

a_list_opt
    : a_list { $$ = $1; }
    | %empty { $$ = nullptr; }
    ;

node_stmt
    : node_id attr_list_opt
        {
            if (auto list = Own($2))
                $1.node->GetAttribs().MoveFrom(std::move(*list));
        }
    ;

node_id
    : TOKEN_ID port_opt { $$ = ctx->FindOrCreateNode($1, $2); }
    ;

port_opt
    : ':' TOKEN_ID { $$ = $2; }
    | %empty { $$ = ""; }
    ;

edge_stmt
    : edge_chain attr_list_opt
        {
            std::unique_ptr<mfg::NodeChain> chain($1);
            ctx->CreateEdges(std::move(chain), Own($2));
        }
    ;

/* The first end, taken as one only when an edge operator follows. */
edge_first
    : node_id { $$ = FirstEnd(NodeSetOf($1)); }
    | subgraph { $$ = FirstEnd(TakeSet($1)); }
    ;

edge_chain
    : edge_first TOKEN_EDGEOP node_id { $$ = NextEnd($1, NodeSetOf($3)); }
    | edge_first TOKEN_EDGEOP subgraph { $$ = NextEnd($1, TakeSet($3)); }
    | edge_chain TOKEN_EDGEOP node_id { $$ = NextEnd($1, NodeSetOf($3)); }
    | edge_chain TOKEN_EDGEOP subgraph { $$ = NextEnd($1, TakeSet($3)); }
    ;

subgraph
    : subgraph_header { ctx->BeginSubgraph($1); } '{' stmt_list '}' { $$ = ctx->EndSubgraph().release(); }
    ;

subgraph_header
    : TOKEN_SUBGRAPH TOKEN_ID { $$ = $2; }
    | TOKEN_SUBGRAPH { $$ = ""; }
    | %empty { $$ = ""; }
    ;

%%

namespace {

// The scanner's codes are the grammar's terminals.
static_assert(int{MFGYY_TOKEN_SUBGRAPH} == int{mfg::TOKEN_SUBGRAPH});
static_assert(int{MFGYY_TOKEN_QSTRING} == int{mfg::TOKEN_QSTRING});

int mfgyylex(MFGYYSTYPE* value, mfg::GraphReadContext* ctx)
{
    mfg::MfgLexer& scanner = *ctx->GetScanner();
    try {
        const int token = scanner.yylex();
        value->text = scanner.GetTokenValue();
        // Names, numerals and quoted texts are alike to the grammar: one
        // terminal, so that none costs a reduction of its own.
        if (token == mfg::TOKEN_NUMBER || token == mfg::TOKEN_QSTRING)
            return MFGYY_TOKEN_ID;
        return token;
    } catch (const mfg::ScannerError& error) {
        // The parser then stops at once, freeing what it holds, without a
        // parse error of its own.
        mfg::ReportParseError(ctx, error.what());
        return MFGYY_MFGYYerror;
    }
}

void mfgyyerror(mfg::GraphReadContext* ctx, const char* message)
{
    if (std::strcmp(message, "syntax error") == 0)
        message = "parse error";
    else if (std::strcmp(message, "memory exhausted") == 0)
        message = "parser stack overflow";
    mfg::ReportParseError(ctx, message);
}

}  // namespace

namespace mfg {

int ParseGraph(GraphReadContext& context)
{
    return mfgyyparse(&context);
}

}  // namespace mfg
