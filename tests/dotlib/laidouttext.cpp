/*
 * Takes laid-out graph text and reduced xdot apart so that tests can compare plain values. Parse
 * has Scan cut the text into tokens, then a Parser walks them by one shared position, m_pos, and
 * fills a Text. Operations reads a drawing attribute byte by byte, and Texts picks the text
 * operations out of its result. Bad input is reported through gtest expectations, so these
 * functions belong inside a running test.
 */
#include "laidouttext.h"

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>

namespace laidout
{

namespace
{

struct Token
{
    enum Kind
    {
        Id,
        Quoted,
        EdgeOp,
        Punct,
        End
    } kind = End;
    std::string value;
};

// Takes an unsigned char because std::isalnum is undefined for negative values. Bytes from 0x80 up
// are accepted, so a UTF-8 name stays in one token.
bool IsIdByte(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c == '.' || c == '-' || c >= 0x80;
}

std::vector<Token> Scan(std::string_view text)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < text.size())
    {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n')
        {
            ++i;
            continue;
        }
        if (c == '"')
        {
            std::string value;
            ++i;
            while (i < text.size() && text[i] != '"')
            {
                if (text[i] == '\\' && i + 1 < text.size())
                {
                    // The backslash takes the next byte with it, so an escaped quote does not end
                    // the string.
                    if (text[i + 1] != '\n')
                        value += text.substr(i, 2);
                    i += 2;
                }
                else
                    value += text[i++];
            }
            EXPECT_LT(i, text.size()) << "unterminated string";
            ++i;
            tokens.push_back({Token::Quoted, value});
            continue;
        }
        // Tested before the id branch, since '-' is an id byte too: -> is an operator, while -5
        // goes on as an id. After an unquoted id the operator needs a blank in front, or the id
        // would swallow the '-'.
        if ((c == '-' && i + 1 < text.size() && (text[i + 1] == '>' || text[i + 1] == '-')))
        {
            tokens.push_back({Token::EdgeOp, std::string(text.substr(i, 2))});
            i += 2;
            continue;
        }
        if (IsIdByte(static_cast<unsigned char>(c)))
        {
            const std::size_t start = i;
            while (i < text.size() && IsIdByte(static_cast<unsigned char>(text[i])))
                ++i;
            tokens.push_back({Token::Id, std::string(text.substr(start, i - start))});
            continue;
        }
        tokens.push_back({Token::Punct, std::string(1, c)});
        ++i;
    }
    // This sentinel keeps the list from being empty, so Peek can index it without a check.
    tokens.push_back({Token::End, {}});
    return tokens;
}

class Parser
{
public:
    explicit Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    Text Run()
    {
        Text text;
        if (Peek().value == "strict")
            text.header = Next().value + " ";
        text.header += Next().value;
        if (Peek().kind != Token::Punct)
            text.name = Next().value;
        Expect("{");
        Body(text, "", nullptr);
        Expect("}");
        EXPECT_EQ(Peek().kind, Token::End) << "text after the graph";
        return text;
    }

private:
    const Token& Peek() const { return m_tokens[m_pos]; }
    // Stays on the last token however often it is called, so m_pos never leaves the vector, even
    // when the text is cut off.
    const Token& Next() { return m_tokens[m_pos < m_tokens.size() - 1 ? m_pos++ : m_pos]; }

    // The token is consumed even when it is the wrong one, so parsing moves on after a failure. By
    // the time the message is built, m_pos has already passed that token.
    void Expect(const char* punct)
    {
        const Token& token = Next();
        EXPECT_TRUE(token.kind == Token::Punct && token.value == punct)
            << "expected " << punct << " at token " << m_pos << ", got " << token.value;
    }

    Attributes List()
    {
        Attributes attributes;
        Expect("[");
        while (Peek().kind != Token::End && Peek().value != "]")
        {
            const std::string name = Next().value;
            Expect("=");
            const std::string value = Next().value;
            // When a name comes twice, emplace keeps the first value and returns false, which
            // fails the test.
            EXPECT_TRUE(attributes.emplace(name, value).second) << "twice: " << name;
            if (Peek().value == ",")
                Next();
        }
        Expect("]");
        return attributes;
    }

    // Reads statements up to the closing brace, which is left to the caller. own is null for the
    // root and otherwise the subgraph being filled; it decides where attributes and ids go. Nested
    // subgraphs recurse but add to the same text.
    void Body(Text& text, const std::string& subgraph, SubgraphStatement* own)
    {
        while (Peek().kind != Token::End && Peek().value != "}")
        {
            const Token first = Next();
            if (first.kind == Token::Id && first.value == "subgraph")
            {
                SubgraphStatement statement;
                if (Peek().value != "{")
                    statement.name = Next().value;
                Expect("{");
                Body(text, statement.name, &statement);
                Expect("}");
                // Inner subgraphs finish first, so they come before their parent in the list and
                // the outer one overwrites the position. No ';' is expected after a subgraph,
                // hence the continue.
                text.lastSubgraphPosition = m_pos;
                text.subgraphs.push_back(statement);
                continue;
            }
            else if (first.kind == Token::Id && first.value == "graph")
            {
                Attributes attributes = List();
                if (own)
                    own->attributes = attributes;
                else
                {
                    text.graph = attributes;
                    text.graphStatementPosition = m_pos;
                }
            }
            else if (Peek().kind == Token::EdgeOp)
            {
                Next();
                EdgeStatement edge{first.value, Next().value, {}};
                if (Peek().value == "[")
                    edge.attributes = List();
                text.edges.push_back(edge);
            }
            else
            {
                EXPECT_TRUE(first.kind == Token::Id || first.kind == Token::Quoted) << "unexpected " << first.value;
                if (own)
                {
                    // An id in here refers to a node already declared at the root. The node takes
                    // the first named subgraph that lists it, as later ones find the field filled.
                    own->members.push_back(first.value);
                    for (NodeStatement& node : text.nodes)
                        if (node.id == first.value && node.subgraph.empty())
                            node.subgraph = subgraph;
                }
                else
                {
                    NodeStatement node{first.value, subgraph, {}};
                    if (Peek().value == "[")
                        node.attributes = List();
                    text.nodes.push_back(node);
                }
            }
            Expect(";");
        }
    }

    std::vector<Token> m_tokens;
    std::size_t m_pos = 0;
};

} // namespace

Text Parse(std::string_view text)
{
    return Parser(Scan(text)).Run();
}

std::vector<Operation> Operations(std::string_view xdot)
{
    std::vector<Operation> operations;
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < xdot.size() && xdot[i] == ' ')
            ++i;
    };
    // Reads one integer and moves i past it. 3.5 fails, because from_chars stops at the '.', which
    // is neither a blank nor the end.
    const auto integer = [&](long long& value) {
        skipBlanks();
        const auto [end, error] = std::from_chars(xdot.data() + i, xdot.data() + xdot.size(), value);
        const bool whole = error == std::errc() && (end == xdot.data() + xdot.size() || *end == ' ');
        EXPECT_TRUE(whole) << "not an integer at " << i << " of: " << xdot;
        i = static_cast<std::size_t>(end - xdot.data());
        return whole;
    };
    for (skipBlanks(); i < xdot.size(); skipBlanks())
    {
        Operation operation;
        operation.op = xdot[i++];
        std::size_t operands = 0;
        switch (operation.op)
        {
        case 'E':
        case 'e':
            operands = 4;
            break;
        case 'P':
        case 'p':
        case 'L':
        case 'l':
        case 'B':
        case 'b':
        {
            long long count = 0;
            if (!integer(count))
                return operations;
            // The count stays in front of the coordinates: P 3 leaves 1 + 2 * 3 = 7 numbers.
            operation.numbers.push_back(count);
            operands = static_cast<std::size_t>(2 * count);
            break;
        }
        case 'T':
            operands = 5;
            break;
        default:
            ADD_FAILURE() << "operation " << operation.op << " in: " << xdot;
            return operations;
        }
        for (std::size_t k = 0; k < operands; ++k)
        {
            long long value = 0;
            if (!integer(value))
                return operations;
            operation.numbers.push_back(value);
        }
        if (operation.op == 'T')
        {
            skipBlanks();
            // Counts decoded bytes: T 0 0 0 10 2 -a\" has three bytes after the '-', yet gives the
            // two bytes a and quote.
            const auto count = static_cast<std::size_t>(operation.numbers.back());
            if (i >= xdot.size() || xdot[i] != '-')
            {
                ADD_FAILURE() << "no text at " << i << " of: " << xdot;
                return operations;
            }
            // As the drawing decoder reads it: a backslash and a double quote
            // are one byte, the quote.
            for (++i; operation.text.size() < count; ++i)
            {
                if (i >= xdot.size())
                {
                    ADD_FAILURE() << "text count runs past the end of: " << xdot;
                    return operations;
                }
                if (xdot[i] == '\\' && i + 1 < xdot.size() && xdot[i + 1] == '"')
                    ++i;
                operation.text += xdot[i];
            }
            // Catches a count that is too small: the text has to be followed by a blank or the
            // end.
            EXPECT_TRUE(i == xdot.size() || xdot[i] == ' ') << "text runs on in: " << xdot;
        }
        operations.push_back(operation);
    }
    return operations;
}

std::vector<std::string> Texts(std::string_view xdot)
{
    std::vector<std::string> texts;
    for (const Operation& operation : Operations(xdot))
        if (operation.op == 'T')
            texts.push_back(operation.text);
    return texts;
}

} // namespace laidout
