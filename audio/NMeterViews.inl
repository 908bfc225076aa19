#pragma once

// The view templates' bodies; included by NMeters.h.

#include <algorithm>

template <class S, class M, class T>
void NMeters::NViewMT<S, M, T>::CreateObjects(NStringT<60> meterName, NStringT<60> timeGraphName)
{
    source = new S();
    NMetersGUIServices* const services = NMetersGUIServices::Get();
    meter = services != nullptr ? services->CreateMeter(NMeterKindOf<M>::value, meterName) : nullptr;
    timeGraph = services != nullptr ? services->CreateTimeGraph(NTimeGraphKindOf<T>::value, timeGraphName) : nullptr;
    if (meter != nullptr)
    {
        meter->source = source;
        meter->OnMenu.Add(static_cast<NView*>(this), &NView::OnShowMenu);
    }
    if (timeGraph != nullptr)
        timeGraph->source = source;
}

template <class S, class M, class T>
void NMeters::NViewMT<S, M, T>::AddObjects(NMeters& container)
{
    if (source != nullptr)
        container.AddSource(*source);
    if (meter != nullptr)
        container.AddMeter(*meter);
    if (timeGraph != nullptr)
        container.AddTimeGraph(*timeGraph);
    created = true;
}

template <class S, class M, class T>
void NMeters::NViewMT<S, M, T>::Clear()
{
    created = false;
    source = nullptr;
    meter = nullptr;
    timeGraph = nullptr;
}

template <class S, class M, class T>
void NMeters::NViewMT<S, M, T>::SetVisible(char on)
{
    if (!created)
        return;
    for (NMeterBase* object : {static_cast<NMeterBase*>(meter), static_cast<NMeterBase*>(timeGraph)})
        if (object != nullptr)
            object->visible = object->defaultVisible = on != 0;
}

template <class S, class M, class T>
void NMeters::NViewMT<S, M, T>::SetColor(NColor c)
{
    if (created && timeGraph != nullptr)
        timeGraph->color = timeGraph->defaultColor = c;
}

template <class S, class M, class T>
void NMeters::NViewMT<S, M, T>::SetColorAdjustable(char on)
{
    if (created && timeGraph != nullptr)
        timeGraph->colorAdjustable = on != 0;
}

template <class S, class M, class T>
void NMeters::NViewMT<S, M, T>::SetGroups(NStringT<60> text)
{
    if (!created)
        return;
    for (NMeterBase* object : {static_cast<NMeterBase*>(meter), static_cast<NMeterBase*>(timeGraph)})
        if (object != nullptr)
            object->groups = text;
}

template <class S, class M, class T>
void NMeters::NViewMT<S, M, T>::SetGroupName(NStringT<60> text)
{
    if (!created)
        return;
    for (NMeterBase* object : {static_cast<NMeterBase*>(meter), static_cast<NMeterBase*>(timeGraph)})
        if (object != nullptr)
            object->groupName = text;
}

template <class S, class M, class T>
bool NMeters::NViewMT<S, M, T>::IsFed() const noexcept
{
    if (!created || source == nullptr)
        return false;
    if (meter != nullptr && meter->container != nullptr && meter->container->IsMeterVisible(*meter))
        return true;
    return timeGraph != nullptr && timeGraph->container != nullptr &&
           timeGraph->container->IsTimeGraphVisible(*timeGraph);
}

template <class S, class M, class T>
void NMeters::NViewMT<S, M, T>::ProcessSamples(int channel, float* samples, int n) noexcept
{
    if (IsFed())
        source->ProcessSamples(channel, samples, n);
}

template <class S, class M, class T>
void NMeters::NViewMT<S, M, T>::ProcessSamplesConst(int channel, float value, int n) noexcept
{
    if (!IsFed() || n < 1)
        return;
    float chunk[64];
    std::fill(chunk, chunk + std::min(n, 64), value);
    for (int done = 0; done < n;)
    {
        int const piece = std::min(n - done, 64);
        source->ProcessSamples(channel, chunk, piece);
        done += piece;
    }
}

template <class S, class M, class T>
void NMeters::NViewMT<S, M, T>::ProcessChannels(float** channels, int n, int channelCount) noexcept
{
    if (!IsFed())
        return;
    NMeters const* const owner =
        meter != nullptr && meter->container != nullptr ? meter->container : timeGraph->container;
    source->ProcessChannels(channels, n, std::min(channelCount, int(owner->maxChannels)));
}

template <class S, class M, class T>
void NMeters::NViewMT<S, M, T>::AddMenuItems(NMenu& m)
{
    if (created && meter != nullptr)
        meter->AddMenuItems(m);
}

template <class S, class M, class T>
bool NMeters::NViewMT<S, M, T>::ProcessMenu(NMenu& m, int id, NControl& control)
{
    return created && meter != nullptr && meter->ProcessMenu(m, id, control);
}

template <class S, class M, class T>
void NMeters::NViewMT<S, M, T>::SetAvailable(char on)
{
    if (!created)
        return;
    for (NMeterBase* object : {static_cast<NMeterBase*>(meter), static_cast<NMeterBase*>(timeGraph)})
        if (object != nullptr)
            object->available = on != 0;
}

template <class S, class T>
void NMeters::NViewT<S, T>::CreateObjects(NStringT<60>, NStringT<60> timeGraphName)
{
    source = new S();
    NMetersGUIServices* const services = NMetersGUIServices::Get();
    timeGraph = services != nullptr ? services->CreateTimeGraph(NTimeGraphKindOf<T>::value, timeGraphName) : nullptr;
    if (timeGraph != nullptr)
        timeGraph->source = source;
}

template <class S, class T>
void NMeters::NViewT<S, T>::AddObjects(NMeters& container)
{
    if (source != nullptr)
        container.AddSource(*source);
    if (timeGraph != nullptr)
        container.AddTimeGraph(*timeGraph);
    created = true;
}

template <class S, class T>
void NMeters::NViewT<S, T>::Clear()
{
    created = false;
    source = nullptr;
    timeGraph = nullptr;
}

template <class S, class T>
void NMeters::NViewT<S, T>::SetVisible(char on)
{
    if (created && timeGraph != nullptr)
        timeGraph->visible = timeGraph->defaultVisible = on != 0;
}

template <class S, class T>
void NMeters::NViewT<S, T>::SetColor(NColor c)
{
    if (created && timeGraph != nullptr)
        timeGraph->color = timeGraph->defaultColor = c;
}

template <class S, class T>
void NMeters::NViewT<S, T>::SetColorAdjustable(char on)
{
    if (created && timeGraph != nullptr)
        timeGraph->colorAdjustable = on != 0;
}

template <class S, class T>
void NMeters::NViewT<S, T>::SetGroups(NStringT<60> text)
{
    if (created && timeGraph != nullptr)
        timeGraph->groups = text;
}

template <class S, class T>
void NMeters::NViewT<S, T>::SetGroupName(NStringT<60> text)
{
    if (created && timeGraph != nullptr)
        timeGraph->groupName = text;
}

template <class S, class T>
bool NMeters::NViewT<S, T>::IsFed() const noexcept
{
    return created && source != nullptr && timeGraph != nullptr && timeGraph->container != nullptr &&
           timeGraph->container->IsTimeGraphVisible(*timeGraph);
}

template <class S, class T>
void NMeters::NViewT<S, T>::ProcessSamples(int channel, float* samples, int n) noexcept
{
    if (IsFed())
        source->ProcessSamples(channel, samples, n);
}

template <class S, class T>
void NMeters::NViewT<S, T>::ProcessSamplesConst(int channel, float value, int n) noexcept
{
    if (!IsFed() || n < 1)
        return;
    float chunk[64];
    std::fill(chunk, chunk + std::min(n, 64), value);
    for (int done = 0; done < n;)
    {
        int const piece = std::min(n - done, 64);
        source->ProcessSamples(channel, chunk, piece);
        done += piece;
    }
}

template <class S, class T>
void NMeters::NViewT<S, T>::ProcessChannels(float** channels, int n, int channelCount) noexcept
{
    if (IsFed())
        source->ProcessChannels(channels, n, std::min(channelCount, int(timeGraph->container->maxChannels)));
}

template <class S, class T>
void NMeters::NViewT<S, T>::SetAvailable(char on)
{
    if (created && timeGraph != nullptr)
        timeGraph->available = on != 0;
}
