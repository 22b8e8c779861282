#pragma once
// A problem tied to a line of the script: a load that failed, or a notice from the timeline pass.
// Problems are values, so that whoever ran the passes decides what to do with them: the player
// prints the line and ends the show, the capture tool prints it under its own name, a tool that
// keeps a show running can show it and go on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct ScriptProblem {
    int32_t line = 0;       // the script line, from 1; 0 when no line caused it (the device)
    std::string command;    // the command word as the script writes it; may be empty
    std::string name;       // the command's name field; empty for commands without one
    std::string reason;     // what failed and why, e.g. "data\title.jpg: no such file"
};

// "<script>:<line>: <command> <name>: <reason>" (without the command part when there is no
// command), or the reason alone for a problem of no line.
// The built-in script is named builtinScriptName.
std::string describeScriptProblem(const ScriptProblem& problem, std::string_view scriptName);
// The same without the script and line: "<command> <name>: <reason>", or the reason alone.
std::string describeCommandProblem(const ScriptProblem& problem);

// The line numbers (from 1) of positions in a script. Lines end with LF (the passes see CR LF,
// whose LF ends the line). Counting goes on from the position asked last, so a walk forwards costs
// one step per character; a position before it is counted again from the start.
class ScriptLines {
public:
    explicit ScriptLines(std::string_view script) : script_(script) {}

    int32_t lineAt(size_t position);

private:
    std::string_view script_;
    size_t counted_ = 0;    // the line ends before this position are counted
    int32_t line_ = 1;
};
