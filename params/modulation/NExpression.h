#pragma once

#include <cstdint>

#include "base/core/NListT.h"
#include "base/strings/NString.h"

// A small arithmetic language compiled once into a tree of nodes and then
// evaluated many times: numbers, the constants pi, e, ln2 and sqrt2, named
// variables supplied by the owner, the operators and functions of
// OperatorDescriptors and the conditional a ? b : c.
//
// Threads: Parse runs on its owner's thread (normally the main thread),
// allocates and raises NException on a syntax error. Item::Get may run on the
// audio thread: no allocation, no lock; "rand" advances the process-wide
// generator. The owner keeps the variables alive and unchanged while a tree
// is evaluated against them.
template <class T>
class NExpressionT
{
public:
    // Nesting deeper than this (parentheses, function arguments, operator
    // chains) is refused as a parse error, so no text can exhaust the stack.
    static constexpr int kMaxDepth = 256;

    struct OperatorDescriptor
    {
        int32_t arity;
        int32_t precedence;
        int64_t function;
        char const* name;
        T (*unary)(T const&);
        T (*binary)(T const&, T const&);
        T (*ternary)(T const&, T const&, T const&);
    };
    static constexpr int kOperatorCount = 52;
    static OperatorDescriptor const OperatorDescriptors[kOperatorCount];

    // The variables an expression may read: entry i points at the value of
    // the variable named names[i].
    class Parameters
    {
    public:
        struct Value
        {
            T* value = nullptr;
            int32_t flag = 0;
        };
        Parameters() = default;
        Parameters(Parameters const&) = delete;
        Parameters& operator=(Parameters const&) = delete;
        ~Parameters();

        // Main thread; allocates. n value entries (negative counts as 0), all
        // unbound, and room for exactly n names (n = 0 frees it).
        void SetVariableCount(int n);
        // Main thread; allocates. Binds the next unnamed entry (or a new one)
        // to value under name; returns its index.
        int AddVariable(NStringT<60> const& name, T* value);
        // Main thread. Index of the variable of that name (letter case
        // ignored), -1 when none.
        int Find(NStringT<60> const& name) const;
        void Clear();

        NListT<Value, NItemType::Value, 1, 16> values;
        NListT<NStringT<60>, NItemType::Object, 0, 0> names;
    };

    class Item
    {
    public:
        Item() = default;
        Item(Item const&) = delete;
        Item& operator=(Item const&) = delete;
        virtual ~Item() = default;
        // Any thread; no allocation.
        virtual T Get(Parameters& variables) = 0;
        // Height of the subtree (1 for a leaf).
        int32_t depth = 1;
    };
    class Constant final : public Item
    {
    public:
        explicit Constant(T v) : value(v) {}
        T Get(Parameters&) override { return value; }
        T value;
    };
    class Variable final : public Item
    {
    public:
        explicit Variable(int i) : index(i) {}
        T Get(Parameters& variables) override;
        int32_t index;
    };
    class Operator : public Item
    {
    public:
        explicit Operator(OperatorDescriptor const* d) : descriptor(d) {}
        OperatorDescriptor const* descriptor;
    };
    class UnaryOperator final : public Operator
    {
    public:
        using Operator::Operator;
        ~UnaryOperator() override { delete a; }
        T Get(Parameters& variables) override { return this->descriptor->unary(a->Get(variables)); }
        Item* a = nullptr;
    };
    class BinaryOperator final : public Operator
    {
    public:
        using Operator::Operator;
        ~BinaryOperator() override
        {
            delete a;
            delete b;
        }
        T Get(Parameters& variables) override
        {
            T const x = a->Get(variables);
            T const y = b->Get(variables);
            return this->descriptor->binary(x, y);
        }
        Item* a = nullptr;
        Item* b = nullptr;
    };
    class TernaryOperator final : public Operator
    {
    public:
        using Operator::Operator;
        ~TernaryOperator() override
        {
            delete a;
            delete b;
            delete c;
        }
        T Get(Parameters& variables) override
        {
            T const x = a->Get(variables);
            T const y = b->Get(variables);
            T const z = c->Get(variables);
            return this->descriptor->ternary(x, y, z);
        }
        Item* a = nullptr;
        Item* b = nullptr;
        Item* c = nullptr;
    };

    using Operands = NListT<Item, NItemType::Owned, 0, 0>;
    using Operators = NListT<Operator, NItemType::Owned, 0, 0>;

    // Main thread; allocates. Compiles the text (whitespace removed first);
    // the caller owns the returned tree. Raises NException (empty first text,
    // code 0) with the language's messages; nothing leaks on the way out.
    static Item* Parse(NStringT<60> text, Parameters& variables);
    // One block from position up to and including its closing "," or ")".
    static Item* ParseBlock(NStringT<60> const& text, Parameters& variables, int& position, int depth = 0);
    // Reduces pending operators of precedence up to p onto the operands.
    static void MergeOperators(NStringT<60> const& text, Operands& operands, Operators& operators, bool quiet,
                               int precedence);
};

extern template class NExpressionT<double>;
