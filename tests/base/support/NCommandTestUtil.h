#pragma once

#include <cstdio>
#include <string>

// Runs a command through the shell and returns its standard output; the exit
// status goes to status (-1 when the command could not be started).
inline std::string RunCommand(std::string const& command, int& status)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        status = -1;
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    status = pclose(pipe);
    return out;
}
