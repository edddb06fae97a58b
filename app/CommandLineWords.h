// The keywords of the command line.
#pragma once

// Shares one keyword list between parsing and ApplyCommandLine, which lowers words before
// comparing; a keyword missing from the array would be taken as a start folder.
inline constexpr const char* kPathWord = "path";
inline constexpr const char* kIncludeSubdirsWord = "includesubdirs";
inline constexpr const char* kViewModeWord = "viewmode";
inline constexpr const char* kAutoShowWord = "autoshow";
inline constexpr const char* kAutoShowDelayWord = "autoshowdelay";

inline constexpr const char* kCommandLineKeywords[] = {kPathWord, kIncludeSubdirsWord, kViewModeWord, kAutoShowWord,
                                                       kAutoShowDelayWord};

// Answered before any other word is looked at; the program then ends without a window.
inline constexpr const char* kHelpWord = "help";
inline constexpr const char* kShortHelpWord = "h";
inline constexpr const char* kVersionWord = "version";
