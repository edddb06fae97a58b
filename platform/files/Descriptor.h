// Low-level file handling shared by the file operations, the settings file and the pictures:
// the owner of an open descriptor, opening a regular file that cannot hang on a fifo, writing
// a file whole or not at all, and what tells one version of a file from another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct stat;

// An open file descriptor, closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : m_fd(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now, so that a failing close (a late write failure, a full disk on some file
    // systems) is seen.
    bool Close();
    // Hands the descriptor on; this one no longer closes it.
    int Release();

private:
    int m_fd;
};

// What tells one version of a file from another.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file the path names now (links followed); false when there is none.
bool IdentityOf(const char* path, FileIdentity& identity);

enum class OpenFor {
    reading,
    readingNoLinks,  // a link in the name's place is refused
    locking,         // read and write, made (0600) when missing
};

// Opens a regular file without waiting: a fifo or a device in its place could block for ever,
// and is refused at once (errno EINVAL). A name is taken relative to the folder descriptor
// when one is given. status, when given, is filled from the file opened.
Descriptor OpenRegularFile(const char* path, OpenFor purpose = OpenFor::reading, struct stat* status = nullptr,
                           int folder = -1);

// The same as a stream for reading with blocking reads. identity, when given, is that of the
// file opened. Null on failure.
std::FILE* OpenRegularStream(const char* path, FileIdentity* identity = nullptr);

// Writes all of the bytes, also when the system takes them in parts.
bool WriteAll(int fd, const char* data, std::size_t size);

// The folder a path is in: "." for a bare name.
std::string FolderOf(const std::string& path);

// Gives a file a new name unless that name is taken; errno tells why not.
bool RenameWithoutReplacing(const char* from, const char* to);

// A new file written beside its target and put into place whole: a reader of the target sees
// the old file or the new one, never a part of either. The temporary is locked for as long
// as it is there (see Temporaries.h), and removed again unless put into place.
class AtomicFile {
public:
    // Takes the open temporary that the caller made (named as its cleanup knows) and locks it.
    AtomicFile(Descriptor temporary, std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The temporary to write into; invalid once put into place.
    int get() const { return m_file.get(); }
    // False where the file system has no locks; a cleanup cannot take one there either.
    bool Locked() const { return m_lock.valid(); }
    // Flushes and closes the temporary, then gives it the target's name, replacing a file of
    // that name only when allowed to, and flushes the folder, so that the new name lasts. On
    // failure the temporary goes and errno tells why.
    bool PutInPlace(const char* target, bool replace);

private:
    Descriptor m_file;
    Descriptor m_lock;
    std::string m_path;
};
