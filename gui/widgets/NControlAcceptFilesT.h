#pragma once

// A control that takes files dropped on it from the system and hands their names to its
// owner through OnAcceptFiles. Main thread.

#include <utility>

#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/strings/NStringList.h"
#include "gui/core/NControl.h"

template <class Base>
class NControlAcceptFilesT : public Base
{
public:
    // The base's own constructor arguments.
    template <class... Args>
    explicit NControlAcceptFilesT(Args&&... args) : Base(std::forward<Args>(args)...)
    {
        // The window delivers dropped files only when it and the control accept them.
        this->SetB(NControl::kAcceptsFiles, true);
        if (this->topLevel != nullptr)
            this->topLevel->SetB(NControl::kAcceptsFiles, true);
    }

    // Raises OnAcceptFiles at once with the names (a handler's NException is swallowed by
    // the event); answers 1, the drop was taken.
    int AcceptFiles(NStringList& files) override
    {
        NOnItemParams<NStringList*> params;
        params.sender = this;
        params.item = &files;
        OnAcceptFiles.ExecuteImmediately(params);
        return 1;
    }

    NEvent<NOnItemParams<NStringList*>, NHandlerNoAdditionals> OnAcceptFiles;
};
