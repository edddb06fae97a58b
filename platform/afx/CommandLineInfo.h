// CCommandLineInfo: receives the command-line words one by one.
#pragma once

#include "platform/core/String.h"

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FileNothing };

    virtual ~CCommandLineInfo() = default;

    // flag: the word began with a dash (or a slash, see below), which has been removed.
    virtual void ParseParam(const char* param, BOOL flag, BOOL last);

    // A word beginning with "/" is an absolute path here, so the slash is removed only from
    // the words this accepts (what remains after the slash is passed).
    virtual BOOL IsSlashFlag(const char* word) const;

    ShellCommand m_nShellCommand = FileNew;
    CString m_strFileName;
};

// Hands each word of argv (after the program's name) to info.ParseParam: one leading "-"
// or "--" is removed, and a leading "/" when info.IsSlashFlag accepts the rest.
void ParseCommandLineWords(int argc, const char* const* argv, CCommandLineInfo& info);
