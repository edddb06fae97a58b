/*
 * Sorts the command line into flags and plain words and keeps the first plain word as the document
 * to open.
 */
#include "platform/afx/CommandLineInfo.h"

#include <cstring>

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL last)
{
    (void)last;
    // The first word that is no flag names a document to open.
    if (!flag && m_nShellCommand == FileNew && m_strFileName.IsEmpty()) {
        m_strFileName = param;
        m_nShellCommand = FileOpen;
    }
}

BOOL CCommandLineInfo::IsSlashFlag(const char* word) const
{
    (void)word;
    return FALSE;
}

void ParseCommandLineWords(int argc, const char* const* argv, CCommandLineInfo& info)
{
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        BOOL flag = FALSE;
        // Tested before the single dash, which would also match and leave one dash on: "--name"
        // arrives as "name", and a lone "--" as an empty flag.
        if (std::strncmp(word, "--", 2) == 0) {
            word += 2;
            flag = TRUE;
        } else if (word[0] == '-' || (word[0] == '/' && info.IsSlashFlag(word + 1))) {
            word += 1;
            flag = TRUE;
        }
        info.ParseParam(word, flag, i == argc - 1);
    }
}
