/*
 * Compiles expression text into a tree of nodes and supplies the arithmetic those nodes call.
 * Parse strips whitespace and hands the text to ParseBlock, which keeps one stack of operands and
 * one of pending operators and calls itself for parentheses and function arguments. MergeOperators
 * turns pending operators into nodes on the operand stack, led by the precedence in the descriptor
 * table. Variables are looked up while parsing and stored as indices, so they must be registered
 * before Parse and keep their order while the tree is in use.
 */
#include "params/modulation/NExpression.h"

#include <climits>
#include <cmath>
#include <memory>

#include "base/core/NException.h"
#include "base/core/NRandT.h"
#include "base/strings/NStringFormatter.h"

namespace {

using D = double;
// Shared tolerance: magnitudes below it count as false, and divisors and logarithm arguments are
// kept from falling under it.
constexpr D kEps = 1e-10;

bool IsTrue(D a) { return std::fabs(a) >= kEps; }
D Bool(bool b) { return b ? 1.0 : 0.0; }

D Neg(D const& a) { return -a; }
D Not(D const& a) { return Bool(std::fabs(a) < kEps); }
D Add(D const& a, D const& b) { return a + b; }
D Sub(D const& a, D const& b) { return a - b; }
D Mul(D const& a, D const& b) { return a * b; }
// Moves a divisor close to zero out to 1e-10 with its sign kept, so 1/0 gives 1e10 rather than
// infinity.
D Div(D const& a, D const& b)
{
    D d = b;
    if (std::fabs(d) < kEps)
        d = d < 0.0 ? -kEps : kEps;
    return a / d;
}
D Pow(D const& a, D const& b) { return std::pow(a, b); }
// Divisors below 1e-10, negative ones included, are replaced by 1e-10 before fmod.
D Mod(D const& a, D const& b) { return std::fmod(a, std::fmax(b, kEps)); }
// fmax and fmin return the other argument when one is NaN, so a single NaN does not spread through
// max or min.
D Max(D const& a, D const& b) { return std::fmax(a, b); }
D Min(D const& a, D const& b) { return std::fmin(a, b); }
// The lower bound is applied last and wins when the bounds cross: limit(5, 8, 3) gives 8.
D Limit(D const& a, D const& b, D const& c) { return std::fmax(b, std::fmin(c, a)); }
// With b equal to c the quotient is infinite or NaN, yet the clamps still give a finite result: 0
// for a below b, otherwise 1.
D To01(D const& a, D const& b, D const& c) { return std::fmax(std::fmin((a - b) / (c - b), 1.0), 0.0); }
// Expects b <= c; a reversed range collapses to b. from01(0.25, 10, 20) gives 12.5.
D From01(D const& a, D const& b, D const& c) { return std::fmax(std::fmin(b + (c - b) * a, c), b); }
D ToM11(D const& a, D const& b, D const& c) { return 2.0 * To01(a, b, c) - 1.0; }
D FromM11(D const& a, D const& b, D const& c) { return From01(0.5 * a + 0.5, b, c); }
D Sqrt(D const& a) { return std::sqrt(std::fmax(a, 0.0)); }
D Sqr(D const& a) { return a * a; }
D Abs(D const& a) { return std::fabs(a); }
D Exp(D const& a) { return std::exp(a); }
D Sin(D const& a) { return std::sin(a); }
D Cos(D const& a) { return std::cos(a); }
D Tan(D const& a) { return std::tan(a); }
D Sinh(D const& a) { return std::sinh(a); }
D Cosh(D const& a) { return std::cosh(a); }
D Tanh(D const& a) { return std::tanh(a); }
D Inv(D const& a) { return 1.0 / a; }
D Asin(D const& a) { return std::asin(a); }
D Acos(D const& a) { return std::acos(a); }
D Atan(D const& a) { return std::atan(a); }
// The floor keeps zero and negative input finite: ln(0) is about -23.03.
D Ln(D const& a) { return std::log(std::fmax(a, kEps)); }
D Log10(D const& a) { return std::log10(std::fmax(a, kEps)); }
D Log(D const& a, D const& b) { return std::log(std::fmax(a, kEps)) / std::log(std::fmax(b, kEps)); }
// Zero and NaN are returned as they came.
D Sgn(D const& a) { return a > 0.0 ? 1.0 : (a < 0.0 ? -1.0 : a); }
D Floor(D const& a) { return std::floor(a); }
D Ceil(D const& a) { return std::ceil(a); }
D Round(D const& a) { return std::round(a); }
// Draws a new number at each evaluation, so two reads of one tree can differ. The divisor is the
// largest 32-bit unsigned value, which maps to a.
D Rand(D const& a) { return a * D(NRandT<NRandBase, unsigned int>::Global.Get()) / 4294967295.0; }
// Logarithmic map of 20..20000 onto 0..1, clamped at both ends: 200 gives ln(200) * 0.14476 -
// 0.43368, about 0.333.
D F01(D const& a)
{
    return std::fmax(std::fmin(std::log(std::fmax(a, kEps)) * 0.14476482730108395 - 0.4336766652213271, 1.0), 0.0);
}
// Inverse of F01. The clamp acts on the exponent, so results stay between 20 and 20000; 0.5 gives
// about 632.
D FFrom01(D const& a)
{
    return std::exp(std::fmax(std::fmin(a * 6.907755278982137 + 2.995732273553991, 9.903487552536127),
                              2.995732273553991));
}
// The factor is 20 / ln 10, so 10 gives 20, and the floor under the argument stops the result at
// -200.
D ToDb(D const& a) { return std::log(std::fmax(a, kEps)) * 8.685889638065037; }
D FromDb(D const& a) { return std::exp(a * 0.11512925464970228); }
D Eq(D const& a, D const& b) { return Bool(std::fabs(a - b) < kEps); }
D Ne(D const& a, D const& b) { return Bool(std::fabs(a - b) >= kEps); }
// Strict comparisons need a gap wider than the tolerance and the others forgive one, which keeps
// them in step with Eq: 1 and 1 + 1e-11 are equal and less-or-equal, but not less.
D Lt(D const& a, D const& b) { return Bool(b - kEps > a); }
D Le(D const& a, D const& b) { return Bool(b + kEps >= a); }
D Gt(D const& a, D const& b) { return Bool(a - kEps > b); }
D Ge(D const& a, D const& b) { return Bool(a + kEps >= b); }
// The tree has evaluated both operands before this call, so && and || do not short-circuit.
D And(D const& a, D const& b) { return Bool(IsTrue(a) && IsTrue(b)); }
D Or(D const& a, D const& b) { return Bool(IsTrue(a) || IsTrue(b)); }
D Xor(D const& a, D const& b) { return Bool(IsTrue(a) != IsTrue(b)); }
// All three children are evaluated first, so a rand in the branch not taken still draws a number.
D Cond(D const& a, D const& b, D const& c) { return IsTrue(a) ? b : c; }

bool IsDigit(NChar c) { return c >= '0' && c <= '9'; }
bool IsLetter(NChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Folds the ASCII letters and compares whole strings: both must end together, so "sin" does not
// match "sinh".
bool EqualsIgnoringCase(NStringT<60> const& a, char const* b)
{
    int const n = a.GetLength();
    int i = 0;
    for (; i < n && b[i] != 0; ++i)
    {
        NChar x = a[i];
        NChar y = NChar(static_cast<unsigned char>(b[i]));
        if (x >= 'A' && x <= 'Z')
            x = NChar(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = NChar(y + 32);
        if (x != y)
            return false;
    }
    return i == n && b[i] == 0;
}

template <int N>
bool EqualsIgnoringCase(NStringT<60> const& a, NStringT<N> const& b)
{
    int const n = a.GetLength();
    if (n != b.GetLength())
        return false;
    for (int i = 0; i < n; ++i)
    {
        NChar x = a[i];
        NChar y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = NChar(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = NChar(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

[[noreturn]] void Raise(char const* pattern, NStringT<60> const& text)
{
    NStringFormatter f{NStringT<60>(pattern)};
    f.arg(text);
    throw NException(NStringT<60>(""), f, 0);
}

[[noreturn]] void RaiseNotEnough(char const* name, NStringT<60> const& text)
{
    NStringFormatter f{NStringT<60>("Not enough arguments for '{0}' in '{1}'.")};
    f.arg(NStringT<60>(name));
    f.arg(text);
    throw NException(NStringT<60>(""), f, 0);
}

struct NamedConstant
{
    char const* name;
    double value;
};
constexpr NamedConstant kConstants[] = {
    {"pi", 3.141592653589793}, {"e", 2.718281828459045}, {"ln2", 0.6931471805599453}, {"sqrt2", 1.4142135623730951}};

char const* const kTooDeep = "Expression '{0}' could not be completely parsed.";

} // namespace

// Order matters, since the first matching name wins: the prefix forms of "-" and "!" sit at 0 and
// 1, where ParseBlock can skip them by index. The columns are arity, precedence (a lower number
// binds tighter), a flag for names that need "(", the name, and one callback in the slot for that
// arity. Prefix minus binds tighter than "^", so -x^2 is the square of -x. "?" has arity 0 and
// makes no node; ":" builds the conditional from the three operands around the pair.
template <>
typename NExpressionT<double>::OperatorDescriptor const NExpressionT<double>::OperatorDescriptors[kOperatorCount] = {
    {1, 0, 0, "-", Neg, nullptr, nullptr},
    {1, 0, 0, "!", Not, nullptr, nullptr},
    {2, 40, 0, "+", nullptr, Add, nullptr},
    {2, 40, 0, "-", nullptr, Sub, nullptr},
    {2, 30, 0, "*", nullptr, Mul, nullptr},
    {2, 30, 0, "/", nullptr, Div, nullptr},
    {2, 20, 0, "^", nullptr, Pow, nullptr},
    {2, 20, 0, "%", nullptr, Mod, nullptr},
    {2, 10, 1, "max", nullptr, Max, nullptr},
    {2, 10, 1, "min", nullptr, Min, nullptr},
    {3, 10, 1, "limit", nullptr, nullptr, Limit},
    {3, 10, 1, "to01", nullptr, nullptr, To01},
    {3, 10, 1, "from01", nullptr, nullptr, From01},
    {3, 10, 1, "tom11", nullptr, nullptr, ToM11},
    {3, 10, 1, "fromm11", nullptr, nullptr, FromM11},
    {1, 10, 1, "sqrt", Sqrt, nullptr, nullptr},
    {1, 10, 1, "sqr", Sqr, nullptr, nullptr},
    {1, 10, 1, "abs", Abs, nullptr, nullptr},
    {1, 10, 1, "exp", Exp, nullptr, nullptr},
    {1, 10, 1, "sin", Sin, nullptr, nullptr},
    {1, 10, 1, "cos", Cos, nullptr, nullptr},
    {1, 10, 1, "tan", Tan, nullptr, nullptr},
    {1, 10, 1, "sinh", Sinh, nullptr, nullptr},
    {1, 10, 1, "cosh", Cosh, nullptr, nullptr},
    {1, 10, 1, "tanh", Tanh, nullptr, nullptr},
    {1, 10, 1, "inv", Inv, nullptr, nullptr},
    {1, 10, 1, "asin", Asin, nullptr, nullptr},
    {1, 10, 1, "acos", Acos, nullptr, nullptr},
    {1, 10, 1, "atan", Atan, nullptr, nullptr},
    {1, 10, 1, "ln", Ln, nullptr, nullptr},
    {1, 10, 1, "log10", Log10, nullptr, nullptr},
    {2, 10, 1, "log", nullptr, Log, nullptr},
    {1, 10, 1, "sgn", Sgn, nullptr, nullptr},
    {1, 10, 1, "floor", Floor, nullptr, nullptr},
    {1, 10, 1, "ceil", Ceil, nullptr, nullptr},
    {1, 10, 1, "round", Round, nullptr, nullptr},
    {1, 10, 1, "rand", Rand, nullptr, nullptr},
    {1, 10, 1, "f01", F01, nullptr, nullptr},
    {1, 10, 1, "ffrom01", FFrom01, nullptr, nullptr},
    {1, 10, 1, "todb", ToDb, nullptr, nullptr},
    {1, 10, 1, "fromdb", FromDb, nullptr, nullptr},
    {2, 50, 0, "==", nullptr, Eq, nullptr},
    {2, 50, 0, "!=", nullptr, Ne, nullptr},
    {2, 50, 0, "<", nullptr, Lt, nullptr},
    {2, 50, 0, "<=", nullptr, Le, nullptr},
    {2, 50, 0, ">", nullptr, Gt, nullptr},
    {2, 50, 0, ">=", nullptr, Ge, nullptr},
    {2, 60, 0, "&&", nullptr, And, nullptr},
    {2, 60, 0, "||", nullptr, Or, nullptr},
    {2, 60, 0, "^^", nullptr, Xor, nullptr},
    {0, 100, 0, "?", nullptr, nullptr, nullptr},
    {3, 100, 0, ":", nullptr, nullptr, Cond},
};

template <class T>
NExpressionT<T>::Parameters::~Parameters()
{
    Clear();
}

template <class T>
void NExpressionT<T>::Parameters::Clear()
{
    values.Clear();
    names.Clear();
}

// Entries start with a null pointer, which Variable::Get reads as 0. The names are cleared too, so
// the next AddVariable binds entry 0.
template <class T>
void NExpressionT<T>::Parameters::SetVariableCount(int n)
{
    if (n < 0)
        n = 0;
    values.Clear();
    values.AllocateUp(n);
    for (int i = 0; i < n; ++i)
        values.Add(Value());
    names.Clear();
    names.AllocateUp(n);
}

// The name count picks the slot, which keeps names[i] and values[i] paired. The pointer is stored,
// not the number, so a tree sees later changes to the variable.
template <class T>
int NExpressionT<T>::Parameters::AddVariable(NStringT<60> const& name, T* value)
{
    int const index = names.GetCount();
    names.Add(name);
    if (index < values.GetCount())
        values[index].value = value;
    else
    {
        Value v;
        v.value = value;
        values.Add(v);
    }
    return index;
}

// The first match wins, so a later variable with the same name cannot be reached by name.
template <class T>
int NExpressionT<T>::Parameters::Find(NStringT<60> const& name) const
{
    for (int i = 0; i < names.GetCount(); ++i)
        if (EqualsIgnoringCase(name, names[i]))
            return i;
    return -1;
}

// The index dates from parsing and the list may have shrunk since; a missing or unbound entry
// reads as 0.
template <class T>
T NExpressionT<T>::Variable::Get(Parameters& variables)
{
    if (index < 0 || index >= variables.values.GetCount())
        return T(0);
    T const* v = variables.values[index].value;
    return v != nullptr ? *v : T(0);
}

template <class T>
typename NExpressionT<T>::Item* NExpressionT<T>::Parse(NStringT<60> text, Parameters& variables)
{
    text.CutOffInsideT(typename NStringT<60>::CutOffClassificators::Whitespace());
    int position = 0;
    std::unique_ptr<Item> root(ParseBlock(text, variables, position, 0));
    // ParseBlock also stops at a "," or ")" on the top level, so in "a)+b" the text left over
    // raises here.
    if (position < text.GetLength())
        Raise("Expression '{0}' terminated before ending.", text);
    return root.release();
}

// Pops operators from the top while their precedence number is at most the given one. Equal
// numbers merge too, so chains group from the left: 8-3-2 is 3 and 2^3^2 is 64. The arguments are
// the last k operands, in the order they were read.
template <class T>
void NExpressionT<T>::MergeOperators(NStringT<60> const& text, Operands& operands, Operators& operators, bool quiet,
                                     int precedence)
{
    while (operators.GetCount() > 0)
    {
        int const last = operators.GetCount() - 1;
        Operator* op = operators[last];
        int const k = op->descriptor->arity;
        if (op->descriptor->precedence > precedence)
            return;
        int const n = operands.GetCount();
        if (n < k)
        {
            // A prefix operator may still wait for its operand when the next operator is read: in
            // "-sin(x)" the minus has none yet when sin arrives.
            if (quiet && k <= 1)
                return;
            RaiseNotEnough(op->descriptor->name, text);
        }
        int depth = 0;
        for (int i = n - k; i < n; ++i)
            depth = depth > operands[i]->depth ? depth : operands[i]->depth;
        // Get and the node destructors recurse by height, and a chain such as 1+1+1 grows one
        // level per operator even without parentheses. Checked before either list is touched.
        if (depth + 1 > kMaxDepth)
            Raise(kTooDeep, text);
        // The node is used after it leaves the list, so this unlinks it without destroying it; the
        // unique_ptr holds it from here.
        operators.Delete(last, 1);
        std::unique_ptr<Operator> owned(op);
        Item* const* args = &operands[n - k];
        if (k == 1)
            static_cast<UnaryOperator*>(op)->a = args[0];
        else if (k == 2)
        {
            static_cast<BinaryOperator*>(op)->a = args[0];
            static_cast<BinaryOperator*>(op)->b = args[1];
        }
        else if (k == 3)
        {
            static_cast<TernaryOperator*>(op)->a = args[0];
            static_cast<TernaryOperator*>(op)->b = args[1];
            static_cast<TernaryOperator*>(op)->c = args[2];
        }
        op->depth = depth + 1;
        // The new node now owns these operands, so they leave the list undestroyed; otherwise they
        // would have two owners.
        operands.DeleteAllFrom(n - k, 1);
        operands.Add(owned.release());
    }
}

// Reads one block left to right and returns its single tree, leaving position after the closing
// character for the caller to go on from. The two local lists own the unfinished nodes, so an
// exception frees them.
template <class T>
typename NExpressionT<T>::Item* NExpressionT<T>::ParseBlock(NStringT<60> const& text, Parameters& variables,
                                                            int& position, int depth)
{
    if (depth >= kMaxDepth)
        Raise(kTooDeep, text);
    Operands operands;
    Operators operators;
    bool afterOperator = false;
    int const length = text.GetLength();
    // The item stays owned by the unique_ptr until Add has succeeded, so a failing Add does not
    // leak it.
    auto addOperand = [&](Item* item) {
        std::unique_ptr<Item> owned(item);
        operands.Add(item);
        owned.release();
    };
    while (position < length)
    {
        NChar const c = text[position];
        if (c == '(')
        {
            ++position;
            addOperand(ParseBlock(text, variables, position, depth + 1));
            afterOperator = false;
            continue;
        }
        // The terminator is consumed here, so in max(a,b) the first argument ends past the comma
        // and the second past the parenthesis.
        if (c == ',' || c == ')')
        {
            ++position;
            break;
        }
        // A minus right after an operator and before a digit belongs to the number: 2*-3 holds the
        // constant -3, while the one in 5-3 stays a binary operator.
        bool const negativeNumber = c == '-' && afterOperator && position + 1 < length && IsDigit(text[position + 1]);
        if (IsDigit(c) || negativeNumber)
        {
            int const start = position;
            if (negativeNumber)
                ++position;
            while (position < length && (IsDigit(text[position]) || text[position] == '.'))
                ++position;
            // An exponent needs an explicit sign: 1e-3 is read, 1e3 raises.
            if (position < length && (text[position] == 'e' || text[position] == 'E'))
            {
                if (position + 1 >= length || (text[position + 1] != '+' && text[position + 1] != '-'))
                    throw NException(NStringT<60>(""), NStringT<60>("Invalid floating point number."), 0);
                position += 2;
                while (position < length && IsDigit(text[position]))
                    ++position;
            }
            addOperand(new Constant(T(text.GetSubString(start, position - start).GetDouble())));
            afterOperator = false;
            continue;
        }
        NStringT<60> token;
        if (IsLetter(c))
        {
            int const start = position;
            while (position < length && (IsLetter(text[position]) || IsDigit(text[position])))
                ++position;
            token = text.GetSubString(start, position - start);
            bool constant = false;
            // Constants are tried before operators and variables, so a variable named e or pi is
            // never reached. Whole tokens are compared, which leaves "exp" alone.
            for (NamedConstant const& k : kConstants)
                if (EqualsIgnoringCase(token, k.name))
                {
                    addOperand(new Constant(T(k.value)));
                    constant = true;
                    break;
                }
            if (constant)
            {
                afterOperator = false;
                continue;
            }
        }
        else
        {
            // The first character is taken unconditionally, so the loop advances. Stopping at "-"
            // and "!" splits "*-" and "&&!" into two operators, while ">=" and "!=" stay whole.
            int const start = position++;
            while (position < length)
            {
                NChar const d = text[position];
                if (IsLetter(d) || IsDigit(d) || d == '(' || d == '-' || d == '!' || d == ',')
                    break;
                ++position;
            }
            token = text.GetSubString(start, position - start);
        }
        int match = -1;
        for (int i = 0; i < kOperatorCount; ++i)
        {
            // Prefix forms are tried where an operand is due; in "a-b" they are skipped and "-"
            // reaches the binary entry.
            if (i <= 1 && !(afterOperator || operands.GetCount() == 0))
                continue;
            if (EqualsIgnoringCase(token, OperatorDescriptors[i].name))
            {
                match = i;
                break;
            }
        }
        // A token that is no operator is taken as a variable name, and an unknown one becomes the
        // constant 0 without an error.
        if (match < 0)
        {
            int const v = variables.Find(token);
            if (v >= 0)
                addOperand(new Variable(v));
            else
                addOperand(new Constant(T(0)));
            afterOperator = false;
            continue;
        }
        OperatorDescriptor const* d = &OperatorDescriptors[match];
        // Finishes what binds at least as tightly before the new operator is pushed: in 2*3+1 the
        // "+" merges the product, in 1+2*3 the "*" leaves the "+" waiting.
        MergeOperators(text, operands, operators, true, d->precedence);
        if (d->arity >= 1 && d->arity <= 3)
        {
            std::unique_ptr<Operator> op;
            if (d->arity == 1)
                op.reset(new UnaryOperator(d));
            else if (d->arity == 2)
                op.reset(new BinaryOperator(d));
            else
                op.reset(new TernaryOperator(d));
            operators.Add(op.get());
            op.release();
        }
        if (d->function == 0)
        {
            afterOperator = true;
            continue;
        }
        if (position >= length || text[position] != '(')
            Raise("Invalid function in '{0}'.", text);
        ++position;
        // Each argument is a block of its own and must yield a value; an empty one raises. The
        // function node is already pending and takes these operands at a later merge.
        for (int i = 0; i < d->arity; ++i)
            addOperand(ParseBlock(text, variables, position, depth + 1));
        afterOperator = false;
    }
    // Drains the remaining operators; with quiet off, a missing operand now raises.
    MergeOperators(text, operands, operators, false, INT_MAX);
    if (operands.GetCount() == 0)
        Raise("Expression '{0}' is empty.", text);
    // Operands with nothing to join them end here, as in "2(3)" or in "a?b" without its ":".
    if (operands.GetCount() > 1)
        Raise("Expression '{0}' could not be completely parsed.", text);
    // The root is unlinked before the list is destroyed, which passes ownership to the caller.
    Item* result = operands[0];
    operands.Delete(0, 1);
    return result;
}

// Matches the extern template in the header: the member definitions live here, so another T would
// need its own instantiation.
template class NExpressionT<double>;
