// Where a stack's externals may come from: the folder of the stack's file and the program's folder.
#pragma once

#include <string>

// The real path (links followed) of one line of an externals text when it names a regular file
// inside the folder of `stack_file` or of `program_file`; a relative line, a bare name too, is
// looked for in those two folders in that order. False for every other line.
bool ZtStackResolveExternalPath(const std::string& line, const std::string& stack_file,
                                const std::string& program_file, std::string& r_path);
