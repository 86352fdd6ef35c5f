#pragma once
// Windows-1251, the configuration file's declared encoding, converted by the
// program itself: libxml2 would otherwise load the C library's converter
// module for it at every start.

// Registers the converter with libxml2 for the name "Windows-1251" (in any
// letter case). Safe to call more than once and from any thread.
void RegisterWindows1251Encoding();
