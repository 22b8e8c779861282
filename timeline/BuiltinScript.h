#pragma once
// The show's script, built into the program: the loading commands that name every resource, then
// the timeline. Lines end with CR LF.

extern const char builtinScript[];
