// The command interpreter of the probe modules: each command names one host function, binds
// it by name on the host record the module received, calls it from inside the module and
// answers with what came back, so a test sees every function exactly as a module does.
//
// A command is the function's name, then its arguments, separated by "|". A list argument
// holds its lines separated by "^"; a list result is given the same way. A host error left
// pending by a call is taken and answered as "error:<message>"; a name the host lacks as
// "missing". See ApiProbe.cpp for each command's answer.
#pragma once

#include <string>

#include "vidorra_module.hpp"

namespace probe {

std::string Run(const VdHost* host, const std::string& command);

// The names of host functions the host record did not offer, in the host's order, "," between.
std::string MissingNames(const VdHost* host);

// The data package folder as a file-system path ("\" turned into "/").
std::string DataDir(const VdHost* host);

// Appends one line to a file.
void AppendLine(const std::string& path, const std::string& line);

}  // namespace probe
