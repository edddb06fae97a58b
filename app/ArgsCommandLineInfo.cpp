/*
 * Stores the parsed words for ApplyCommandLine and accepts a slash word as a flag only when it
 * matches a keyword, ignoring case.
 */
#include "app/ArgsCommandLineInfo.h"

#include "app/CommandLineWords.h"

void CArgsCommandLineInfo::ParseParam(const char* param, BOOL, BOOL) { m_pArgs->Add(param); }

BOOL CArgsCommandLineInfo::IsSlashFlag(const char* word) const
{
    for (const char* keyword : kCommandLineKeywords)
        if (CString(word).CompareNoCase(keyword) == 0)
            return TRUE;
    return FALSE;
}
