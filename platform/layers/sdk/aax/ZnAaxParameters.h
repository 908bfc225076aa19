#pragma once

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/layers/sdk/aax/ZnAaxTypes.h"

// An effect's parameters as the host sees them: identifier, name, value
// normalised through a taper, text through a display delegate, steps and type.

class AAX_IParameter
{
public:
    virtual ~AAX_IParameter() = default;
    virtual char const* Identifier() const = 0;
    virtual std::string const& Name() const = 0;
    virtual double GetNormalizedValue() const = 0;
    // Through the taper: the stored value is the real value the taper gives back.
    virtual void SetNormalizedValue(double normalized) = 0;
    virtual double GetNormalizedDefaultValue() const = 0;
    // Stores the real value as given, without a range check.
    virtual bool SetValueWithFloat(float value) = 0;
    // The text of a normalised value, at most maxChars characters.
    virtual std::string GetValueString(double normalized, int32_t maxChars) const = 0;
    virtual bool Automatable() const = 0;

    uint32_t GetNumberOfSteps() const noexcept { return steps; }
    void SetNumberOfSteps(uint32_t n) noexcept { steps = n; }
    int32_t GetType() const noexcept { return type; }
    void SetType(int32_t t) noexcept { type = t; }

private:
    // A continuous parameter by default.
    uint32_t steps = 128;
    int32_t type = 1;
};

template <class T>
class AAX_ITaperDelegate
{
public:
    virtual ~AAX_ITaperDelegate() = default;
    virtual double Normalize(T value) const = 0;
    virtual T Denormalize(double normalized) const = 0;
    virtual AAX_ITaperDelegate* Clone() const = 0;
};

template <class T>
class AAX_IDisplayDelegate
{
public:
    virtual ~AAX_IDisplayDelegate() = default;
    virtual std::string ValueToString(T value, int32_t maxChars) const = 0;
    virtual AAX_IDisplayDelegate* Clone() const = 0;
};

// Linear between two real values; Precision > 0 rounds to that many steps per unit.
template <class T, int Precision>
class AAX_CLinearTaperDelegate final : public AAX_ITaperDelegate<T>
{
public:
    AAX_CLinearTaperDelegate(T minimum, T maximum) : lo(minimum), hi(maximum) {}
    AAX_ITaperDelegate<T>* Clone() const override { return new AAX_CLinearTaperDelegate(*this); }
    double Normalize(T value) const override
    {
        return hi == lo ? 0.0 : (double(value) - double(lo)) / (double(hi) - double(lo));
    }
    T Denormalize(double normalized) const override
    {
        double v = double(lo) + normalized * (double(hi) - double(lo));
        if (Precision > 0)
            v = std::round(v * Precision) / Precision;
        return T(v);
    }

private:
    T lo, hi;
};

template <class T>
class AAX_CBinaryTaperDelegate final : public AAX_ITaperDelegate<T>
{
public:
    AAX_ITaperDelegate<T>* Clone() const override { return new AAX_CBinaryTaperDelegate(*this); }
    double Normalize(T value) const override { return value ? 1.0 : 0.0; }
    T Denormalize(double normalized) const override { return T(normalized >= 0.5); }
};

template <class T>
class AAX_CBinaryDisplayDelegate final : public AAX_IDisplayDelegate<T>
{
public:
    AAX_CBinaryDisplayDelegate(char const* off, char const* on) : falseText(off), trueText(on) {}
    AAX_IDisplayDelegate<T>* Clone() const override { return new AAX_CBinaryDisplayDelegate(*this); }
    std::string ValueToString(T value, int32_t maxChars) const override
    {
        std::string s = value ? trueText : falseText;
        return maxChars >= 0 && s.size() > size_t(maxChars) ? s.substr(0, size_t(maxChars)) : s;
    }

private:
    std::string falseText, trueText;
};

// Decimal digits after the point; Space > 0 puts a space after the number.
template <class T, unsigned Digits, unsigned Space>
class AAX_CNumberDisplayDelegate final : public AAX_IDisplayDelegate<T>
{
public:
    AAX_IDisplayDelegate<T>* Clone() const override { return new AAX_CNumberDisplayDelegate(*this); }
    std::string ValueToString(T value, int32_t maxChars) const override
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f%s", int(Digits), double(value), Space > 0 ? " " : "");
        std::string s = text;
        return maxChars >= 0 && s.size() > size_t(maxChars) ? s.substr(0, size_t(maxChars)) : s;
    }
};

template <class T>
class AAX_CParameter final : public AAX_IParameter
{
public:
    AAX_CParameter(char const* id, char const* name, T defaultValue, AAX_ITaperDelegate<T> const& taper,
                   AAX_IDisplayDelegate<T> const& display, bool automatable)
        : identifier(id ? id : ""),
          label(name ? name : ""),
          value(defaultValue),
          initial(defaultValue),
          taperDelegate(taper.Clone()),
          displayDelegate(display.Clone()),
          canAutomate(automatable)
    {
    }
    char const* Identifier() const override { return identifier.c_str(); }
    std::string const& Name() const override { return label; }
    double GetNormalizedValue() const override { return taperDelegate->Normalize(value); }
    void SetNormalizedValue(double normalized) override { value = taperDelegate->Denormalize(normalized); }
    double GetNormalizedDefaultValue() const override { return taperDelegate->Normalize(initial); }
    bool SetValueWithFloat(float v) override
    {
        value = T(v);
        return true;
    }
    std::string GetValueString(double normalized, int32_t maxChars) const override
    {
        return displayDelegate->ValueToString(taperDelegate->Denormalize(normalized), maxChars);
    }
    bool Automatable() const override { return canAutomate; }
    T GetValue() const noexcept { return value; }

private:
    std::string identifier;
    std::string label;
    T value;
    T initial;
    std::unique_ptr<AAX_ITaperDelegate<T> const> taperDelegate;
    std::unique_ptr<AAX_IDisplayDelegate<T> const> displayDelegate;
    bool canAutomate;
};

// Owns the effect's parameters and finds them by identifier.
class AAX_CParameterManager
{
public:
    // Takes ownership; a second parameter with a known identifier is refused (deleted).
    AAX_Result AddParameter(AAX_IParameter* parameter);
    AAX_IParameter* GetParameterByID(AAX_CParamID id) const;
    AAX_IParameter* GetParameter(int32_t index) const;
    int32_t NumParameters() const noexcept { return int32_t(parameters.size()); }
    void RemoveAll();

private:
    std::vector<std::unique_ptr<AAX_IParameter>> parameters;
    std::map<std::string, size_t, std::less<>> byID;
};

// Turns parameter values into packets for the context's data-in ports.
class AAX_CPacketDispatcher
{
public:
    // Writes a parameter's packet; false when it has none to give.
    using Generator = bool (*)(AAX_IParameter const& parameter, uint8_t* packet, uint32_t& size);
    // The single-value generator: the normalised value as a 4-byte float.
    static bool GenerateSingleValuePacket(AAX_IParameter const& parameter, uint8_t* packet, uint32_t& size);

    AAX_Result RegisterPacket(AAX_CParamID id, AAX_CFieldIndex port, Generator generator);
    // Marks a parameter's packet due.
    void SetDirty(AAX_CParamID id);
    struct Packet
    {
        std::string id;
        AAX_CFieldIndex port;
        Generator generator;
        bool dirty;
    };
    std::vector<Packet>& Packets() noexcept { return packets; }

private:
    std::vector<Packet> packets;
};
