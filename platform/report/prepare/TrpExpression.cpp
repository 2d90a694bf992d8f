// Tokenizer, recursive-descent parser and evaluator of memo expressions.
// Precedence, lowest first: or, and, not, comparisons, + -, * /, unary minus.
#include "platform/report/prepare/TrpExpression.h"

#include "platform/report/prepare/TrpRounding.h"
#include "platform/report/prepare/TrpValueText.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"

#include <cctype>
#include <cmath>

namespace report {

namespace {

struct Token {
    enum class Kind { Number, String, Ident, Field, Op, End };
    Token(Kind k, std::string t) : kind(k), text(std::move(t)) {}
    Kind kind;
    std::string text;
    std::string field; // Field: data set in text, field here
    long double number = 0;
};

[[noreturn]] void SyntaxError(const std::string& expr, const std::string& what)
{
    throw rtl::EConvertError("Espressione non valida \"" + expr + "\": " + what);
}

bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// '#' may appear inside a name but not start it, so PAGE# is one identifier.
bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '#'; }

std::vector<Token> Tokenize(const std::string& s)
{
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) { ++i; continue; }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t j = i;
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            // The point is taken only when a digit follows. So "3." leaves a lone '.', which is an
            // unexpected character, and ".5" fails the same way; there is no exponent form.
            if (j < s.size() && s[j] == '.' && j + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[j + 1]))) {
                ++j;
                while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            }
            Token t{Token::Kind::Number, s.substr(i, j - i)};
            t.number = std::strtold(t.text.c_str(), nullptr);
            out.push_back(t);
            i = j;
            continue;
        }
        if (c == '\'') {
            std::string text;
            size_t j = i + 1;
            while (true) {
                if (j >= s.size()) SyntaxError(s, "testo senza apice di chiusura");
                if (s[j] == '\'') {
                    // A doubled apostrophe stands for one, so 'it''s' gives it's.
                    if (j + 1 < s.size() && s[j + 1] == '\'') { text += '\''; j += 2; continue; }
                    break;
                }
                text += s[j++];
            }
            out.push_back({Token::Kind::String, text});
            i = j + 1;
            continue;
        }
        if (IdentStart(c)) {
            size_t j = i;
            while (j < s.size()) {
                if (IdentChar(s[j])) { ++j; continue; }
                // Dots join names when a letter or '_' follows, so Orders.Total is a single
                // identifier and becomes a variable named Orders.Total.
                if (s[j] == '.' && j + 1 < s.size() && IdentStart(s[j + 1])) { ++j; continue; }
                break;
            }
            std::string name = s.substr(i, j - i);
            // The name."field" form is a data set field. For example, Orders."Unit Price" gives
            // data set Orders and field Unit Price. The name loop stopped at the '.' because '"'
            // cannot start a name.
            if (j + 1 < s.size() && s[j] == '.' && s[j + 1] == '"') {
                size_t end = s.find('"', j + 2);
                if (end == std::string::npos) SyntaxError(s, "nome di campo senza virgolette di chiusura");
                Token t{Token::Kind::Field, name};
                t.field = s.substr(j + 2, end - j - 2);
                out.push_back(t);
                i = end + 1;
                continue;
            }
            out.push_back({Token::Kind::Ident, name});
            i = j;
            continue;
        }
        // Two-character operators are tried first so that "<=" is not read as '<' followed by '='.
        static const char* two[] = {"<>", "<=", ">="};
        bool matched = false;
        for (const char* op : two)
            if (s.compare(i, 2, op) == 0) {
                out.push_back({Token::Kind::Op, op});
                i += 2;
                matched = true;
                break;
            }
        if (matched) continue;
        if (std::string("+-*/(),=<>").find(c) != std::string::npos) {
            out.push_back({Token::Kind::Op, std::string(1, c)});
            ++i;
            continue;
        }
        SyntaxError(s, std::string("carattere inatteso '") + c + "'");
    }
    out.push_back({Token::Kind::End, ""});
    return out;
}

bool Keyword(const Token& t, const char* word)
{
    return t.kind == Token::Kind::Ident && rtl::SameText(t.text, word);
}

using NodePtr = std::unique_ptr<TrpExprNode>;

class Parser {
public:
    Parser(const std::string& text) : text_(text), tokens_(Tokenize(text)) {}

    NodePtr Parse()
    {
        // An empty or all-blank expression is rejected.
        if (Peek().kind == Token::Kind::End) SyntaxError(text_, "espressione vuota");
        NodePtr node = Or();
        // Leftover tokens are an error, so "1 2" fails at "2".
        if (Peek().kind != Token::Kind::End) SyntaxError(text_, "\"" + Peek().text + "\" inatteso");
        return node;
    }

private:
    const Token& Peek() const { return tokens_[pos_]; }
    const Token& Take() { return tokens_[pos_++]; }
    bool TakeOp(const char* op)
    {
        if (Peek().kind == Token::Kind::Op && Peek().text == op) { ++pos_; return true; }
        return false;
    }
    void Expect(const char* op)
    {
        if (!TakeOp(op)) SyntaxError(text_, std::string("manca \"") + op + "\"");
    }

    static NodePtr Make(TrpExprNode::Type type, std::string name = {})
    {
        auto n = std::make_unique<TrpExprNode>();
        n->type = type;
        n->name = std::move(name);
        return n;
    }
    static NodePtr Binary(std::string op, NodePtr a, NodePtr b)
    {
        auto n = Make(TrpExprNode::Type::Binary, std::move(op));
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    // Counts one level of nesting for its scope; too deep a nesting is an error.
    struct Nested {
        Parser& p;
        explicit Nested(Parser& parser) : p(parser)
        {
            // Only not, unary minus, calls and parentheses count; runs of binary operators are
            // built in loops and add no depth.
            if (++p.depth_ > TrpMaxNesting)
                SyntaxError(p.text_, "annidata oltre " + std::to_string(TrpMaxNesting) + " livelli");
        }
        ~Nested() { --p.depth_; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
    };
    // One operand, or a Binary node for two, or a Chain for more.
    static NodePtr Run(std::vector<NodePtr> operands, std::vector<std::string> ops)
    {
        // With no operator the single operand is returned as is; a Chain keeps its operands in
        // order with one operator between each pair.
        if (ops.empty()) return std::move(operands[0]);
        if (ops.size() == 1) return Binary(ops[0], std::move(operands[0]), std::move(operands[1]));
        auto n = Make(TrpExprNode::Type::Chain);
        n->args = std::move(operands);
        n->ops = std::move(ops);
        return n;
    }
    NodePtr Or()
    {
        std::vector<NodePtr> operands;
        std::vector<std::string> ops;
        operands.push_back(And());
        // Every operator of this chain is "or", and ChainOp evaluates it with short-circuiting.
        while (Keyword(Peek(), "or")) { ++pos_; ops.push_back("or"); operands.push_back(And()); }
        return Run(std::move(operands), std::move(ops));
    }
    NodePtr And()
    {
        std::vector<NodePtr> operands;
        std::vector<std::string> ops;
        operands.push_back(Not());
        while (Keyword(Peek(), "and")) { ++pos_; ops.push_back("and"); operands.push_back(Not()); }
        return Run(std::move(operands), std::move(ops));
    }
    NodePtr Not()
    {
        if (Keyword(Peek(), "not")) {
            ++pos_;
            const Nested nested(*this);
            auto n = Make(TrpExprNode::Type::Unary, "not");
            // not binds looser than comparisons, so "not a = b" is not (a = b).
            n->args.push_back(Not());
            return n;
        }
        return Comparison();
    }
    NodePtr Comparison()
    {
        NodePtr left = Additive();
        // Only one comparison is allowed, so in "1 < 2 < 3" the second '<' is left over and Parse
        // reports it.
        for (const char* op : {"=", "<>", "<=", ">=", "<", ">"})
            if (TakeOp(op)) return Binary(op, std::move(left), Additive());
        return left;
    }
    NodePtr Additive()
    {
        std::vector<NodePtr> operands;
        std::vector<std::string> ops;
        operands.push_back(Multiplicative());
        while (true) {
            if (TakeOp("+")) ops.push_back("+");
            else if (TakeOp("-")) ops.push_back("-");
            else return Run(std::move(operands), std::move(ops));
            // For example, "1 - 2 - 3" builds a Chain with ops "-", "-", which folds from the left
            // to -4.
            operands.push_back(Multiplicative());
        }
    }
    NodePtr Multiplicative()
    {
        std::vector<NodePtr> operands;
        std::vector<std::string> ops;
        operands.push_back(UnaryMinus());
        while (true) {
            if (TakeOp("*")) ops.push_back("*");
            else if (TakeOp("/")) ops.push_back("/");
            else return Run(std::move(operands), std::move(ops));
            operands.push_back(UnaryMinus());
        }
    }
    NodePtr UnaryMinus()
    {
        // Unary minus binds tighter than * and /, so "-2 * 3" is (-2) * 3.
        if (TakeOp("-")) {
            const Nested nested(*this);
            auto n = Make(TrpExprNode::Type::Unary, "-");
            n->args.push_back(UnaryMinus());
            return n;
        }
        return Primary();
    }
    NodePtr Primary()
    {
        const Token& t = Take();
        switch (t.kind) {
        case Token::Kind::Number: {
            auto n = Make(TrpExprNode::Type::Literal);
            n->literal = TrpValue::FromNumber(t.number);
            return n;
        }
        case Token::Kind::String: {
            auto n = Make(TrpExprNode::Type::Literal);
            n->literal = TrpValue::FromText(t.text);
            return n;
        }
        case Token::Kind::Field: {
            auto n = Make(TrpExprNode::Type::Field, t.text);
            n->field = t.field;
            return n;
        }
        case Token::Kind::Ident: {
            if (Peek().kind == Token::Kind::Op && Peek().text == "(") {
                ++pos_;
                std::string name = t.text;
                // Function names are upper-cased, so they match without case. "sum(" becomes a Sum
                // node and every other name a Call.
                for (auto& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                auto n = Make(name == "SUM" ? TrpExprNode::Type::Sum : TrpExprNode::Type::Call, name);
                const Nested nested(*this);
                // Empty parentheses parse, but every function in the arity table needs at least
                // one argument, so CheckArity then rejects the call.
                if (!TakeOp(")")) {
                    do n->args.push_back(Or()); while (TakeOp(","));
                    Expect(")");
                }
                CheckArity(*n);
                return n;
            }
            return Make(TrpExprNode::Type::Variable, t.text);
        }
        case Token::Kind::Op:
            if (t.text == "(") {
                const Nested nested(*this);
                NodePtr inner = Or();
                Expect(")");
                return inner;
            }
            // SyntaxError never returns, so this case does not fall through.
            SyntaxError(text_, "\"" + t.text + "\" inatteso");
        case Token::Kind::End:
            break;
        }
        // Reached when the input ends where an operand was expected, as in "1 +".
        SyntaxError(text_, "espressione incompleta");
    }

    void CheckArity(const TrpExprNode& n) const
    {
        struct Arity { const char* name; size_t min, max; };
        // Each entry gives a name with its minimum and maximum argument counts. Unknown names fail
        // at parse time, so Call only ever sees these names, and never SUM.
        static const Arity table[] = {{"IF", 3, 3}, {"FORMATFLOAT", 2, 2}, {"FORMATDATETIME", 2, 2},
                                      {"ROUNDNORMAL", 1, 2}, {"ROUNDUP", 1, 1}, {"ROUNDDOWN", 1, 1},
                                      {"SUM", 1, 1}};
        for (const auto& a : table)
            if (n.name == a.name) {
                if (n.args.size() < a.min || n.args.size() > a.max)
                    SyntaxError(text_, "numero di argomenti errato per " + n.name);
                return;
            }
        SyntaxError(text_, "funzione sconosciuta " + n.name);
    }

    std::string text_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    int depth_ = 0;
};

long double Num(const TrpValue& v, TrpEvalContext& ctx)
{
    long double n = 0;
    // The success flag of the conversion is ignored here.
    TryNumber(v, n, ctx.Settings());
    return n;
}

int Compare(const TrpValue& a, const TrpValue& b, TrpEvalContext& ctx)
{
    long double x, y;
    // The comparison is numeric only when both sides are numbers, dates or booleans. Text and
    // empty values compare as text, so '10' < '9' is true.
    const bool numeric = (a.kind == TrpValue::Kind::Number || a.kind == TrpValue::Kind::Date ||
                          a.kind == TrpValue::Kind::Boolean) &&
                         (b.kind == TrpValue::Kind::Number || b.kind == TrpValue::Kind::Date ||
                          b.kind == TrpValue::Kind::Boolean);
    if (numeric && TryNumber(a, x, ctx.Settings()) && TryNumber(b, y, ctx.Settings()))
        return x < y ? -1 : (x > y ? 1 : 0);
    const std::string s = ValueToText(a, ctx.Settings()), t = ValueToText(b, ctx.Settings());
    // A plain byte-wise string comparison, so it is case-sensitive.
    return s < t ? -1 : (s > t ? 1 : 0);
}

TrpValue Call(const TrpExprNode& n, TrpEvalContext& ctx)
{
    // Only the chosen branch is evaluated.
    if (n.name == "IF")
        return EvaluateNode(*n.args[IsTrue(EvaluateNode(*n.args[0], ctx)) ? 1 : 2], ctx);
    std::vector<TrpValue> a;
    for (const auto& arg : n.args) a.push_back(EvaluateNode(*arg, ctx));
    const auto& fs = ctx.Settings();
    if (n.name == "FORMATFLOAT") return TrpValue::FromText(rtl::FormatFloat(ValueToText(a[0], fs), Num(a[1], ctx), fs));
    if (n.name == "FORMATDATETIME")
        return TrpValue::FromText(rtl::FormatDateTime(ValueToText(a[0], fs), static_cast<double>(Num(a[1], ctx)), fs));
    // The optional digit count is truncated to an int and defaults to 0; the rounding functions
    // are resolved by name in ApplyRounding.
    const int digits = a.size() > 1 ? static_cast<int>(Num(a[1], ctx)) : 0;
    return TrpValue::FromNumber(ApplyRounding(n.name, Num(a[0], ctx), digits));
}

// a op b for the arithmetic and comparison operators.
TrpValue Apply(const std::string& op, const TrpValue& a, const TrpValue& b, TrpEvalContext& ctx)
{
    if (op == "+") {
        long double x, y;
        // '+' adds only when neither side is text or empty. Otherwise it concatenates their texts,
        // so 1 + '2' gives "12".
        if (a.kind != TrpValue::Kind::Text && b.kind != TrpValue::Kind::Text && !a.IsEmpty() && !b.IsEmpty() &&
            TryNumber(a, x, ctx.Settings()) && TryNumber(b, y, ctx.Settings()))
            return TrpValue::FromNumber(x + y);
        return TrpValue::FromText(ValueToText(a, ctx.Settings()) + ValueToText(b, ctx.Settings()));
    }
    // The other arithmetic operators force both sides through Num.
    if (op == "-") return TrpValue::FromNumber(Num(a, ctx) - Num(b, ctx));
    if (op == "*") return TrpValue::FromNumber(Num(a, ctx) * Num(b, ctx));
    if (op == "/") {
        const long double d = Num(b, ctx);
        // Only an exact zero divisor throws.
        if (d == 0) throw rtl::EInvalidOperation("Divisione per zero nell'espressione");
        return TrpValue::FromNumber(Num(a, ctx) / d);
    }
    // The remaining operators are comparisons; the final return handles ">=".
    const int c = Compare(a, b, ctx);
    if (op == "=") return TrpValue::FromBool(c == 0);
    if (op == "<>") return TrpValue::FromBool(c != 0);
    if (op == "<") return TrpValue::FromBool(c < 0);
    if (op == ">") return TrpValue::FromBool(c > 0);
    if (op == "<=") return TrpValue::FromBool(c <= 0);
    return TrpValue::FromBool(c >= 0);
}

TrpValue BinaryOp(const TrpExprNode& n, TrpEvalContext& ctx)
{
    const std::string& op = n.name;
    // && and || skip the second operand once the first decides.
    if (op == "and") return TrpValue::FromBool(IsTrue(EvaluateNode(*n.args[0], ctx)) && IsTrue(EvaluateNode(*n.args[1], ctx)));
    if (op == "or") return TrpValue::FromBool(IsTrue(EvaluateNode(*n.args[0], ctx)) || IsTrue(EvaluateNode(*n.args[1], ctx)));
    return Apply(op, EvaluateNode(*n.args[0], ctx), EvaluateNode(*n.args[1], ctx), ctx);
}

// A run of one precedence, folded from the left; "and" and "or" stop at the
// first operand that decides.
TrpValue ChainOp(const TrpExprNode& n, TrpEvalContext& ctx)
{
    // A chain holds the operators of a single precedence level, so its first operator tells a
    // logic chain from an arithmetic one.
    if (n.ops[0] == "and" || n.ops[0] == "or") {
        const bool stopOn = n.ops[0] == "or";
        for (const auto& operand : n.args)
            if (IsTrue(EvaluateNode(*operand, ctx)) == stopOn) return TrpValue::FromBool(stopOn);
        return TrpValue::FromBool(!stopOn);
    }
    TrpValue value = EvaluateNode(*n.args[0], ctx);
    for (size_t i = 1; i < n.args.size(); ++i)
        value = Apply(n.ops[i - 1], value, EvaluateNode(*n.args[i], ctx), ctx);
    return value;
}

bool MentionsNode(const TrpExprNode& n, const std::string& builtin)
{
    // Only variable nodes count, matched without case; a field named TOTALPAGES does not.
    if (n.type == TrpExprNode::Type::Variable && rtl::SameText(n.name, builtin)) return true;
    for (const auto& a : n.args)
        if (MentionsNode(*a, builtin)) return true;
    return false;
}

void CollectSumNodes(const TrpExprNode& n, std::vector<const TrpExprNode*>& out)
{
    // Nested SUMs are collected too, the outer one before those inside it.
    if (n.type == TrpExprNode::Type::Sum) out.push_back(&n);
    for (const auto& a : n.args) CollectSumNodes(*a, out);
}

} // namespace

// Parsing happens here, so invalid text makes the constructor throw rtl::EConvertError.
TrpExpression::TrpExpression(const std::string& text) : text_(text), root_(Parser(text).Parse()) {}

TrpValue TrpExpression::Evaluate(TrpEvalContext& context) const { return EvaluateNode(*root_, context); }

void TrpExpression::CollectSums(std::vector<const TrpExprNode*>& out) const { CollectSumNodes(*root_, out); }

bool TrpExpression::Mentions(const std::string& builtin) const { return MentionsNode(*root_, builtin); }

TrpValue EvaluateNode(const TrpExprNode& node, TrpEvalContext& ctx)
{
    switch (node.type) {
    case TrpExprNode::Type::Literal: return node.literal;
    case TrpExprNode::Type::Variable: return ctx.Variable(node.name);
    case TrpExprNode::Type::Field: return ctx.Field(node.name, node.field);
    case TrpExprNode::Type::Sum: return ctx.Aggregate(node);
    case TrpExprNode::Type::Call: return Call(node, ctx);
    case TrpExprNode::Type::Binary: return BinaryOp(node, ctx);
    case TrpExprNode::Type::Chain: return ChainOp(node, ctx);
    case TrpExprNode::Type::Unary: {
        const TrpValue v = EvaluateNode(*node.args[0], ctx);
        if (node.name == "not") return TrpValue::FromBool(!IsTrue(v));
        return TrpValue::FromNumber(-Num(v, ctx));
    }
    }
    return {};
}

std::vector<TrpMemoSegment> ParseMemoLine(const std::string& line)
{
    std::vector<TrpMemoSegment> out;
    std::string literal;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '[') {
            // The matching "]", skipping those inside quotes.
            size_t j = i + 1;
            // Inside quotes a ']' does not close the expression, as in [IF(x, ']', '')].
            char quote = 0;
            for (; j < line.size(); ++j) {
                if (quote) { if (line[j] == quote) quote = 0; }
                else if (line[j] == '\'' || line[j] == '"') quote = line[j];
                else if (line[j] == ']') break;
            }
            // Without a closing ']' the '[' stays literal text and scanning resumes just after it,
            // so "a[b" is all literal.
            if (j < line.size()) {
                // Pending literal text is flushed first, so segments keep the order of the line.
                if (!literal.empty()) out.push_back({std::move(literal), nullptr});
                literal.clear();
                // The expression is parsed at once, so "[]" throws for an empty expression.
                out.push_back({{}, std::make_shared<TrpExpression>(line.substr(i + 1, j - i - 1))});
                i = j + 1;
                continue;
            }
        }
        literal += line[i++];
    }
    if (!literal.empty()) out.push_back({std::move(literal), nullptr});
    return out;
}

bool IsTrue(const TrpValue& v)
{
    switch (v.kind) {
    case TrpValue::Kind::Boolean: return v.boolean;
    case TrpValue::Kind::Number:
    case TrpValue::Kind::Date: return v.number != 0;
    // Text is true unless it is empty, "0" or "false" in any case, so "no" is true.
    case TrpValue::Kind::Text: return !v.text.empty() && !rtl::SameText(v.text, "false") && v.text != "0";
    case TrpValue::Kind::Empty: return false;
    }
    return false;
}

bool TryNumber(const TrpValue& v, long double& out, const rtl::FormatSettings& settings)
{
    switch (v.kind) {
    case TrpValue::Kind::Number:
    case TrpValue::Kind::Date: out = v.number; return true;
    case TrpValue::Kind::Boolean: out = v.boolean ? 1 : 0; return true;
    case TrpValue::Kind::Text: return rtl::TryStrToFloat(v.text, out, settings);
    // An empty value converts to 0 and counts as a success.
    case TrpValue::Kind::Empty: out = 0; return true;
    }
    return false;
}

} // namespace report
