#pragma once
// File access as an ordinary user, also when the tests run as root (as they do in CI): a port
// file without permissions must refuse the tool as it refuses an installer, and root's rights
// would open it anyway.
#include <sys/fsuid.h>
#include <unistd.h>

namespace zelvo::testsupport {

inline constexpr uid_t kNobody = 65534;

// While it lives, files are opened on this thread with the rights of `nobody` when the process
// runs as root (the capabilities that override file permissions go with them); any other user
// already lacks the rights a file without permissions would need, so nothing changes for them.
// Threads started meanwhile keep those rights for their whole life.
class OrdinaryUserFiles {
public:
    OrdinaryUserFiles() : m_wasRoot(::geteuid() == 0) {
        if (m_wasRoot) {
            ::setfsuid(kNobody);
        }
    }
    ~OrdinaryUserFiles() {
        if (m_wasRoot) {
            ::setfsuid(0);
        }
    }
    OrdinaryUserFiles(const OrdinaryUserFiles&) = delete;
    OrdinaryUserFiles& operator=(const OrdinaryUserFiles&) = delete;

private:
    bool m_wasRoot;
};

} // namespace zelvo::testsupport
