#pragma once

#include <cstdint>

#include "params/parameters/NParameter.h"

// A host of indexed parameters: one object answers the operations of many
// small forwarding parameters by their index. Threads: as the matching
// NParameter operations.
class NParameterMultiHost : public NParameterExt
{
public:
    ~NParameterMultiHost() override = default;

    virtual int GetParameterType(int) { return NParameterKind::Continuous; }
    virtual void SetParameterProcessing(int index, double ratio) = 0;
    virtual bool SetParameterEdited(int index, double ratio) = 0;
    virtual double GetParameterProcessing(int index) = 0;
    virtual double GetParameterEdited(int index) = 0;
    virtual void InitializeByEdited(int index) = 0;
    virtual void CopyValueToPrevious(int) {}
    virtual NStringT<60> GetParameterName(int index) = 0;
    virtual NStringT<60> GetParameterValueText(int index) = 0;
    virtual NStringT<60> GetParameterValueTextFrom01(int index, double ratio) = 0;
    virtual double ParseParameterValueText(int index, NStringT<60> const& text) = 0;
};

// One parameter of a host: forwards everything to the host with its index;
// a processing write then notifies like any parameter (owner flag and
// processing-change event).
class NParameterMulti : public NParameter
{
public:
    NParameterMulti(NParameterMultiHost* host_, int index_) noexcept : host(host_), index(index_) {}
    ~NParameterMulti() override = default;

    int GetParameterType() override { return host->GetParameterType(index); }
    void SetParameterProcessing(double ratio) override
    {
        host->SetParameterProcessing(index, ratio);
        NParameter::SetParameterProcessing(ratio);
    }
    bool SetParameterEdited(double ratio) override
    {
        bool const changed = host->SetParameterEdited(index, ratio);
        NParameter::SetParameterEdited(ratio);
        return changed;
    }
    double GetParameterProcessing() override { return host->GetParameterProcessing(index); }
    double GetParameterEdited() override { return host->GetParameterEdited(index); }
    void InitializeByEdited() override { host->InitializeByEdited(index); }
    void CopyValueToPrevious() override { host->CopyValueToPrevious(index); }
    NStringT<60> GetParameterName(char) override { return host->GetParameterName(index); }
    NStringT<60> GetParameterValueText() override { return host->GetParameterValueText(index); }
    NStringT<60> GetParameterValueTextFrom01(double ratio) override
    {
        return host->GetParameterValueTextFrom01(index, ratio);
    }
    double ParseParameterValueText(NStringT<60> const& text) override
    {
        return host->ParseParameterValueText(index, text);
    }

    NParameterMultiHost* host;
    int32_t index;
};
