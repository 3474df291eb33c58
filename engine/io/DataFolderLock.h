#pragma once
#include <string>

namespace engine {

// One instance of the game a data folder: an advisory lock on a file in the
// folder, held while the object lives. A second instance (another process,
// or another lock in this one) is refused at once instead of sharing the
// save file and its temporary files with the first.
class DataFolderLock {
public:
    static constexpr const char* kFileName = "instance.lock";

    DataFolderLock() = default;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

    // False with why when the folder is in use or the lock file cannot be made.
    bool Take(const std::string& folder, std::string& why);
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace engine
