#pragma once

#include <string>

// The stand-in of the system's open and save panels where no one can answer them: a queue
// of answers (UTF-8 paths, "" for a cancel) that tests and zn-host's GUI script fill. A
// panel asked with the queue empty is cancelled. Any thread.
namespace zn::appkit
{
void ZnPushPanelAnswer(std::string const& path);
// The oldest answer, removed; false (and path empty) when there is none.
bool ZnPopPanelAnswer(std::string& path);
// True while an answer waits in the queue.
bool ZnHasPanelAnswer();
void ZnClearPanelAnswers();
// Panels asked since the last clear, answered or not.
int ZnPanelsAsked() noexcept;
} // namespace zn::appkit
