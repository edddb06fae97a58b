// Collects the command-line words; their meaning is given to them after the window is up.
#pragma once

#include "platform/afx/CommandLineInfo.h"
#include "platform/core/StringArray.h"

class CArgsCommandLineInfo : public CCommandLineInfo {
public:
    explicit CArgsCommandLineInfo(CStringArray* pArgs) : m_pArgs(pArgs) {}

    // Every word is kept; none opens a document.
    void ParseParam(const char* param, BOOL flag, BOOL last) override;
    // "/path" is the keyword, "/home/x" a folder.
    BOOL IsSlashFlag(const char* word) const override;

    CStringArray* m_pArgs;
};
