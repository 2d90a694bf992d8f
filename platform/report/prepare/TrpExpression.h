// Expressions inside memo text, between "[" and "]":
//   data-set field    ReportArticoli."Descrizione"
//   variable          Importo1, ContestoStampa.Anno   (answered by OnGetValue)
//   built-ins         PAGE#, TOTALPAGES, DATE
//   literals          12.5   'text' ('' for a quote inside)
//   operators         + - * /  = <> < > <= >=  and or not  ( )
//   functions         IF(c, a, b), FORMATFLOAT(fmt, x), FORMATDATETIME(fmt, d),
//                     ROUNDNORMAL(x[, digits]), ROUNDUP(x), ROUNDDOWN(x), SUM(x)
// Names of keywords and functions are compared without case. SUM adds its
// argument over the printed rows of the master data: a running total that
// carries from page to page, restarted by each group in a group footer.
#pragma once

#include "platform/report/prepare/TrpValue.h"

#include <memory>
#include <string>
#include <vector>

namespace rtl { struct FormatSettings; }

namespace report {

struct TrpExprNode;

class TrpEvalContext {
public:
    virtual ~TrpEvalContext() = default;
    virtual TrpValue Variable(const std::string& name) = 0;
    virtual TrpValue Field(const std::string& dataSet, const std::string& field) = 0;
    // The current total of a SUM node.
    virtual TrpValue Aggregate(const TrpExprNode& sum) = 0;
    virtual const rtl::FormatSettings& Settings() const = 0;
};

// A run of operators of one precedence ("1 + 2 - 3 + ...") is one Chain node,
// its operands in args and the operator before each operand after the first in
// ops, so that long runs need no deep recursion; nesting (parentheses, unary
// operators, function arguments) is bounded when parsing.
struct TrpExprNode {
    enum class Type { Literal, Variable, Field, Unary, Binary, Chain, Call, Sum };
    Type type = Type::Literal;
    TrpValue literal;
    std::string name;   // variable, function or operator; data set of a field
    std::string field;
    std::vector<std::unique_ptr<TrpExprNode>> args;
    std::vector<std::string> ops;  // Chain
};

// The deepest nesting an expression may have.
inline constexpr int TrpMaxNesting = 200;

class TrpExpression {
public:
    // Throws rtl::EConvertError with a readable message on a syntax error.
    explicit TrpExpression(const std::string& text);
    TrpValue Evaluate(TrpEvalContext& context) const;
    // The SUM nodes of the expression, for the engine's running totals.
    void CollectSums(std::vector<const TrpExprNode*>& out) const;
    bool Mentions(const std::string& builtin) const; // e.g. "TOTALPAGES"
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    std::unique_ptr<TrpExprNode> root_;
};

// Evaluates a node on its own (SUM arguments are evaluated per row).
TrpValue EvaluateNode(const TrpExprNode& node, TrpEvalContext& context);

// A memo line split into literal text and expressions.
struct TrpMemoSegment {
    std::string literal;
    std::shared_ptr<TrpExpression> expression; // null for literal text
};
std::vector<TrpMemoSegment> ParseMemoLine(const std::string& line);

// Value conversions used by the expressions and the engine.
bool IsTrue(const TrpValue& value);
bool TryNumber(const TrpValue& value, long double& out, const rtl::FormatSettings& settings);

} // namespace report
