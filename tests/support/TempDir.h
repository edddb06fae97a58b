// A temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <set>
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + relative
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

    // Creates a file (and its folders) with the given bytes; returns its full path.
    std::string WriteFile(const std::string& relative, const std::string& bytes = "") const;
    std::string MakeDir(const std::string& relative) const;

private:
    std::string m_path;
};

std::string ReadWholeFile(const std::string& path);
// The names of a folder's entries.
std::set<std::string> NamesIn(const std::string& folder);
// Whether the name exists, also as a link that leads nowhere.
bool Exists(const std::string& path);
